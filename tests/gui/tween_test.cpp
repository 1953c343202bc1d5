// Tweens on a clock the test sets.
#include <gtest/gtest.h>

#include "gui/tween.h"
#include "platform/clock.h"

using namespace gui;

namespace {

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetTestClock(10000); }
  void TearDown() override { platform::UseRealClock(); }
  void At(uint64_t ms) { platform::SetTestClock(ms); }
};

}  // namespace

TEST_F(TweenTest, DelayedStartHoldsThenArrives) {
  int32_t t = CreateTween(-1, nullptr, 1.0f);
  ASSERT_GE(t, 65536);
  At(50000);
  EXPECT_EQ(GetTweenValue(t), 1.0f);          // a new tween holds its value at every time
  At(10000);
  SetTween(t, 3.0f, 1.0f, nullptr, 0.5f);
  At(10499);
  EXPECT_EQ(GetTweenValue(t), 1.0f);
  At(10500);
  EXPECT_EQ(GetTweenValue(t), 1.0f);
  At(11000);
  EXPECT_EQ(GetTweenValue(t), 2.0f);
  At(11499);
  EXPECT_LT(GetTweenValue(t), 3.0f);
  At(11500);
  EXPECT_EQ(GetTweenValue(t), 3.0f);
  SetTween(t, 5.0f, 0.0f, nullptr, 0.0f);     // no duration, no delay: at once
  EXPECT_EQ(GetTweenValue(t), 5.0f);
  FreeTween(t);
}

TEST_F(TweenTest, RetargetWithoutJumpAndSameTargetChangesNothing) {
  int32_t t = CreateTween(-1, nullptr, 0.0f);
  SetTween(t, 100.0f, 1.0f, nullptr, 0.0f);
  At(10500);
  EXPECT_EQ(GetTweenValue(t), 50.0f);
  SetTween(t, 100.0f, 5.0f, EaseQuadIn, 3.0f);   // same target: same span, same easing
  EXPECT_EQ(GetTweenValue(t), 50.0f);
  EXPECT_EQ(TweenByNumber(t)->EndTime, 11000);
  EXPECT_EQ(TweenByNumber(t)->Easing, nullptr);
  SetTween(t, 0.0f, 1.0f, nullptr, 0.0f);        // new target mid-move: starts where it is
  EXPECT_EQ(GetTweenValue(t), 50.0f);
  At(11000);
  EXPECT_EQ(GetTweenValue(t), 25.0f);
  // Times are rounded to whole milliseconds.
  SetTween(t, 1.0f, 0.0f, nullptr, 0.0004f);
  EXPECT_EQ(TweenByNumber(t)->StartTime, 11000);
  SetTween(t, 2.0f, 0.0f, nullptr, 0.0006f);
  EXPECT_EQ(TweenByNumber(t)->StartTime, 11001);
  // A new easing mid-move does not jump either: the value is taken with the old one.
  SetTween(t, 100.0f, 1.0f, EaseQuadIn, 0.0f);   // from 1 at 11000
  At(11250);
  SetTween(t, 40.0f, 1.0f, EaseLinearHalf, 0.0f);
  EXPECT_FLOAT_EQ(GetTweenValue(t), 1.0f + 0.0625f * 99.0f);
  At(11750);
  EXPECT_EQ(GetTweenValue(t), 40.0f);            // EaseLinearHalf arrives at half time
  FreeTween(t);
}

TEST_F(TweenTest, EasingsAtStartHalfAndEnd) {
  struct Case { EasingProcedure easing; float at0, atHalf, at1; };
  const Case cases[] = {
      {EaseSineOut, 0.0f, 0.70710677f, 1.0f},
      {EaseLinearHalf, 0.0f, 1.0f, 1.0f},
      {EaseQuadLate, 0.0f, 0.0f, 1.0f},
      {EaseQuadIn, 0.0f, 0.25f, 1.0f},
      {EaseCosInOut, 0.0f, 0.5f, 1.0f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(c.easing(0.0f), c.at0);
    EXPECT_FLOAT_EQ(c.easing(0.5f), c.atHalf);
    EXPECT_FLOAT_EQ(c.easing(1.0f), c.at1);
  }
  EXPECT_LT(EaseLinearHalf(0.49f), 1.0f);
  // An easing shapes the value between From and To.
  int32_t t = CreateTween(-1, EaseQuadIn, 0.0f);
  SetTween(t, 8.0f, 1.0f, nullptr, 0.0f);
  At(10500);
  EXPECT_EQ(GetTweenValue(t), 2.0f);
  SetTweenEasing(t, nullptr);
  EXPECT_EQ(GetTweenValue(t), 4.0f);
  FreeTween(t);
}

TEST_F(TweenTest, NumbersReplaceAndRefuse) {
  int32_t first = CreateTween(7, nullptr, 1.0f);
  int32_t second = CreateTween(7, nullptr, 2.0f);
  EXPECT_EQ(FindTween(first), 0);               // freed by the new one
  EXPECT_EQ(FindTween(second), second);
  EXPECT_EQ(GetTweenValue(7), 2.0f);
  EXPECT_EQ(TweenByNumber(7)->Number, 7);
  EXPECT_EQ(CreateTween(65536, nullptr, 0.0f), 0);
  EXPECT_EQ(CreateTween(-2, nullptr, 0.0f), 0);
  FreeTween(7);
  EXPECT_EQ(FindTween(second), 0);
  EXPECT_EQ(TweenByNumber(7), nullptr);
  EXPECT_EQ(GetTweenValue(7), 0.0f);            // nothing there: nothing happens
  SetTween(7, 1.0f, 1.0f, nullptr, 0.0f);
  int32_t anonymous = CreateTween(-1, nullptr, 0.0f);
  EXPECT_EQ(TweenByNumber(anonymous)->Number, anonymous);
  FreeTween(anonymous);
}

TEST(RoundToMultiple, HalvesAwayFromZero) {
  struct Case { float a, b, out; };
  const Case cases[] = {
      {7.0f, 5.0f, 5.0f},   {7.5f, 5.0f, 10.0f}, {-7.5f, 5.0f, -10.0f},
      {5.0f, 2.0f, 6.0f},   {-5.0f, 2.0f, -6.0f}, {4.9f, 2.0f, 4.0f}, {3.0f, 0.0f, 3.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundToMultiple(c.a, c.b), c.out) << c.a << " " << c.b;
}
