// Text objects on a synthetic font of fixed advance: wrapping, measuring, alignment, the accent
// switch, clipping, the back face, and the registry's sharing of fonts. Drawing goes to the
// recording screen.
#include "gui/text_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/handle_table.h"
#include "platform/image.h"
#include "platform/screen.h"

namespace {

using gui::TextObjectId;
using platform::RecordedQuad;

constexpr int32_t kAdvance = 10;
constexpr int32_t kLineHeight = 20;
constexpr char16_t kSwitch = 27;

// Every glyph: advance 10, line height 20, an 8 x 16 image at (2, 3) from the pen, taken from
// the texture at (code - 'a') * 8; the space and the hyphen show nothing.
class TextObjectTest : public testing::Test {
 protected:
  void SetUp() override {
    gui::InitTextObjectRegistry();
    platform::UseRecordingScreen(800, 600);
    images_ = platform::CountImages();
    object_ = gui::CreateTextObject(-1, nullptr);
    font_ = gui::TextObjectByNumber(object_)->Font;
    for (char16_t c = u'a'; c <= u'z'; ++c)
      gui::AddGlyph(*font_, {c, 2, 3, kAdvance, kLineHeight, (c - u'a') * 8, 0, 8, 16});
    gui::AddGlyph(*font_, {u' ', 0, 0, kAdvance, kLineHeight, 0, 0, 0, 0});
    gui::AddGlyph(*font_, {u'-', 0, 0, kAdvance, kLineHeight, 0, 0, 0, 0});
    gui::AddKerning(*font_, u'd', u'e', -3);
    font_->Texture = platform::CreateImage(256, 32);
    gui::UploadFontTexture(*font_);
  }
  void TearDown() override {
    gui::FreeTextObject(-1);
    EXPECT_EQ(gui::CountTextureFonts(), 0);
    EXPECT_EQ(platform::CountImages(), images_);  // the fonts' textures went with them
  }

  // Draws and returns the quads drawn.
  std::vector<RecordedQuad> Draw(std::u16string_view text, float x = 100, float y = 50,
                                 int32_t color = gui::kTextDefaultInt) {
    platform::ForgetRecordedQuads();
    gui::DrawText(object_, x, y, text, gui::kTextDefaultInt, color, gui::kTextDefault,
                  gui::kTextDefault);
    return platform::RecordedQuads();
  }

  int32_t images_ = 0;
  TextObjectId object_ = 0;
  gui::TextureFont* font_ = nullptr;
};

TEST_F(TextObjectTest, WrapsAtSpacesHyphensAndLineFeeds) {
  struct Case {
    std::u16string text;
    float wrap;
    int32_t count;
    float width;
  };
  const std::vector<Case> cases{
      {u"ab cd", 25, 3, 20},      // breaks after the space, which is not measured
      {u"ab-cd", 25, 3, 20},      // the hyphen stays at the end of the line
      {u"ab cd ef", 55, 6, 50},   // the last break point that fits
      {u"ab cd", 0, 5, 50},       // no wrapping
      {u"ab\nc", 0, 3, 20},       // a line feed ends the line even without wrapping
      {u"abcdef", 25, 0, 30},     // a word wider than the line: no characters
      {u"ab cdefgh", 25, 3, 20},  // a long word after a break moves down whole
      {u"de", 0, 2, 17},          // kerning counts
      {std::u16string(u"ab\0cd", 5), 0, 2, 20},  // the text ends at its first zero
      {u"", 25, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    gui::SetTextWrapWidth(object_, c.wrap);
    float width = -1, lineHeight = -1;
    EXPECT_EQ(gui::WrapTextLine(object_, c.text, 1.0f, width, lineHeight), c.count);
    EXPECT_FLOAT_EQ(width, c.width);
    EXPECT_FLOAT_EQ(lineHeight, c.text.empty() ? 0.0f : kLineHeight);
  }
}

TEST_F(TextObjectTest, MeasuresLinesAtAnySize) {
  float width = 0, height = 0;
  gui::MeasureText(object_, u"ab\nc", width, height, gui::kTextDefault);
  EXPECT_FLOAT_EQ(width, 20);
  EXPECT_FLOAT_EQ(height, 2 * kLineHeight);

  gui::SetTextWrapWidth(object_, 25);
  gui::MeasureText(object_, u"ab cd", width, height, 0.5f);  // half size: one line
  EXPECT_FLOAT_EQ(width, 25);
  EXPECT_FLOAT_EQ(height, kLineHeight / 2);
  gui::MeasureText(object_, u"ab abcdef", width, height, gui::kTextDefault);
  EXPECT_FLOAT_EQ(width, 30);                  // measuring stops at the word that cannot fit
  EXPECT_FLOAT_EQ(height, 2 * kLineHeight);

  gui::SetTextWrapWidth(object_, 0);
  gui::SetTextSpacing(object_, 2, gui::kTextDefault);
  gui::SetTextSize(object_, 2, 1);
  gui::SetTextSize(object_, 7, 0);             // mode 0 changes nothing
  EXPECT_FLOAT_EQ(gui::MeasureTextWidth(object_, u"ab"), 2 * 2 * (kAdvance + 2));
  EXPECT_FLOAT_EQ(gui::MeasureTextHeight(object_, u"ab"), 2 * kLineHeight);
}

TEST_F(TextObjectTest, CentredAndRightAlignedLines) {
  gui::SetTextWrapWidth(object_, 35);
  // Lines "abc " (30) and "de" (17, kerned); the block is 30 wide and 40 high.
  struct Case {
    float alignX, alignY;
    float first, second;  // pen x of each line relative to the drawing position
    float top;
  };
  for (const Case& c : std::vector<Case>{{0.5f, 0, -15, -8, 0},  // -15 + 6.5 rounded away: 7
                                         {1, 0, -30, -17, 0},
                                         {0, 1, 0, 0, -40}}) {
    gui::SetTextAlign(object_, c.alignX, c.alignY);
    std::vector<RecordedQuad> quads = Draw(u"abc de", 100, 50);
    ASSERT_EQ(quads.size(), 5u);  // the space draws nothing
    EXPECT_FLOAT_EQ(quads[0].Corners[0].X, 100 + c.first + 2);
    EXPECT_FLOAT_EQ(quads[3].Corners[0].X, 100 + c.second + 2);
    EXPECT_FLOAT_EQ(quads[4].Corners[0].X, 100 + c.second + 2 + 7);  // kerned
    EXPECT_FLOAT_EQ(quads[0].Corners[0].Y, 50 + c.top + 3);
    EXPECT_FLOAT_EQ(quads[3].Corners[0].Y, 50 + c.top + kLineHeight + 3);
  }
  gui::SetTextAlign(object_, gui::kTextDefault, 0.25f);  // -65535 keeps AlignX
  EXPECT_FLOAT_EQ(gui::TextObjectByNumber(object_)->AlignX, 0);
  EXPECT_FLOAT_EQ(gui::TextObjectByNumber(object_)->AlignY, 0.25f);
}

TEST_F(TextObjectTest, GlyphQuadsTakeSizeSpacingAndSource) {
  gui::SetTextSize(object_, 2, 1);
  gui::SetTextSpacing(object_, 1, 4);
  gui::SetTextAlpha(object_, 128);
  std::vector<RecordedQuad> quads = Draw(u"b c");
  ASSERT_EQ(quads.size(), 2u);
  const RecordedQuad& b = quads[0];
  EXPECT_EQ(b.Image, font_->Texture);
  EXPECT_EQ(b.Source.X, 8);
  EXPECT_EQ(b.Source.Width, 8);
  EXPECT_EQ(b.Source.Height, 16);
  EXPECT_EQ(b.Tint, platform::AlphaTint(128));  // colour -1: alpha only
  EXPECT_FLOAT_EQ(b.Corners[0].X, 104);
  EXPECT_FLOAT_EQ(b.Corners[0].Y, 56);
  EXPECT_FLOAT_EQ(b.Corners[2].X, 104 + 16);
  EXPECT_FLOAT_EQ(b.Corners[2].Y, 56 + 32);
  // b and the space each advance (10 + 1) * 2, the space 4 * 2 more.
  EXPECT_FLOAT_EQ(quads[1].Corners[0].X, 100 + 22 + 22 + 8 + 4);
}

TEST_F(TextObjectTest, SwitchCharacterTogglesTheAccentColour) {
  gui::SetTextAccent(object_, 0x40C0FF, kSwitch);
  const std::u16string text{u'a', kSwitch, u'b', kSwitch, u'c'};
  std::vector<RecordedQuad> quads = Draw(text, 0, 0, 0x102030);
  ASSERT_EQ(quads.size(), 3u);
  EXPECT_EQ(quads[0].Tint, 0xFF102030);
  EXPECT_EQ(quads[1].Tint, 0xFF40C0FF);
  EXPECT_EQ(quads[2].Tint, 0xFF102030);
  EXPECT_FLOAT_EQ(quads[1].Corners[0].X, 12);  // the switch character does not move the pen
  quads = Draw(text);                          // untinted text: the accent still tints
  EXPECT_EQ(quads[0].Tint, platform::AlphaTint(255));
  EXPECT_EQ(quads[1].Tint, 0xFF40C0FF);
}

TEST_F(TextObjectTest, ClipCutsGlyphsAndTheirSource) {
  // Glyph "b" at x 102..110, y 53..69 when drawn at (100, 50).
  gui::SetTextClip(object_, 106, 0, 0, 0);  // width 0: no clipping
  EXPECT_EQ(Draw(u"b")[0].Source.Width, 8);

  gui::SetTextClip(object_, 106, 57, 100, 8);
  std::vector<RecordedQuad> quads = Draw(u"b");
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].Source.X, 8 + 4);   // left half cut away, texture too
  EXPECT_EQ(quads[0].Source.Width, 4);
  EXPECT_EQ(quads[0].Source.Y, 4);       // top cut by 4, bottom by 16 - 4 - 8
  EXPECT_EQ(quads[0].Source.Height, 8);
  EXPECT_FLOAT_EQ(quads[0].Corners[0].X, 106);
  EXPECT_FLOAT_EQ(quads[0].Corners[3].X, 106);
  EXPECT_FLOAT_EQ(quads[0].Corners[0].Y, 57);
  EXPECT_FLOAT_EQ(quads[0].Corners[2].Y, 65);

  gui::SetTextClip(object_, 0, 0, 50, 600);  // wholly outside: nothing
  EXPECT_TRUE(Draw(u"b").empty());
}

TEST_F(TextObjectTest, TurnedAroundDrawsTheFlippedTextureWithoutClipping) {
  gui::SetTextRotation(object_, 0, 180, 0);
  gui::SetTextClip(object_, 0, 0, 1, 1);
  std::vector<RecordedQuad> quads = Draw(u"b", 300, 200);
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].Image, font_->FlippedTexture);
  EXPECT_EQ(quads[0].Source.X, 8);
  EXPECT_EQ(quads[0].Source.Y, 32 - 0 - 16);
  EXPECT_EQ(quads[0].Source.Width, 8);
  // Top-left of the source on the glyph's bottom-left corner: mirrored about x = 300.
  EXPECT_NEAR(quads[0].Corners[0].X, 300 - 2, 1e-3);
  EXPECT_NEAR(quads[0].Corners[0].Y, 200 + 3 + 16, 1e-3);
  EXPECT_NEAR(quads[0].Corners[2].X, 300 - 10, 1e-3);
  EXPECT_NEAR(quads[0].Corners[2].Y, 200 + 3, 1e-3);
}

TEST_F(TextObjectTest, ItalicAndBendMoveTheCorners) {
  gui::SetTextItalic(object_, 45);
  std::vector<RecordedQuad> quads = Draw(u"a", 0, 0);
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_NEAR(quads[0].Corners[3].X, quads[0].Corners[0].X - 16, 1e-3);  // slant of 1
  EXPECT_NEAR(quads[0].Corners[1].X, quads[0].Corners[0].X + 8, 1e-3);

  gui::SetTextItalic(object_, 0);
  gui::SetTextBendRadius(object_, 100);
  quads = Draw(u"aaaaa", 0, 0);
  ASSERT_EQ(quads.size(), 5u);
  // Each glyph turns further along the circle around (0, 100).
  for (size_t i = 1; i < quads.size(); ++i) EXPECT_GT(quads[i].Corners[0].Y, quads[i - 1].Corners[0].Y);
}

// A font file may hold any 32-bit metrics; drawing them stays defined, and a source position
// beyond the 32-bit range reads as -2147483648.
TEST_F(TextObjectTest, ExtremeMetricsStayDefined) {
  gui::AddGlyph(*font_, {u'A', 0, -2, kAdvance, INT32_MAX, INT32_MAX, INT32_MIN, 8, 16});
  gui::SetTextItalic(object_, 10);  // the slant's pivot takes OutlayHeight - OutlayY
  std::vector<RecordedQuad> front = Draw(u"A");
  ASSERT_EQ(front.size(), 1u);
  EXPECT_EQ(front[0].Source.X, INT32_MIN);
  EXPECT_EQ(front[0].Source.Y, INT32_MIN);
  gui::SetTextRotation(object_, 0, 180, 0);
  std::vector<RecordedQuad> back = Draw(u"A");
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].Image, font_->FlippedTexture);
  EXPECT_EQ(back[0].Source.Y, INT32_MIN);  // 32 - INT32_MIN - 16 does not fit
}

// A word too wide for the line is broken where the line is full rather than left out.
TEST_F(TextObjectTest, WordWiderThanTheLineIsBrokenWhenDrawn) {
  gui::SetTextWrapWidth(object_, 25);
  std::vector<RecordedQuad> quads = Draw(u"abcfgh", 0, 0);  // lines ab, cf, gh
  ASSERT_EQ(quads.size(), 6u);
  EXPECT_FLOAT_EQ(quads[1].Corners[0].X, 12);
  EXPECT_FLOAT_EQ(quads[2].Corners[0].X, 2);
  EXPECT_FLOAT_EQ(quads[2].Corners[0].Y, 3 + kLineHeight);
  EXPECT_FLOAT_EQ(quads[4].Corners[0].Y, 3 + 2 * kLineHeight);
}

TEST_F(TextObjectTest, FailedFontDrawsNothingAndMeasuresZero) {
  TextObjectId broken = gui::LoadTextureFont(7, "not a font", "");
  EXPECT_EQ(broken, 0);
  ASSERT_NE(gui::TextObjectByNumber(7), nullptr);  // the object stays, with an empty font
  gui::SetTextAlign(7, 0.5f, 0.5f);
  gui::SetTextWrapWidth(7, 10);
  float width = -1, height = -1;
  gui::MeasureText(7, u"ab cd\nef", width, height, gui::kTextDefault);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  platform::ForgetRecordedQuads();
  gui::DrawText(7, 10, 10, u"ab cd\nef", 255, -1, 1, 0);
  gui::DrawText(12345, 10, 10, u"ab", 255, -1, 1, 0);  // names nothing
  EXPECT_TRUE(platform::RecordedQuads().empty());

  gui::ReleaseFontTextures(*font_);  // glyphs but no image: measures, draws nothing
  EXPECT_FLOAT_EQ(gui::MeasureTextWidth(object_, u"ab"), 20);
  EXPECT_TRUE(Draw(u"ab").empty());
}

TEST_F(TextObjectTest, RegistrySharesFontsAndCopiesTheDefault) {
  EXPECT_EQ(gui::CreateTextObject(70000, nullptr), 0);
  EXPECT_EQ(gui::CreateTextObject(-2, nullptr), 0);

  gui::SetTextSize(-1, 3, 1);
  gui::SetTextClip(-1, 1, 2, 3, 4);
  gui::SetTextClip(object_, 5, 5, 5, 5);
  TextObjectId copy = gui::CopyTextObject(object_, 4);
  ASSERT_GE(copy, platform::kFirstHandle);
  EXPECT_EQ(gui::TextObjectByNumber(4), gui::TextObjectByNumber(copy));
  EXPECT_EQ(gui::TextObjectByNumber(copy)->Number, 4);
  EXPECT_EQ(gui::TextObjectByNumber(copy)->Font, font_);
  EXPECT_EQ(gui::TextObjectByNumber(copy)->ClipWidth, 0);  // the clip is never copied
  EXPECT_EQ(font_->ReferenceCount, 1);

  TextObjectId fresh = gui::CreateTextObject(-1, nullptr);
  EXPECT_FLOAT_EQ(gui::TextObjectByNumber(fresh)->Size, 3);  // from the default object
  EXPECT_EQ(gui::TextObjectByNumber(fresh)->ClipWidth, 0);
  EXPECT_EQ(gui::TextObjectByNumber(fresh)->Number, fresh);
  EXPECT_EQ(gui::IsTextObject(fresh), fresh);
  EXPECT_EQ(gui::CountTextureFonts(), 2);
  TextObjectId ofDefault = gui::CopyTextObject(-1, -1);  // the default has no font to share
  ASSERT_NE(gui::TextObjectByNumber(ofDefault), nullptr);
  EXPECT_NE(gui::TextObjectByNumber(ofDefault)->Font, nullptr);
  EXPECT_FLOAT_EQ(gui::TextObjectByNumber(ofDefault)->Size, 3);
  gui::FreeTextObject(ofDefault);
  EXPECT_EQ(gui::CountTextureFonts(), 2);

  // A new object under number 4 frees the copy; the font keeps its owner.
  TextObjectId again = gui::CopyTextObject(4, 4);
  EXPECT_EQ(gui::IsTextObject(copy), 0);
  EXPECT_EQ(gui::IsTextObject(again), again);
  EXPECT_EQ(font_->ReferenceCount, 1);
  gui::FreeTextObject(object_);
  EXPECT_EQ(font_->ReferenceCount, 0);
  EXPECT_EQ(gui::CountTextObjects(), 2);
  EXPECT_EQ(gui::CountTextureFonts(), 2);
  gui::FreeTextObject(again);
  gui::FreeTextObject(again);  // stale handle: nothing
  EXPECT_EQ(gui::CountTextureFonts(), 1);
  EXPECT_EQ(gui::CountTextObjects(), 1);
}

}  // namespace
