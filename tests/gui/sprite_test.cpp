// Sprites drawn on the recording screen: what reaches the screen for each kind of frame.
#include <gtest/gtest.h>

#include <cmath>

#include "gui/sprite.h"
#include "platform/image.h"
#include "platform/screen.h"

using namespace gui;
using platform::RecordedQuad;

namespace {

// Each test starts with a fresh registry and a recording screen, draws sprites, and reads back the
// quads that arrived there. The final image count also checks ownership: an image a test creates
// must go to a sprite or be freed by the test, or teardown fails.
class SpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSpriteRegistry();
    platform::UseRecordingScreen(1600, 900);
  }
  void TearDown() override {
    FreeSprite(-1);
    platform::CloseScreen();
    EXPECT_EQ(platform::CountImages(), 0) << "every texture is released with its sprites";
  }

  // A sprite with one w x h frame (an image the sprite owns).
  static SpriteId WithImage(int32_t w, int32_t h) {
    SpriteId s = CreateSprite(-1, 0, 0);
    AddSpriteFrame(s, platform::CreateImage(w, h));
    return s;
  }
  // Clears the recording first, so the list holds this one draw only. The result is a reference,
  // so finish reading it before calling this again.
  static const std::vector<RecordedQuad>& Drawn(SpriteId s, float x, float y) {
    platform::ForgetRecordedQuads();
    DisplaySprite(s, x, y, -200.0f);
    return platform::RecordedQuads();
  }
};

// Pixels lie row by row with the image width as stride: in a 16 wide image, (0, 11) is element
// 176.
uint32_t PixelAt(platform::ImageHandle image, int32_t x, int32_t y) {
  return platform::ImagePixels(image)[static_cast<size_t>(y) * platform::ImageWidth(image) + x];
}

// Corners are compared in recorded order, which for an unturned sprite is top-left, top-right,
// bottom-right, bottom-left. The order matters because it tells a mirrored quad from an upright
// one covering the same area.
void ExpectCorners(const RecordedQuad& quad, std::initializer_list<std::pair<float, float>> xy) {
  int i = 0;
  for (auto [x, y] : xy) {
    EXPECT_NEAR(quad.Corners[i].X, x, 1e-3) << "corner " << i;
    EXPECT_NEAR(quad.Corners[i].Y, y, 1e-3) << "corner " << i;
    ++i;
  }
}

TEST_F(SpriteTest, PlaceholderQuadrantsSplitAtTheIntegerHalves) {
  SpriteId s = CreateSprite(-1, 5, 3);  // halves at x 2 and y 1
  ASSERT_GE(s, 65536);
  EXPECT_EQ(SpriteWidth(s), 5);
  EXPECT_EQ(SpriteHeight(s), 3);
  platform::ImageHandle image = GetSpriteTexture(s, 0);
  // The probes sit on both sides of each split: columns 0 to 1 against 2 to 4, and row 0 against 1
  // to 2.
  const struct { int32_t x, y; uint32_t pixel; } cases[] = {
      {0, 0, 0xFFFFFFFF}, {1, 0, 0xFFFFFFFF}, {2, 0, 0xFFC06040}, {4, 0, 0xFFC06040},
      {0, 1, 0xFF404040}, {1, 2, 0xFF404040}, {2, 1, 0xFFC0C0C0}, {4, 2, 0xFFC0C0C0}};
  for (const auto& c : cases) EXPECT_EQ(PixelAt(image, c.x, c.y), c.pixel) << c.x << "," << c.y;

  // A zero side still yields a live sprite, but one without frames, so its size and texture read
  // as 0.
  SpriteId empty = CreateSprite(-1, 0, 10);
  EXPECT_EQ(SpriteByNumber(empty)->Frames.size(), 0u);
  EXPECT_EQ(SpriteWidth(empty), 0);
  EXPECT_EQ(SpriteHeight(empty), 0);
  EXPECT_EQ(GetSpriteTexture(empty, 0), 0);
}

TEST_F(SpriteTest, SettersReadMinusOneAsDefaultAndMinus65535AsUnchanged) {
  SpriteId s = WithImage(200, 50);
  // Height -1 keeps the image's proportions: 100 * 50 / 200 = 25.
  SetSpriteSize(s, 100, -1);
  EXPECT_EQ(SpriteHeight(s), 25);

  // For the vertical anchor, -1 means "same as the horizontal one", hence 1.0 and not 0.
  SetSpriteAnchor(s, 1.0f, -1);
  EXPECT_EQ(SpriteByNumber(s)->AnchorX, 1.0f);
  EXPECT_EQ(SpriteByNumber(s)->AnchorY, 1.0f);
  SetSpriteAnchor(s, -65535, 0.25f);
  EXPECT_EQ(SpriteByNumber(s)->AnchorX, 1.0f);
  EXPECT_EQ(SpriteByNumber(s)->AnchorY, 0.25f);

  SpriteFrame& f = SpriteByNumber(s)->Frames[0];
  SetSpriteClip(s, 10, 5, 30, 20, 0);
  // Here -1 resets x to 0 and the width to the full 200 of the texture, while -65535 keeps the 5
  // and 20 set just before.
  SetSpriteClip(s, -1, -65535, -1, -65535, 0);
  EXPECT_EQ(f.ClipX, 0.0f);
  EXPECT_EQ(f.ClipY, 5.0f);
  EXPECT_EQ(f.ClipWidth, 200.0f);
  EXPECT_EQ(f.ClipHeight, 20.0f);

  // Missing borders are filled in from others: right and bottom take top, and left takes right, so
  // a single 10 reaches all four sides.
  SetSpriteBorders(s, 10, -1, -1, -1, 0);
  EXPECT_EQ(f.NinePatch, 1);
  EXPECT_EQ((std::array{f.BorderTop, f.BorderRight, f.BorderBottom, f.BorderLeft}),
            (std::array{10.0f, 10.0f, 10.0f, 10.0f}));
  SetSpriteBorders(s, 4, 6, -1, -1, 0);  // left follows right after right's own replacement
  EXPECT_EQ((std::array{f.BorderTop, f.BorderRight, f.BorderBottom, f.BorderLeft}),
            (std::array{4.0f, 6.0f, 4.0f, 6.0f}));
  SetSpriteBorders(s, 0, 0, 0, 0, 0);
  EXPECT_EQ(f.NinePatch, 0);
  EXPECT_EQ(f.BorderRight, 6.0f) << "switching nine-patch off keeps the borders";

  SetSpriteBlendMode(s, 6, 1, 0);
  SetSpriteBlendMode(s, -1, 3, 0);
  EXPECT_EQ(f.BlendSource, -1);
  EXPECT_EQ(f.BlendDestination, 1) << "destination ignored with source -1";
}

TEST_F(SpriteTest, DefaultSpriteGivesNewSpritesAnchorRotationTintAndBlend) {
  // For the setters, -1 addresses the default sprite. This has to happen before the sprite is
  // created, since the test looks for the values in a sprite made afterwards.
  SetSpriteAnchor(-1, 0.5f, -1);
  SetSpriteRotation(-1, 0, 0, 90);
  SetSpriteColor(-1, 0x80FFFFFF, 0);
  SetSpriteBlendMode(-1, 6, 1, 0);
  SpriteId s = WithImage(8, 8);
  const Sprite& sprite = *SpriteByNumber(s);
  EXPECT_EQ(sprite.AnchorX, 0.5f);
  EXPECT_EQ(sprite.AnchorY, 0.5f);
  EXPECT_EQ(sprite.Rotation, RotationMatrix(0, 0, 90));
  EXPECT_EQ(sprite.Frames[0].Color, 0x80FFFFFF);
  EXPECT_EQ(sprite.Frames[0].BlendDestination, 1);
}

TEST_F(SpriteTest, UnknownNumbersAndHandlesDoNothing) {
  SpriteId s = WithImage(8, 8);
  FreeSprite(s);
  // Own numbers end below 65536, where handles begin, and -1 is the one negative value accepted,
  // for "no number".
  EXPECT_EQ(CreateSprite(65536, 4, 4), 0);
  EXPECT_EQ(CreateSprite(-2, 4, 4), 0);
  EXPECT_EQ(CopySprite(s, -1), 0);
  EXPECT_EQ(CountSprites(), 0);
  // A freed handle, a handle-sized value not given out, an unused own number and a negative one
  // must all be treated alike.
  for (SpriteId bad : {s, 70000, 12, -5}) {
    EXPECT_EQ(FindSprite(bad), 0);
    EXPECT_EQ(SpriteByNumber(bad), nullptr);
    SetSpriteSize(bad, 10, -1);
    SetSpriteAnchor(bad, 1, 1);
    SetSpriteRotation(bad, 1, 2, 3);
    SetSpriteClip(bad, 0, 0, 1, 1, 0);
    SetSpriteBorders(bad, 1, 1, 1, 1, 0);
    SetSpriteColor(bad, 0, 0);
    SetSpriteBlendMode(bad, 1, 1, 0);
    SetSpriteBackTexture(bad, -1);
    EXPECT_EQ(SpriteWidth(bad), 0);
    EXPECT_EQ(GetSpriteTexture(bad, 0), 0);
    EXPECT_EQ(DisplaySprite(bad, 0, 0, -200), 0);
    EXPECT_EQ(FreeSprite(bad), 0);
    // The image passed in is released even though no sprite takes it; otherwise the image count at
    // teardown would not be 0.
    EXPECT_EQ(AddSpriteFrame(bad, platform::CreateImage(2, 2)), nullptr);
  }
  EXPECT_TRUE(platform::RecordedQuads().empty());
  SpriteId t = WithImage(8, 8);  // frame indexes that do not exist change nothing
  SetSpriteColor(t, 0x123456, 1);
  SetSpriteColor(t, 0x123456, -1);
  EXPECT_EQ(SpriteByNumber(t)->Frames[0].Color, -1);
}

TEST_F(SpriteTest, NumbersReplaceTheirSpriteAndCopiesShareTextures) {
  // The returned handle differs from the number 7: after the second call 7 leads to the new
  // sprite, while the first handle leads nowhere.
  SpriteId first = CreateSprite(7, 4, 4);
  SpriteId second = CreateSprite(7, 2, 2);
  EXPECT_EQ(FindSprite(first), 0) << "the earlier sprite under 7 is freed";
  EXPECT_EQ(SpriteByNumber(7), SpriteByNumber(second));
  EXPECT_EQ(SpriteWidth(7), 2);
  EXPECT_EQ(platform::CountImages(), 1);

  SetSpriteAnchor(7, 0.5f, 0.5f);
  // The copy needs its share of the texture before the source is freed, or the last holder would
  // vanish and take the image with it.
  SpriteId copy = CopySprite(7, 7);  // under the source's own number: replaces the source
  ASSERT_NE(copy, 0);
  EXPECT_EQ(FindSprite(second), 0);
  const Sprite& c = *SpriteByNumber(7);
  EXPECT_EQ(c.Frames.size(), 1u);
  EXPECT_EQ(c.Width, 0.0f) << "a copy keeps the size 0 x 0";
  EXPECT_EQ(c.AnchorX, 0.0f) << "and the default anchor";
  EXPECT_TRUE(platform::ImageExists(c.Frames[0].Texture)) << "the shared texture lives on";
  SpriteId another = CopySprite(7, -1);
  EXPECT_EQ(GetSpriteTexture(another, 0), GetSpriteTexture(7, 0));
  // One of two holders goes, so the image must stay; the count at teardown then shows that the
  // last holder releases it.
  FreeSprite(7);
  EXPECT_TRUE(platform::ImageExists(GetSpriteTexture(another, 0)));
}

TEST_F(SpriteTest, UndecodableImageGivesAFrameThatDrawsNothing) {
  SpriteId s = CatchSprite(-1, "not an image", 0);
  ASSERT_NE(s, 0);
  EXPECT_EQ(SpriteByNumber(s)->Frames.size(), 1u);
  SetSpriteSize(s, 40, -1);  // a 0 x 0 texture never divides by zero
  EXPECT_EQ(SpriteHeight(s), 40);
  EXPECT_TRUE(Drawn(s, 10, 10).empty());
  // An unreadable file gives no sprite at all, unlike undecodable data, which gives a sprite with
  // an empty frame.
  EXPECT_EQ(LoadSprite(-1, "/nonexistent/file.png", 0), 0);
}

TEST_F(SpriteTest, CatchIntoALiveSpriteAddsAFrameDrawnOnTop) {
  SpriteId s = CreateSprite(-1, 4, 4);
  platform::ImageHandle png = platform::CreateImage(3, 3);
  const std::string path = ::testing::TempDir() + "sprite_frame.png";
  ASSERT_TRUE(platform::SaveImagePng(png, path));
  platform::FreeImage(png);
  // Passing a live handle appends to that sprite and returns the same handle, whereas creating
  // under a used number replaces the sprite.
  EXPECT_EQ(LoadSprite(s, path, 0), s);
  ASSERT_EQ(SpriteByNumber(s)->Frames.size(), 2u);
  const auto& quads = Drawn(s, 0, 0);
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[0].Image, GetSpriteTexture(s, 0));
  EXPECT_EQ(quads[1].Image, GetSpriteTexture(s, 1));
}

TEST_F(SpriteTest, TintAndBlendReachTheScreen) {
  SpriteId s = WithImage(8, 8);
  // Colours are 64 bits wide so that -1, meaning no tint, stays distinct from the opaque white
  // 0xFFFFFFFF.
  const struct { int64_t color; int64_t tint; } cases[] = {
      {-1, platform::kNoTint}, {0x80FFFFFF, 0x80FFFFFF}, {0xFF0000FF, 0xFF0000FF}};
  for (const auto& c : cases) {
    SetSpriteColor(s, c.color, 0);
    ASSERT_EQ(Drawn(s, 0, 0).size(), 1u);
    EXPECT_EQ(platform::RecordedQuads()[0].Tint, c.tint) << std::hex << c.color;
  }
  SetSpriteBlendMode(s, 6, 1, 0);
  EXPECT_EQ(Drawn(s, 0, 0)[0].BlendDestination, 1);
  SetSpriteBlendMode(s, -1, 0, 0);  // leaves the screen's mode as the last frame set it
  EXPECT_EQ(Drawn(s, 0, 0)[0].BlendDestination, 1);
}

TEST_F(SpriteTest, UnturnedSpriteIsDrawnAtScaleOneAroundItsAnchor) {
  SpriteId s = WithImage(40, 20);
  SetSpriteAnchor(s, 0.5f, 0.25f);
  // 2.5 becomes 2, 3.5 becomes 4 and 10.5 becomes 10; rounding halves up would give 3, 4 and 11.
  SetSpriteClip(s, 2.5f, 3.5f, 10.5f, 5, 0);  // halves round to even
  const auto& quads = Drawn(s, 100, 50);
  ASSERT_EQ(quads.size(), 1u);
  // The anchor lies 0.5 * 40 = 20 and 0.25 * 20 = 5 inside the sprite, so the top-left corner is
  // at (80, 45).
  ExpectCorners(quads[0], {{80, 45}, {120, 45}, {120, 65}, {80, 65}});
  EXPECT_EQ(quads[0].Source.X, 2);
  EXPECT_EQ(quads[0].Source.Y, 4);
  EXPECT_EQ(quads[0].Source.Width, 10);
  EXPECT_EQ(quads[0].Source.Height, 5);
  for (const auto& corner : quads[0].Corners) EXPECT_FLOAT_EQ(corner.W, 1.0f);
}

TEST_F(SpriteTest, NinePatchNarrowerThanItsBordersShrinksThemInProportion) {
  SpriteId s = WithImage(100, 30);
  SetSpriteSize(s, 30, 30);
  // The borders need 60 pixels but only 30 exist, so both are halved to 10 and 20. Their source
  // strips shrink equally, and the right one stays flush with the texture's edge: 100 - 20 = 80.
  SetSpriteBorders(s, 0, 40, 0, 20, 0);  // left 20, right 40 on a 30 pixel wide sprite
  const auto& quads = Drawn(s, 0, 0);
  ASSERT_EQ(quads.size(), 2u) << "no middle column, and the empty top and bottom rows vanish";
  ExpectCorners(quads[0], {{0, 0}, {10, 0}, {10, 30}, {0, 30}});
  ExpectCorners(quads[1], {{10, 0}, {30, 0}, {30, 30}, {10, 30}});
  EXPECT_EQ(quads[0].Source.X, 0);
  EXPECT_EQ(quads[0].Source.Width, 10);
  EXPECT_EQ(quads[1].Source.X, 80);
  EXPECT_EQ(quads[1].Source.Width, 20);
}

TEST_F(SpriteTest, NinePatchWithRoomDrawsNinePatchesRowByRow) {
  SpriteId s = WithImage(30, 30);
  SetSpriteSize(s, 100, 60);
  SetSpriteBorders(s, 5, 10, 5, 10, 0);
  const auto& quads = Drawn(s, 0, 0);
  ASSERT_EQ(quads.size(), 9u);
  // Borders keep their pixel size while the middle stretches: 10 x 20 texture pixels cover 80 x 50
  // on screen.
  const float xs[] = {0, 10, 90, 100}, ys[] = {0, 5, 55, 60};
  const int32_t us[] = {0, 10, 20, 30}, vs[] = {0, 5, 25, 30};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const RecordedQuad& q = quads[i * 3 + j];
      ExpectCorners(q, {{xs[j], ys[i]}, {xs[j + 1], ys[i]}, {xs[j + 1], ys[i + 1]},
                        {xs[j], ys[i + 1]}});
      EXPECT_EQ(q.Source.X, us[j]);
      EXPECT_EQ(q.Source.Width, us[j + 1] - us[j]);
      EXPECT_EQ(q.Source.Y, vs[i]);
      EXPECT_EQ(q.Source.Height, vs[i + 1] - vs[i]);
    }
  }
}

// A card 40 x 60 at (100, 50), anchor top-left, turned 180 degrees about the vertical axis: its
// corners P0..P3 land at x 100, 60, 60, 100, so the front would read mirrored.
class TurnedCard : public SpriteTest {
 protected:
  SpriteId card = 0;
  // The base setup must run first, because the card is created in the registry it prepares.
  void SetUp() override {
    SpriteTest::SetUp();
    card = WithImage(16, 12);
    SetSpriteSize(card, 40, 60);
    SetSpriteClip(card, 2, 3, 10, 5, 0);
    SetSpriteRotation(card, 0, 180, 0);
  }
};

TEST_F(TurnedCard, WithoutBackTextureTheFrontIsDrawnMirrored) {
  const auto& quads = Drawn(card, 100, 50);
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].Image, GetSpriteTexture(card, 0));
  // The corners keep the front's order, so the source's left edge lands at x 100 and its right
  // edge at 60, which mirrors the picture.
  ExpectCorners(quads[0], {{100, 50}, {60, 50}, {60, 110}, {100, 110}});
}

TEST_F(TurnedCard, BorrowedBackIsDrawnUprightWithItsTopLeftOnTheLeft) {
  SpriteId back = WithImage(16, 12);
  SetSpriteBackTexture(card, back);
  const auto& quads = Drawn(card, 100, 50);
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].Image, GetSpriteTexture(back, 0));
  ExpectCorners(quads[0], {{60, 50}, {100, 50}, {100, 110}, {60, 110}});
  // On the back, the clip's y counts from the bottom edge: 12 - 3 - 5 = 4. Its x is used
  // unchanged.
  EXPECT_EQ(quads[0].Source.Y, 12 - 3 - 5);
  EXPECT_EQ(quads[0].Source.X, 2);
}

TEST_F(TurnedCard, MirroredCopyIsDrawnFromTheBottomLeft) {
  platform::ImageHandle front = GetSpriteTexture(card, 0);
  // The pixel must be written before the back is set, because the reversed copy is made from the
  // pixels present at that moment.
  platform::WriteImagePixels(front)[0] = 0xFF0000FF;  // top-left pixel red
  SetSpriteBackTexture(card, -1);
  const SpriteFrame& f = SpriteByNumber(card)->Frames[0];
  ASSERT_EQ(f.BackIsMirroredCopy, 1);
  EXPECT_EQ(PixelAt(f.BackTexture, 0, 11), 0xFF0000FFu) << "rows reversed";
  const auto& quads = Drawn(card, 100, 50);
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].Image, f.BackTexture);
  // Top-left at P3, top-right at P2, bottom-right at P1, bottom-left at P0.
  ExpectCorners(quads[0], {{100, 110}, {60, 110}, {60, 50}, {100, 50}});
  // Clip rows 3 to 7 of the front become rows 8 to 4 in the reversed copy, so the source starts at
  // 4.
  EXPECT_EQ(quads[0].Source.Y, 4);

  SetSpriteBackTexture(card, -1);  // replacing the mirrored copy releases the old one
  // The two images are the front and the new copy.
  EXPECT_EQ(platform::CountImages(), 2);
}

TEST_F(TurnedCard, FacingValueZeroDrawsTheFront) {
  // The back is set first so that there is a second image to choose wrongly; a facing value of 0
  // must still count as front.
  SetSpriteBackTexture(card, -1);
  SetSpriteRotation(card, 0, 0, 0);
  SetSpriteSize(card, 0, 60);  // a quad of no width: facing exactly 0
  const auto& quads = Drawn(card, 100, 50);
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].Image, GetSpriteTexture(card, 0));
}

TEST(SpriteProjection, TurningAwayFromTheViewerDrawsSmallerWithPerspectiveWeights) {
  std::array<float, 9> identity = RotationMatrix(0, 0, 0);
  // On the plane at depth -200 the scale is 1, so the offset (30, -20) is simply added to (100,
  // 50), and Z is the distance 200.
  ProjectedPoint flat = ProjectVertex(30, -20, identity, 100, 50, -200);
  EXPECT_FLOAT_EQ(flat.X, 130);
  EXPECT_FLOAT_EQ(flat.Y, 30);
  EXPECT_FLOAT_EQ(flat.Z, 200);

  std::array<float, 9> turned = RotationMatrix(0, 60, 0);  // the left edge turns away
  // The edge moves about 50 * sin 60 = 43 away from or towards the viewer. Without perspective
  // both edges would sit 25 from the centre; the far one must come out nearer than that.
  ProjectedPoint left = ProjectVertex(-50, 0, turned, 0, 0, -200);
  ProjectedPoint right = ProjectVertex(50, 0, turned, 0, 0, -200);
  EXPECT_GT(left.Z, 200.0f);
  EXPECT_LT(right.Z, 200.0f);
  EXPECT_GT(left.X, -25.0f) << "the far edge is drawn closer to the centre than cos 60 gives";
  EXPECT_LT(std::abs(left.X), std::abs(right.X));

  // The first angle turns within the screen plane: a point 10 to the right ends up 10 below, as y
  // grows downwards. The tolerance covers the cosine of 90 degrees not being exactly 0 in floating
  // point.
  std::array<float, 9> inPlane = RotationMatrix(90, 0, 0);  // a quarter turn in the plane
  ProjectedPoint p = ProjectVertex(10, 0, inPlane, 0, 0, -200);
  EXPECT_NEAR(p.X, 0, 1e-4);
  EXPECT_NEAR(p.Y, 10, 1e-4);
}

}  // namespace
