// 2,000 sprites of 8 textures at 1600 x 900 through the real OpenGL screen (run under Xvfb):
// frames per second (wall time) and CPU time per frame of the drawing thread.
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bin/sprites_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "gui/sprite.h"
#include "platform/image.h"
#include "platform/screen.h"
#include "platform/window.h"

namespace {

constexpr int32_t kWidth = 1600, kHeight = 900;
constexpr int kSprites = 2000, kTextures = 8;

struct Scene {
  std::vector<gui::SpriteId> sprites;  // in drawing order
  std::vector<float> x, y;
};

// Sprites 48 x 48, each with one of the 8 textures, spread over the screen by a fixed LCG.
// grouped: all sprites of a texture follow each other (8 batches); else they alternate.
Scene MakeScene(bool grouped) {
  gui::InitSpriteRegistry();
  std::vector<gui::SpriteId> textures;
  for (int t = 0; t < kTextures; ++t) {
    platform::ImageHandle image = platform::CreateImage(64, 64);
    platform::FillImageRect(image, 0, 0, 64, 64, 0xC0000000u | (0x203040u * (t + 1)));
    platform::FillImageRect(image, 8, 8, 48, 48, 0xFF000000u | (0x406080u * (t + 1)));
    gui::SpriteId texture = gui::CreateSprite(-1, 0, 0);
    gui::AddSpriteFrame(texture, image);
    textures.push_back(texture);
  }
  Scene scene;
  uint32_t seed = 12345;
  auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  for (int i = 0; i < kSprites; ++i) {
    int t = grouped ? i * kTextures / kSprites : i % kTextures;
    gui::SpriteId s = gui::CopySprite(textures[t], -1);
    gui::SetSpriteSize(s, 48, 48);
    gui::SetSpriteAnchor(s, 0.5f, 0.5f);
    gui::SetSpriteRotation(s, static_cast<float>(next() % 360), 0, 0);
    scene.sprites.push_back(s);
    scene.x.push_back(static_cast<float>(next() % kWidth));
    scene.y.push_back(static_cast<float>(next() % kHeight));
  }
  return scene;
}

void Frames(benchmark::State& state, bool grouped) {
  if (!platform::StartWindowSystem() || !platform::OpenWindow(kWidth, kHeight, u"bench") ||
      !platform::OpenScreen(kWidth, kHeight)) {
    state.SkipWithError("needs an X display with GLX (run under xvfb-run)");
    return;
  }
  platform::SetTextureFilter(true);
  Scene scene = MakeScene(grouped);
  int32_t batches = platform::ScreenBatchCount();
  for (auto _ : state) {
    platform::ClearScreen(0x004020);
    for (size_t i = 0; i < scene.sprites.size(); ++i)
      gui::DisplaySprite(scene.sprites[i], scene.x[i], scene.y[i], -200.0f);
    platform::PresentScreen();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                             benchmark::Counter::kIsRate);
  state.counters["batches"] = static_cast<double>(platform::ScreenBatchCount() - batches) /
                              static_cast<double>(state.iterations());
  gui::FreeSprite(-1);
  platform::CloseWindow();
}

void BM_Sprites2000Grouped(benchmark::State& state) { Frames(state, true); }
void BM_Sprites2000Interleaved(benchmark::State& state) { Frames(state, false); }

BENCHMARK(BM_Sprites2000Grouped)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_Sprites2000Interleaved)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
