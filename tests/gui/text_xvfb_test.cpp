// A line drawn with the real small interface font through the OpenGL screen, read back by
// pixels: every glyph covers pixels where the layout puts it, nothing lies outside the measured
// block or inside the spaces, and the accented word carries the accent colour.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "gui/text_object.h"
#include "gui/texture_font.h"
#include "platform/image.h"
#include "platform/screen.h"
#include "platform/window.h"

namespace {

constexpr int32_t kWidth = 640, kHeight = 160;
constexpr uint32_t kTable = 0x004020;  // 0xBBGGRR
constexpr float kX = 20, kY = 50;
constexpr char16_t kSwitch = 27;

struct Rgb {
  int r, g, b;
};
Rgb At(platform::ImageHandle image, int x, int y) {
  uint32_t p = platform::ImagePixels(image)[static_cast<size_t>(y) * kWidth + x];
  return {static_cast<int>(p & 0xFF), static_cast<int>((p >> 8) & 0xFF),
          static_cast<int>((p >> 16) & 0xFF)};
}
bool IsTable(Rgb c) { return c.r == 0x20 && c.g == 0x40 && c.b == 0x00; }

TEST(TextXvfbTest, LineOfTheSmallFontShowsWhereItIsLaidOut) {
  if (!std::getenv("DISPLAY") || !platform::StartWindowSystem()) GTEST_SKIP() << "no display";
  ASSERT_TRUE(platform::OpenWindow(kWidth, kHeight, u"text test"));
  ASSERT_TRUE(platform::OpenScreen(kWidth, kHeight));
  gui::InitTextObjectRegistry();
  gui::TextObjectId font =
      gui::LoadTextureFontFile(0, QUILL_SOURCE_DIR "/Resources/Interface/Salsa28.tf");
  ASSERT_NE(font, 0);
  gui::SetTextAccent(0, 0x40C0FF, kSwitch);

  // Words at known character positions: "Quill9", the accented "Trumpf", and "Ärger ×2".
  const std::u16string text =
      u"Quill9 " + std::u16string(1, kSwitch) + u"Trumpf" + std::u16string(1, kSwitch) +
      u" \u00C4rger \u00D7" u"2";
  float blockWidth = 0, blockHeight = 0;
  gui::MeasureText(0, text, blockWidth, blockHeight, gui::kTextDefault);
  ASSERT_GT(blockWidth, 150);
  ASSERT_GT(blockHeight, 20);

  platform::ClearScreen(kTable);
  gui::DrawText(0, kX, kY, text, 255, 0xFFFFFF, gui::kTextDefault, gui::kTextDefault);
  platform::ImageHandle shot = platform::GrabScreen(0, 0, kWidth, kHeight);
  platform::PresentScreen();
  ASSERT_NE(shot, 0);
  platform::SaveImagePng(shot, "text_xvfb_test.png");  // for a person to look at

  // Outside the block (with a margin for glyphs that overhang their advance) only the table.
  const int left = static_cast<int>(kX) - 3, right = static_cast<int>(kX + blockWidth) + 3;
  const int top = static_cast<int>(kY) - 3, bottom = static_cast<int>(kY + blockHeight) + 3;
  int covered = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      bool inside = x >= left && x < right && y >= top && y < bottom;
      if (!inside) ASSERT_TRUE(IsTable(At(shot, x, y))) << "stray pixel at " << x << "," << y;
      else covered += !IsTable(At(shot, x, y));
    }
  EXPECT_GT(covered, 300);

  // Each visible character covers pixels inside its advance; the middle of a space stays clear.
  // brightest(i): the most text-like pixel in character i's column band.
  auto band = [&](size_t i, int& from, int& to) {
    from = static_cast<int>(kX + gui::MeasureTextWidth(0, text.substr(0, i)));
    to = static_cast<int>(kX + gui::MeasureTextWidth(0, text.substr(0, i + 1)));
  };
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kSwitch) continue;
    int from = 0, to = 0;
    band(i, from, to);
    bool any = false;
    int clearFrom = text[i] == u' ' ? from + 3 : from, clearTo = text[i] == u' ' ? to - 3 : to;
    for (int y = top; y < bottom; ++y)
      for (int x = clearFrom; x < clearTo; ++x) any = any || !IsTable(At(shot, x, y));
    if (text[i] == u' ') {
      EXPECT_FALSE(any) << "ink inside the space at character " << i;
    } else {
      EXPECT_TRUE(any) << "no ink for character " << i;
    }
  }

  // Colours: "Quill9" white, "Trumpf" in the accent (red 255, green 192, blue 64).
  auto strongest = [&](size_t first, size_t last) {
    int from = 0, to = 0, unused = 0;
    band(first, from, unused);
    band(last, unused, to);
    Rgb best{0, 0, 0};
    for (int y = top; y < bottom; ++y)
      for (int x = from; x < to; ++x) {
        Rgb c = At(shot, x, y);
        if (c.r > best.r) best = c;
      }
    return best;
  };
  Rgb white = strongest(0, 5), accent = strongest(8, 13);
  EXPECT_GT(white.b, 230);
  EXPECT_GT(white.g, 230);
  EXPECT_GT(accent.r, 230);
  EXPECT_NEAR(accent.g, 192, 24);
  EXPECT_LT(accent.b, 100);

  platform::FreeImage(shot);
  gui::FreeTextObject(-1);
  platform::CloseScreen();
  platform::CloseWindow();
}

}  // namespace
