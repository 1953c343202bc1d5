// One sprite drawn through the real OpenGL screen under Xvfb: tint, alpha and blending read back
// as pixels, and a card's back face turned towards the viewer.
#include <gtest/gtest.h>

#include <cstdlib>

#include "gui/sprite.h"
#include "platform/image.h"
#include "platform/screen.h"
#include "platform/window.h"

using namespace gui;

namespace {

constexpr int32_t kWidth = 320, kHeight = 240;
constexpr uint32_t kGreen = 0x004020;  // 0xBBGGRR: red 32, green 64, blue 0

class SpriteOnScreen : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(platform::StartWindowSystem()) << "needs an X display (run under xvfb-run)";
    ASSERT_TRUE(platform::OpenWindow(kWidth, kHeight, u"sprite test"));
    ASSERT_TRUE(platform::OpenScreen(kWidth, kHeight));
  }
  static void TearDownTestSuite() { platform::CloseWindow(); }
  void SetUp() override { InitSpriteRegistry(); }
  void TearDown() override { FreeSprite(-1); }

  // Draws the sprite over the cleared screen and returns the screen, read before the swap.
  static platform::ImageHandle Frame(SpriteId sprite, float x, float y) {
    platform::SetBlendMode(6, 7);
    platform::ClearScreen(kGreen);
    DisplaySprite(sprite, x, y, -200.0f);
    platform::ImageHandle shot = platform::GrabScreen(0, 0, kWidth, kHeight);
    platform::PresentScreen();
    return shot;
  }
  static uint32_t At(platform::ImageHandle shot, int32_t x, int32_t y) {
    return platform::ImagePixels(shot)[static_cast<size_t>(y) * kWidth + x] & 0xFFFFFF;
  }
};

void ExpectRgb(uint32_t pixel, int r, int g, int b, const char* name) {
  EXPECT_NEAR(static_cast<int>(pixel & 0xFF), r, 2) << name;
  EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), g, 2) << name;
  EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), b, 2) << name;
}

TEST_F(SpriteOnScreen, TintAlphaAndBlendingMixWithTheBackground) {
  const struct {
    const char* name;
    uint32_t pixel;  // the image's pixels
    int64_t color;   // the frame's tint
    int32_t source, destination;
    int r, g, b;
  } cases[] = {
      {"as is", 0xFFFFFFFF, -1, 6, 7, 255, 255, 255},
      {"half transparent, untinted", 0xFFFFFFFF, 0x80FFFFFF, 6, 7, 144, 160, 128},
      {"opaque red tint", 0xFFFFFFFF, 0xFF0000FF, 6, 7, 255, 0, 0},
      {"image alpha a quarter", 0x40FFFFFF, -1, 6, 7, 88, 112, 64},
      {"additive", 0xFFFFFFFF, 0x80FFFFFF, 6, 1, 160, 192, 128},
      {"tinted and additive", 0xFFFFFFFF, 0xFF000080, 6, 1, 160, 64, 0},
      {"multiply by the destination", 0xFF808080, -1, 4, 0, 16, 32, 0},
  };
  for (const auto& c : cases) {
    platform::ImageHandle image = platform::CreateImage(8, 8);
    platform::FillImageRect(image, 0, 0, 8, 8, c.pixel);
    SpriteId s = CreateSprite(-1, 0, 0);
    AddSpriteFrame(s, image);
    SetSpriteSize(s, 40, 40);
    SetSpriteColor(s, c.color, 0);
    SetSpriteBlendMode(s, c.source, c.destination, 0);
    platform::ImageHandle shot = Frame(s, 100, 100);
    ExpectRgb(At(shot, 120, 120), c.r, c.g, c.b, c.name);
    ExpectRgb(At(shot, 95, 120), 32, 64, 0, c.name);   // left of the sprite
    ExpectRgb(At(shot, 120, 145), 32, 64, 0, c.name);  // below it
    platform::FreeImage(shot);
    FreeSprite(s);
  }
}

// A card with a red top-left and a blue rest, its back white on the left and black on the
// right, turned 180 degrees about the vertical axis: the back shows upright and unmirrored.
TEST_F(SpriteOnScreen, TurnedCardShowsItsBackUnmirrored) {
  platform::ImageHandle front = platform::CreateImage(4, 4);
  platform::FillImageRect(front, 0, 0, 4, 4, 0xFFFF0000);
  platform::FillImageRect(front, 0, 0, 2, 2, 0xFF0000FF);
  platform::ImageHandle backImage = platform::CreateImage(4, 4);
  platform::FillImageRect(backImage, 0, 0, 2, 4, 0xFFFFFFFF);
  platform::FillImageRect(backImage, 2, 0, 2, 4, 0xFF000000);
  SpriteId card = CreateSprite(-1, 0, 0);
  AddSpriteFrame(card, front);
  SpriteId back = CreateSprite(-1, 0, 0);
  AddSpriteFrame(back, backImage);
  SetSpriteSize(card, 80, 80);
  SetSpriteAnchor(card, 0.5f, 0.5f);

  platform::ImageHandle shot = Frame(card, 160, 120);
  ExpectRgb(At(shot, 140, 100), 255, 0, 0, "front top-left");
  platform::FreeImage(shot);

  SetSpriteBackTexture(card, back);
  SetSpriteRotation(card, 0, 180, 0);
  shot = Frame(card, 160, 120);
  ExpectRgb(At(shot, 140, 120), 255, 255, 255, "back's left half on the left");
  ExpectRgb(At(shot, 180, 120), 0, 0, 0, "back's right half on the right");
  platform::FreeImage(shot);

  SetSpriteBackTexture(card, -1);  // the card's own image, seen through from behind
  shot = Frame(card, 160, 120);
  ExpectRgb(At(shot, 180, 100), 255, 0, 0, "own image mirrored: red top-left on the right");
  ExpectRgb(At(shot, 140, 140), 0, 0, 255, "blue elsewhere");
  platform::FreeImage(shot);
}

}  // namespace
