// CPU time of one GUI input step and one drawing pass over a tree of 200 controls (10 windows of
// 19 controls each: 13 buttons, 3 text fields and 3 lists of 3 items) from the test fixture
// design, on the recording screen. The pointer moves every step, so hover events fire.
//   build/release/bin/gui_input_bench
#include <benchmark/benchmark.h>

#include <string>

#include "gui/builtins_gui.h"
#include "gui/controls.h"
#include "gui/draw.h"
#include "gui/engine.h"
#include "gui/input.h"
#include "gui/sprite.h"
#include "gui/text_object.h"
#include "platform/number_text.h"
#include "platform/screen.h"
#include "platform/sound.h"

namespace {

constexpr int32_t kWindows = 10, kButtons = 13, kFields = 3, kLists = 3, kRows = 3;

std::u16string Numbers(std::initializer_list<int32_t> values) {
  std::u16string text;
  for (int32_t v : values) text += (text.empty() ? u"" : u", ") + platform::IntToText(v);
  return text;
}

// Builds the tree once per benchmark; false when the fixture cannot be loaded.
bool MakeTree() {
  static bool registered = false;
  if (!registered) gui::RegisterAllBuiltins();
  registered = true;
  gui::InitSpriteRegistry();
  gui::InitTextObjectRegistry();
  platform::UseRecordingSoundOutput(true);
  platform::UseRecordingScreen(1600, 900);
  std::string file = __FILE__;
  std::string design = file.substr(0, file.rfind('/')) + "/../tests/data/gui/input.xml";
  if (gui::LoadDesign(design) != 1) return false;
  int32_t controls = 0;
  for (int32_t w = 0; w < kWindows; ++w) {
    const int32_t wx = 150 * w, wy = 40 * w;
    int32_t window = gui::CreateControl(-1, u"Window", Numbers({wx, wy, 300, 400}));
    ++controls;
    gui::PushParent(window, 0);
    for (int32_t b = 0; b < kButtons; ++b) {
      gui::CreateControl(-1, u"Button", Numbers({10 + 45 * (b % 6), 10 + 25 * (b / 6)}) +
                                            u", 40, 20, 'ab'");
      ++controls;
    }
    for (int32_t f = 0; f < kFields; ++f) {
      gui::CreateControl(-1, u"Input", Numbers({10, 100 + 25 * f}) + u", 120, 20, 'abc'");
      ++controls;
    }
    for (int32_t l = 0; l < kLists; ++l) {
      int32_t list = gui::CreateControl(-1, u"List", Numbers({10 + 100 * l, 200}));
      ++controls;
      for (int32_t r = 0; r < kRows; ++r) gui::AddItem(list, -1, u"'abc'");
    }
    gui::PopParent();
  }
  return controls == 200;
}

void InputStep(benchmark::State& state) {
  if (!MakeTree()) {
    state.SkipWithError("the fixture design did not load");
    return;
  }
  int32_t step = 0;
  for (auto _ : state) {
    gui::InputState& input = gui::GetInputState();
    input.PointerX = float((step * 37) % 1600);
    input.PointerY = float((step * 23) % 900);
    benchmark::DoNotOptimize(gui::ProcessGuiInput(-1, 0));
    ++step;
  }
}
BENCHMARK(InputStep)->Unit(benchmark::kMicrosecond);

void DrawingPass(benchmark::State& state) {
  if (!MakeTree()) {
    state.SkipWithError("the fixture design did not load");
    return;
  }
  for (auto _ : state) {
    platform::ForgetRecordedQuads();
    gui::DrawAllControls();
  }
  state.counters["quads"] = double(platform::RecordedQuads().size());
}
BENCHMARK(DrawingPass)->Unit(benchmark::kMicrosecond);

}  // namespace
