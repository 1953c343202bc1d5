// Start-up, the frame loop and the end of the program.
//
// The frame order is a contract: window events (with the GUI's input and events in each pass)
// before due tasks, tasks before the account workers and the server connection, then drawing and
// the swap. The loop never sleeps; the frame rate follows the buffer swap.
#include "app/shell/frame_loop.h"

#include <cstdio>
#include <cstdlib>

#include "app/settings.h"
#include "app/shell/main_screen.h"
#include "app/tasks.h"
#include "game/table_layout.h"
#include "gui/builtins_gui.h"
#include "gui/design.h"
#include "gui/draw.h"
#include "gui/input.h"
#include "gui/sprite.h"
#include "gui/text_object.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "platform/window.h"

namespace shell {
namespace {

bool g_screenshotRequested = false;

void EndProgramFromReport(int status) { EndProgram(status); }

}  // namespace

// ---- Start and end ---------------------------------------------------------------------------

void StartProgram() {
  if (!platform::StartWindowSystem()) {  // runtime services: windows and events
    std::fprintf(stderr, "quill9: no X display\n");
    std::exit(1);
  }
  gui::SetProgramEnd(EndProgramFromReport);  // a fatal design report ends through our own end
  gui::InitSpriteRegistry();             // registry defaults
  gui::InitTextObjectRegistry();
  gui::RegisterAllBuiltins();            // before any script is compiled
  game::ComputeScreenMetrics(1600, 900);  // the metrics for scale 1.0
  app::LoadSettings();                   // with the window-size list
  OpenMainScreen(1);                     // window, screen, resources
}

void RunFrameLoop() {
  while (RunFrame()) {
  }
  EndProgram(0);
}

void EndProgram(int32_t status) {
  platform::StopSoundOutput();
  platform::CloseScreen();
  platform::CloseWindow();
  std::fflush(nullptr);
  std::exit(status);  // the program's own records are not freed one by one
}

// ---- One frame -------------------------------------------------------------------------------

bool RunFrame() {
  platform::SampleInput();  // mouse and keyboard, once for the frame
  gui::UpdateMouseButtons();
  for (;;) {                // one pass per window event, and one more when none is left
    platform::WindowEvent event = platform::PollWindowEvent();
    gui::ProcessGuiInput(-1, 0);  // queues the GUI events of this pass
    if (!HandleWindowEvent(event)) return false;
    if (event.Type == platform::WindowEventType::NoEvent) break;
  }
  app::RunDueTasks();
  DrawFrame();
  PresentFrame();
  return true;
}

bool HandleWindowEvent(const platform::WindowEvent& event) {
  switch (event.Type) {
    case platform::WindowEventType::CloseRequest:
      app::SaveSettings();
      return false;
    case platform::WindowEventType::Menu:
      if (event.MenuId == kScreenshotMenuId) RequestScreenshot();
      return true;
    default:
      return true;
  }
}

void DrawFrame() {
  platform::ClearScreen(kBackgroundColor);
  gui::DrawAllControls();
  gui::DisplaySprite(kCursorImage, static_cast<float>(platform::MouseX()),
                     static_cast<float>(platform::MouseY()), -200.0f);
}

void PresentFrame() {
  if (g_screenshotRequested) {
    g_screenshotRequested = false;
    SaveScreenshot();
  }
  platform::PresentScreen();
}

// ---- Screenshots -----------------------------------------------------------------------------

void RequestScreenshot() { g_screenshotRequested = true; }

std::string ScreenshotPath(const platform::LocalDate& date) {
  return app::ClientState.SettingsFolder + platform::FormatDate(date, "%yy-%mm-%dd-%hh-%ii-%ss") +
         ".png";
}

bool SaveScreenshot() {
  platform::ImageHandle image =
      platform::GrabScreen(0, 0, platform::ScreenWidth(), platform::ScreenHeight());
  if (!image) return false;
  bool saved = platform::SaveImagePng(image, ScreenshotPath(platform::NowLocalDate()));
  platform::FreeImage(image);
  return saved;
}

}  // namespace shell
