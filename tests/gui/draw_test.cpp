// Control drawing on the recording screen: conditions, loops, images, content origins, items,
// settings that hold for one element only, and the tool tip on top.
#include <gtest/gtest.h>

#include <string>

#include "gui/builtins_gui.h"
#include "gui/controls.h"
#include "gui/draw.h"
#include "gui/engine.h"
#include "gui/sprite.h"
#include "gui/text_object.h"
#include "platform/image.h"
#include "platform/number_text.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "script/registry.h"

namespace {

using namespace gui;

// Draws controls of a fixture design on a recording screen and checks the quads that arrive
// instead of pixels. The built-ins and the sprite and text object registries are set up once for
// the suite, while the design is loaded again before each test. A test creates controls, calls
// Draw for one pass over the tree and compares the corners, source rectangles and tints it gets
// back. Variables that the design's own terms write, such as Runs or Seen, show what was evaluated
// even where nothing was drawn. Numbered sprites and text objects that a test makes are freed by
// that test, because their registries outlive it.
class DrawTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    script::ClearFunctionRegistry();
    RegisterAllBuiltins();
    InitSpriteRegistry();
    InitTextObjectRegistry();
    platform::UseRecordingSoundOutput(true);
  }
  static void TearDownTestSuite() {
    FreeDesign();
    platform::UseRecordingSoundOutput(false);
  }
  void SetUp() override {
    platform::UseRecordingScreen(320, 200);
    ASSERT_EQ(LoadDesign(std::string(QUILL_TEST_DATA) + "/gui/input.xml"), 1);
  }

  // The quads of one drawing pass over the whole tree.
  static std::vector<platform::RecordedQuad> Draw() {
    // Forgets the earlier quads first, so a count belongs to one pass however often the test has
    // drawn before.
    platform::ForgetRecordedQuads();
    DrawAllControls();
    return platform::RecordedQuads();
  }
  static platform::ImageHandle Plate() {
    // Looked up on every call, since the design and its sprite copies are loaded again for each
    // test.
    return GetSpriteTexture(Gui().Resources.Graphics.at(u"Plate").SpriteCopy, 0);
  }
  static std::string Var(int32_t control, const char16_t* name) {
    // Narrows one code unit at a time, which keeps the text intact for ASCII values such as the
    // numbers compared here.
    std::u16string value = GetControlVariable(control, name);
    return std::string(value.begin(), value.end());
  }
};

TEST_F(DrawTest, HiddenDrawsNothingAFalseConditionStillEvaluates) {
  ASSERT_NE(CreateControl(1, u"Gated", u"1"), 0);
  ASSERT_EQ(PushParent(1, 0), 1);
  ASSERT_NE(CreateControl(2, u"Gated", u"1"), 0);
  PopParent();
  EXPECT_EQ(Draw().size(), 2u);
  // Both counters stay at the 1 of the first pass: hiding stops control 1 before its Evaluate and
  // takes child 2 with it.
  HideControl(1, 1);
  EXPECT_TRUE(Draw().empty());
  EXPECT_EQ(Var(1, u"Runs"), "1") << "a hidden control's Evaluate does not run";
  EXPECT_EQ(Var(2, u"Runs"), "1");
  HideControl(1, 0);
  // Now the control is visible but its condition is false. Its Runs goes from 1 to 2, while the
  // child is passed over whole and stays at 1.
  SetControlVariable(1, u"Show", u"0");
  EXPECT_TRUE(Draw().empty());
  EXPECT_EQ(Var(1, u"Runs"), "2") << "Evaluate runs before the condition";
  EXPECT_EQ(Var(2, u"Runs"), "1") << "nor are its children drawn";
}

TEST_F(DrawTest, ChildrenSitAtTheParentOriginPlusTheContentOffset) {
  ASSERT_NE(CreateControl(1, u"Gated", u"1"), 0);
  ASSERT_EQ(PushParent(1, 0), 1);
  ASSERT_NE(CreateControl(2, u"Gated", u"1"), 0);
  ASSERT_EQ(PushParent(2, 0), 1);
  ASSERT_NE(CreateControl(3, u"Gated", u"1"), 0);
  PopParent();
  PopParent();
  std::vector<platform::RecordedQuad> quads = Draw();
  ASSERT_EQ(quads.size(), 3u);
  for (int i = 0; i < 3; ++i) {  // each face at (1, 2) from its parent's origin
    // The faces land at (1, 2), (8, 11) and (15, 20), so one level of nesting moves the origin by
    // (7, 9).
    EXPECT_EQ(quads[size_t(i)].Corners[0].X, 1 + 7 * i);
    EXPECT_EQ(quads[size_t(i)].Corners[0].Y, 2 + 9 * i);
  }
  // PX and PY give the origin that control 3 gets from its parent: two levels of (7, 9), without
  // the face's own (1, 2).
  EXPECT_EQ(Var(3, u"PX") + "," + Var(3, u"PY"), "14,18");
  SetControlVariable(1, u"ChildCondition", u"2");  // children only when exactly 1
  EXPECT_EQ(Draw().size(), 1u);
}

TEST_F(DrawTest, AnElementLoopDrawsWhileItsConditionHoldsAndAnEndlessOneIsCutOff) {
  ASSERT_NE(CreateControl(1, u"Looper", u""), 0);
  std::vector<platform::RecordedQuad> quads = Draw();
  ASSERT_EQ(quads.size(), 4u);
  // The looped element's three quads at 0, 10 and 20 come before the quad of the element without a
  // loop, and Seen lists the loop's values in that same order.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(quads[size_t(i)].Corners[0].X, 10 * i);
  EXPECT_EQ(quads[3].Corners[0].X, 100) << "without a loop: once";
  EXPECT_EQ(Var(1, u"Seen"), "012");
  EXPECT_EQ(Draw().size(), 4u) << "Begin starts the loop again every frame";

  // Frees the first looper, whose four quads would otherwise add to the exact count below.
  FreeControl(1);
  ASSERT_NE(CreateControl(2, u"Endless", u""), 0);
  EXPECT_EQ(Draw().size(), size_t(kMaxElementPasses));
  EXPECT_EQ(Var(2, u"N"), std::to_string(kMaxElementPasses));
}

TEST_F(DrawTest, ImagesKeepTheirAspectWhereASideIsMinusOne) {
  platform::ImageHandle image = platform::CreateImage(200, 50);
  ASSERT_NE(image, 0);
  struct Row {
    int32_t w, h;
    float alignH;
    float left, width, height;
  };
  // The image is 4:1, so width 100 with height -1 gives 100 * 50 / 200 = 25, and height 100 with
  // width -1 gives 400. Two -1 sides keep 200 x 50, and two given sides are taken as they are,
  // even when distorted. Alignment 0.5 moves the left edge back by half the final width: 10 - 50 =
  // -40.
  const Row rows[] = {
      {100, -1, 0.0f, 10, 100, 25},
      {-1, 100, 0.0f, 10, 400, 100},
      {-1, -1, 0.0f, 10, 200, 50},
      {30, 40, 0.0f, 10, 30, 40},
      {100, -1, 0.5f, -40, 100, 25},
  };
  for (const Row& row : rows) {
    std::u16string parameters = platform::IntToText(image) + u", " + platform::IntToText(row.w) +
                                u", " + platform::IntToText(row.h) + u", " +
                                (row.alignH == 0.0f ? u"0.0" : u"0.5");
    // Control 1 is created anew for every row and replaces the one before it, so one quad is
    // expected each time.
    ASSERT_NE(CreateControl(1, u"Picture", parameters), 0);
    std::vector<platform::RecordedQuad> quads = Draw();
    ASSERT_EQ(quads.size(), 1u);
    const platform::RecordedQuad& q = quads[0];
    SCOPED_TRACE(std::to_string(row.w) + " x " + std::to_string(row.h));
    EXPECT_EQ(q.Image, image);
    // Scaling changes the corners only; the source stays the whole image.
    EXPECT_EQ(q.Source.Width, 200);
    EXPECT_EQ(q.Source.Height, 50);
    EXPECT_EQ(q.Corners[0].X, row.left);
    EXPECT_EQ(q.Corners[0].Y, 20.0f);
    // Corners 0 and 2 are opposite, so their difference is the drawn size.
    EXPECT_EQ(q.Corners[2].X - q.Corners[0].X, row.width);
    EXPECT_EQ(q.Corners[2].Y - q.Corners[0].Y, row.height);
    EXPECT_EQ(q.Tint, platform::AlphaTint(255)) << "no tint";
  }
  ASSERT_NE(CreateControl(1, u"Picture", u"-1, 100, -1"), 0);
  EXPECT_TRUE(Draw().empty()) << "a negative image draws nothing";
  platform::FreeImage(image);
}

TEST_F(DrawTest, APreparedSpriteIsDrawnWithTheElementsPlaceAndAlphaAndLeftAsItWas) {
  SpriteId sprite = CreateSprite(-1, 0, 0);
  ASSERT_NE(AddSpriteFrame(sprite, platform::CreateImage(6, 6)), nullptr);
  SetSpriteSize(sprite, 6, 6);
  SetSpriteColor(sprite, 0xFF00FF00, 0);
  ASSERT_NE(CreateControl(1, u"Depth", platform::IntToText(sprite)), 0);
  std::vector<platform::RecordedQuad> quads = Draw();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].Corners[0].X, 3.0f);
  EXPECT_EQ(quads[0].Corners[0].Y, 4.0f);
  // The alpha byte 0x64 (100) comes from the element and replaces the sprite's 0xFF, while the
  // colour 00FF00 stays the sprite's own.
  EXPECT_EQ(quads[0].Tint, 0x6400FF00);
  // Place and alpha apply to this one drawing. The program may use the same sprite elsewhere, so
  // its colour and position must read as before.
  EXPECT_EQ(SpriteByNumber(sprite)->Frames[0].Color, 0xFF00FF00);
  EXPECT_EQ(SpriteByNumber(sprite)->X, 0.0f);
  FreeSprite(sprite);
}

TEST_F(DrawTest, ItemsSeeTheirPositionWhileTheyAreDrawn) {
  ASSERT_NE(CreateControl(1, u"List", u"30, 40"), 0);
  for (int i = 0; i < 3; ++i) AddItem(1, -1, u"'ab'");
  std::vector<platform::RecordedQuad> quads = Draw();
  ASSERT_EQ(quads.size(), 1u + 3 * 2);  // the frame, then two glyphs per row
  EXPECT_EQ(quads[0].Corners[2].Y - quads[0].Corners[0].Y, 60.0f) << "CountItems() * 20";
  for (int row = 0; row < 3; ++row) {
    // Quad 0 is the frame, so the rows' first glyphs are quads 1, 3 and 5, at Y 40, 60 and 80.
    EXPECT_EQ(quads[size_t(1 + 2 * row)].Corners[0].X, 30.0f);
    EXPECT_EQ(quads[size_t(1 + 2 * row)].Corners[0].Y, 40.0f + 20 * row);
  }
}

TEST_F(DrawTest, ClipAndBordersHoldForTheirElementOnly) {
  ASSERT_NE(CreateControl(1, u"Clipped", u""), 0);
  const TypefaceResource& metric = Gui().Resources.Typefaces.at(u"Metric");
  const GraphicResource& plate = Gui().Resources.Graphics.at(u"Plate");
  std::vector<platform::RecordedQuad> quads = Draw();
  bool drewPlate = false;
  for (const platform::RecordedQuad& q : quads) {
    // Quads with another image, such as glyphs, are passed over; drewPlate makes the test fail if
    // no plate was drawn and the loop checked nothing.
    if (q.Image != Plate()) continue;
    drewPlate = true;
    EXPECT_GE(q.Source.X, 4) << "the element's clip picks the right half";
  }
  EXPECT_TRUE(drewPlate);
  const TextObject* text = TextObjectByNumber(metric.TextObjectCopy);
  ASSERT_NE(text, nullptr);
  // The copies are shared by later elements, so the clip, letter spacing and nine-patch setting
  // must be gone after the pass. The sprite frame is back at clip X 0 and width 4, although it was
  // drawn from X 4 or beyond.
  EXPECT_EQ(text->ClipWidth, 0.0f);
  EXPECT_EQ(text->LetterSpace, 0.0f);
  const Sprite* sprite = SpriteByNumber(plate.SpriteCopy);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->Frames[0].NinePatch, 0);
  EXPECT_EQ(sprite->Frames[0].ClipX, 0.0f);
  EXPECT_EQ(sprite->Frames[0].ClipWidth, 4.0f);
}

TEST_F(DrawTest, AnUndefinedTypefaceDrawsNothingAndLeavesTextObjectZeroAsItWas) {
  // The program's own numbered text object 0, with a font that has the glyphs.
  const TextObjectId metric = Gui().Resources.Typefaces.at(u"Metric").TextObjectCopy;
  // Text object 0 can draw the glyphs, so an unknown typeface that fell through to number 0 would
  // show up as quads or as changed settings.
  ASSERT_NE(CopyTextObject(metric, 0), 0);
  ASSERT_NE(CreateControl(1, u"Faceless", u""), 0);
  EXPECT_TRUE(Draw().empty());
  const TextObject* zero = TextObjectByNumber(0);
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(zero->LetterSpace, 0.0f);
  EXPECT_EQ(zero->WrapWidth, 0.0f);
  EXPECT_EQ(zero->AlignX, 0.0f);
  FreeTextObject(0);
}

TEST_F(DrawTest, TheToolTipIsDrawnLastAtTheRootOrigin) {
  ASSERT_NE(CreateControl(1, u"Gated", u"1"), 0);
  // The tip is a record held by the engine, not a numbered control, hence the record versions of
  // the set and hide calls.
  Control& tip = Gui().ToolTipControl;
  SetRecordVariable(tip, u"X", u"50");
  SetRecordVariable(tip, u"Y", u"60");
  HideControlRecord(tip, 0);
  ASSERT_NE(CreateControl(2, u"Gated", u"1"), 0);  // created after the tip was shown
  std::vector<platform::RecordedQuad> quads = Draw();
  ASSERT_EQ(quads.size(), 3u);
  // Control 2 is newer, yet the tip still comes last. It sits at its own (50, 60) with no parent
  // offset added.
  EXPECT_EQ(quads.back().Corners[0].X, 50.0f);
  EXPECT_EQ(quads.back().Corners[0].Y, 60.0f);
  EXPECT_EQ(quads.back().Corners[2].X, 57.0f);
  HideControlRecord(tip, 1);
  EXPECT_EQ(Draw().size(), 2u);
}

}  // namespace
