// The OpenGL screen in a real window under Xvfb: batching, the grab's orientation, re-uploads
// of changed images and perspective-correct texturing.
#include <gtest/gtest.h>

#include "platform/image.h"
#include "platform/screen.h"
#include "platform/window.h"

using namespace platform;

namespace {

constexpr int32_t kWidth = 320, kHeight = 240;
constexpr uint32_t kGreen = 0x004020;  // cleared colour, 0xBBGGRR

class GlScreen : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(StartWindowSystem()) << "needs an X display (run under xvfb-run)";
    ASSERT_TRUE(OpenWindow(kWidth, kHeight, u"screen test"));
    ASSERT_TRUE(OpenScreen(kWidth, kHeight));
  }
  static void TearDownTestSuite() { CloseWindow(); }

  static ImageHandle Solid(uint32_t pixel, int32_t w = 4, int32_t h = 4) {
    ImageHandle image = CreateImage(w, h);
    FillImageRect(image, 0, 0, w, h, pixel);
    return image;
  }
  static QuadCorners Rect(float x, float y, float w, float h) {
    return {{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}};
  }
  // The screen as an image, read before the swap; the caller frees it.
  static ImageHandle Grab() { return GrabScreen(0, 0, kWidth, kHeight); }
  static uint32_t At(ImageHandle image, int32_t x, int32_t y) {
    return ImagePixels(image)[static_cast<size_t>(y) * kWidth + x] & 0xFFFFFF;
  }
};

TEST_F(GlScreen, QuadsOfOneTextureAndBlendGoInOneBatch) {
  ImageHandle a = Solid(0xFFFFFFFF), b = Solid(0xFF0000FF);
  const struct { const char* name; int32_t batches; void (*draw)(ImageHandle, ImageHandle); } cases[] = {
      {"one texture", 1,
       [](ImageHandle a, ImageHandle) {
         for (int i = 0; i < 10; ++i) DrawQuad(a, {0, 0, 4, 4}, Rect(i * 10.0f, 0, 8, 8), kNoTint);
       }},
      {"alternating textures", 10,
       [](ImageHandle a, ImageHandle b) {
         for (int i = 0; i < 10; ++i)
           DrawQuad(i % 2 ? b : a, {0, 0, 4, 4}, Rect(i * 10.0f, 0, 8, 8), kNoTint);
       }},
      {"blend change splits", 2,
       [](ImageHandle a, ImageHandle) {
         DrawQuad(a, {0, 0, 4, 4}, Rect(0, 0, 8, 8), kNoTint);
         SetBlendMode(6, 1);
         DrawQuad(a, {0, 0, 4, 4}, Rect(10, 0, 8, 8), kNoTint);
         SetBlendMode(6, 7);
       }},
  };
  for (const auto& c : cases) {
    ClearScreen(kGreen);
    int32_t before = ScreenBatchCount();
    c.draw(a, b);
    PresentScreen();
    EXPECT_EQ(ScreenBatchCount() - before, c.batches) << c.name;
  }
  FreeImage(a);
  FreeImage(b);
}

TEST_F(GlScreen, GrabReadsTheFrameTopRowFirst) {
  ImageHandle red = Solid(0xFF0000FF);
  ClearScreen(kGreen);
  DrawQuad(red, {0, 0, 4, 4}, Rect(0, 0, 10, 10), kNoTint);
  ImageHandle shot = Grab();
  PresentScreen();
  ASSERT_NE(shot, 0);
  EXPECT_EQ(At(shot, 2, 2), 0x0000FFu);
  EXPECT_EQ(At(shot, 2, kHeight - 3), kGreen);
  EXPECT_EQ(At(shot, 12, 2), kGreen);
  EXPECT_EQ(ImagePixels(shot)[0] >> 24, 0xFFu) << "screenshots are opaque";
  EXPECT_EQ(GrabScreen(0, 0, kWidth + 1, kHeight), 0) << "outside the screen";
  FreeImage(shot);
  FreeImage(red);
}

TEST_F(GlScreen, ChangedPixelsAreUploadedAgain) {
  ImageHandle image = Solid(0xFF0000FF);
  ClearScreen(kGreen);
  DrawQuad(image, {0, 0, 4, 4}, Rect(0, 0, 20, 20), kNoTint);
  PresentScreen();
  FillImageRect(image, 0, 0, 4, 4, 0xFFFF0000);  // now blue
  ClearScreen(kGreen);
  DrawQuad(image, {0, 0, 4, 4}, Rect(0, 0, 20, 20), kNoTint);
  ImageHandle shot = Grab();
  PresentScreen();
  EXPECT_EQ(At(shot, 10, 10), 0xFF0000u);
  FreeImage(shot);
  FreeImage(image);
}

// A quad turned in depth: the left corners are far (weight 0.5), the right ones near (weight 2).
// A texture black on its left half and white on its right has its edge where the texture's
// middle projects, 1/5 of the way across, not in the middle as flat interpolation would put it.
TEST_F(GlScreen, TexturesFollowThePerspectiveWeights) {
  ImageHandle halves = CreateImage(2, 1);
  std::span<uint32_t> pixels = WriteImagePixels(halves);
  pixels[0] = 0xFF000000;
  pixels[1] = 0xFFFFFFFF;
  QuadCorners corners{{{50, 70, 0.5f}, {250, 70, 2.0f}, {250, 170, 2.0f}, {50, 170, 0.5f}}};
  SetTextureFilter(false);
  ClearScreen(kGreen);
  DrawQuad(halves, {0, 0, 2, 1}, corners, kNoTint);
  ImageHandle shot = Grab();
  PresentScreen();
  // Weights 0.5 and 2: the texture middle lies at t = 0.5 * 0.5 / (0.5 * 0.5 + 0.5 * 2) = 0.2.
  const int32_t edge = 50 + 40;
  for (int32_t y : {80, 120, 160}) {
    EXPECT_EQ(At(shot, edge - 6, y), 0x000000u) << y;
    EXPECT_EQ(At(shot, edge + 6, y), 0xFFFFFFu) << y;
    EXPECT_EQ(At(shot, 140, y), 0xFFFFFFu) << "flat interpolation would still be black here";
  }
  FreeImage(shot);
  FreeImage(halves);
}

}  // namespace
