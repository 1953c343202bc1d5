// Design files loaded from a scratch folder that holds a small image and a texture font, with
// the report sink set so a fatal report returns. A design that loads is then used as the program
// uses one: a control of each type, numbered and by handle, with children, items and a tool tip;
// the same number created again; input steps with a press, a move and a release, typed keys and
// the queue read while a control is freed; hiding, disabling and activating; drawing on the
// recording screen; and the next load, which frees it all.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "gui/builtins_gui.h"
#include "gui/controls.h"
#include "gui/design.h"
#include "gui/draw.h"
#include "gui/engine.h"
#include "gui/input.h"
#include "gui/sprite.h"
#include "gui/text_object.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "script/script.h"

namespace {

// The element passes recurse once per nesting level; longer files only repeat what these reach.
constexpr size_t kMaxDesign = 8192;
constexpr size_t kMaxTypes = 6;

std::string g_folder;  // the scratch folder, removed at exit
std::string g_design;  // the scratch design file
uint64_t g_now = 1000;

void IgnoreReport(std::u16string_view) {}

void RemoveScratchFolder() {
  for (const char* name : {"/design.xml", "/tiles.png", "/metric.tf"}) {
    std::remove((g_folder + name).c_str());
  }
  rmdir(g_folder.c_str());
}

// A loop may never end, a Space may ask for gigabytes, and a text term run at every step may
// double a text each time: such designs are loaded but not used, and an Iteration loop (10000
// drawings) is not drawn.
bool UseIsBounded(std::string_view text) {
  if (text.find("While") != std::string_view::npos) return false;
  if (text.find("Space") != std::string_view::npos) return false;
  int32_t growth = 0;
  for (std::string_view word : {"+", "Plus", "List"}) {
    for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1))
      ++growth;
  }
  return growth <= 6;
}

void Frame(int32_t x, int32_t y, bool down, int passes) {
  g_now += 40;
  platform::SetTestClock(g_now);
  platform::NoteMouseMoved(x, y);
  platform::NoteMouseButton(1, down);
  platform::SampleInput();
  gui::UpdateMouseButtons();
  for (int pass = 0; pass < passes; ++pass) {
    const int32_t queued = gui::ProcessGuiInput(-1, 0);
    int32_t read = 0;
    while (gui::NextGuiEvent() != 0) {
      ++read;
      gui::GetEventName();
      // The shell frees and rebuilds controls while it reads the queue.
      if (read == 2) gui::FreeControl(gui::GetEventControl());
    }
    if (read > queued) abort();
  }
}

void Draw(bool drawn) {
  if (!drawn) return;
  gui::DrawAllControls();
  platform::ForgetRecordedQuads();
}

void UseDesign(bool drawn) {
  static const char16_t* const kParameters[] = {u"", u"1, 2, 30, 40", u"10, 20, 'ab', 1.5",
                                                u"'x', $FF, -1"};
  std::vector<std::u16string> names;
  for (const auto& [name, type] : gui::Gui().ControlTypes) {
    if (names.size() == kMaxTypes) break;
    names.push_back(name);
  }
  std::vector<int32_t> controls;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::u16string_view parameters = kParameters[i % 4];
    const int32_t number = int32_t(i);
    if (gui::CreateControl(number, names[i], parameters) == 0) continue;
    controls.push_back(number);
    if (gui::PushParent(number, 0) != 0) {
      controls.push_back(gui::CreateControl(-1, names[(i + 1) % names.size()], kParameters[3]));
      gui::PopParent();
    }
    for (int32_t index : {-1, 0, 5}) gui::AddItem(number, index, parameters);
    if (gui::PushParent(number, 1) != 0) {
      gui::CreateControl(-1, names[0], u"");
      gui::PopParent();
    }
    gui::SetControlToolTip(number, u"tip");
  }
  if (!names.empty()) gui::CreateControl(0, names.back(), kParameters[1]);  // replaces 0

  platform::ResetInput();
  Frame(5, 5, false, 1);
  Frame(25, 25, true, 2);
  Draw(drawn);
  platform::NoteCharacterTyped(u'a');
  platform::NoteKeyReleased(platform::kSdlKeyLeft);
  Frame(35, 30, true, 1);
  platform::NoteKeyReleased(platform::kSdlKeyBackspace);
  platform::NoteKeyReleased(platform::kSdlKeyDelete);
  Frame(25, 25, false, 2);
  for (int32_t c : controls) {
    gui::ActivateControl(c);
    gui::SetItemDisabled(c, 0, 1);
    gui::EnableControl(c, 0);
  }
  gui::SetControlDisabled(-1, 0, 1);
  gui::ActivateControl(-1);
  Frame(300, 300, false, 1);
  Draw(drawn);
  if (!controls.empty()) {
    gui::HideControl(controls.front(), 1);
    gui::FreeItem(controls.back(), 0);
    gui::ClearItems(controls.back());
  }
  Frame(25, 25, true, 1);
  Draw(drawn);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::SetTestClock(g_now);
  gui::RegisterAllBuiltins();
  gui::InitSpriteRegistry();
  gui::InitTextObjectRegistry();
  platform::UseRecordingSoundOutput(true);
  platform::UseRecordingScreen(320, 200);
  gui::SetReportSink(IgnoreReport);

  // A scratch folder with the fixtures' image and font under the names the seeds use.
  char folder[] = "/tmp/quill_design_fuzz_XXXXXX";
  if (mkdtemp(folder) == nullptr) abort();
  const std::string source(__FILE__);
  const std::string data = source.substr(0, source.rfind('/')) + "/../data/";
  for (const auto& [from, to] : {std::pair{"design/tiles.png", "tiles.png"},
                                 std::pair{"gui/metric.tf", "metric.tf"}}) {
    std::string bytes;
    if (!platform::ReadWholeFile(data + from, bytes)) abort();
    std::FILE* file = std::fopen((std::string(folder) + "/" + to).c_str(), "wb");
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) abort();
    std::fclose(file);
  }
  g_folder = folder;
  g_design = g_folder + "/design.xml";
  std::atexit(RemoveScratchFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxDesign) return -1;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::FILE* file = std::fopen(g_design.c_str(), "wb");
  if (file == nullptr) abort();
  if (size != 0 && std::fwrite(data, 1, size, file) != size) abort();
  std::fclose(file);

  const int32_t loaded = gui::LoadDesign(g_design);
  if (loaded == 1 && gui::FatalReportShown()) abort();
  if (loaded == 1 && UseIsBounded(text)) {
    UseDesign(text.find("Iteration") == std::string_view::npos);
  }
  gui::FreeDesign();
  if (gui::CountSprites() != 0 || gui::CountTextObjects() != 0 || platform::CountImages() != 0)
    abort();
  platform::TakeRecordedSoundCalls();
  script::ShutdownScriptEngine();
  return 0;
}
