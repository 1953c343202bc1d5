// A small program that the X input test drives: it opens a window, loads the design given as its
// argument, builds a button (1), a text field (2) and a list (3), and runs a frame loop with the
// engine's input step and drawing. It reports on its standard output, one line each:
//   "window <top-level X id> <drawing area X id>"  once the window is mapped
//   "ready"                                       once the controls exist
//   "event <control> <name>"                      for every queued GUI event
//   "edit <focus control or -1> <cursor> <text>"  whenever the focus, the cursor or the field's
//                                                 text changed
// It ends with status 0 when its standard input closes or the window is asked to close, 1 when
// it cannot start, and 2 after its own time limit.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>

#include "gui/builtins_gui.h"
#include "gui/controls.h"
#include "gui/draw.h"
#include "gui/engine.h"
#include "gui/input.h"
#include "gui/sprite.h"
#include "gui/text_object.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/number_text.h"
#include "platform/screen.h"
#include "platform/utf.h"
#include "platform/window.h"

namespace {

constexpr int32_t kWidth = 400, kHeight = 200;
constexpr uint64_t kTimeLimitMs = 90000;
constexpr int32_t kButton = 1, kField = 2, kList = 3;

std::string Number(int64_t value) { return platform::IntToUtf8(value); }
std::string Number(uint64_t value) { return platform::IntToUtf8(static_cast<int64_t>(value)); }  // X ids

void Say(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// True once the standard input has closed (the driver's way to end the program).
bool InputClosed() {
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  if (poll(&fd, 1, 0) <= 0) return false;
  char buffer[256];
  return read(STDIN_FILENO, buffer, sizeof buffer) <= 0;
}

std::string EditState() {
  const gui::GuiEngine& engine = gui::Gui();
  int64_t focus = engine.EditControl != nullptr ? engine.EditControl->Number : -1;
  return "edit " + Number(focus) + " " + Number(int64_t(engine.EditCursor)) + " " +
         platform::Utf16ToUtf8(gui::GetControlVariable(kField, u"Text"));
}

// One frame: sample, an input step per window event and one more, the events reported, draw.
// False when the window is asked to close.
bool RunFrame() {
  platform::SampleInput();
  gui::UpdateMouseButtons();
  for (;;) {
    platform::WindowEvent event = platform::PollWindowEvent();
    if (gui::ProcessGuiInput(-1, 0) > 0) {
      while (gui::NextGuiEvent()) {
        Say("event " + Number(int64_t(gui::GetEventControl())) + " " +
            platform::Utf16ToUtf8(gui::GetEventName()));
      }
    }
    if (event.Type == platform::WindowEventType::CloseRequest) return false;
    if (event.Type == platform::WindowEventType::NoEvent) break;
  }
  platform::ClearScreen(0x004020);
  gui::DrawAllControls();
  platform::PresentScreen();
  return true;
}

int Run(const std::string& design) {
  if (!platform::StartWindowSystem()) return 1;
  if (!platform::OpenWindow(kWidth, kHeight, u"Quill9 input test")) return 1;
  if (!platform::OpenScreen(kWidth, kHeight)) return 1;
  Say("window " + Number(platform::WindowXid()) + " " + Number(platform::DrawingAreaXid()));
  gui::InitSpriteRegistry();
  gui::InitTextObjectRegistry();
  gui::RegisterAllBuiltins();
  if (gui::LoadDesign(design) != 1) return 1;
  if (gui::CreateControl(kButton, u"Button", u"20, 20, 80, 30, 'ab'") == 0) return 1;
  if (gui::CreateControl(kField, u"Input", u"20, 80, 200, 24, ''") == 0) return 1;
  if (gui::CreateControl(kList, u"List", u"250, 20") == 0) return 1;
  for (const char16_t* row : {u"'a'", u"'b'", u"'c'"}) gui::AddItem(kList, -1, row);
  Say("ready");
  std::string reported;
  const uint64_t start = platform::NowMs();
  while (!InputClosed()) {
    if (platform::NowMs() - start > kTimeLimitMs) return 2;
    if (!RunFrame()) return 0;
    std::string state = EditState();
    if (state != reported) Say(reported = state);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // spare the test machine
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: gui_input_program <design file>\n", stderr);
    return 1;
  }
  int status = Run(argv[1]);
  platform::CloseScreen();
  platform::CloseWindow();
  return status;
}
