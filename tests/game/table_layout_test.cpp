/*
 * Lays out the card table for given window sizes, moves cards into its piles and compares where
 * they end up, which card is lifted and in what order things are drawn. Layout computes the screen
 * metrics and then places the piles, while Fill sends new cards through the stock into one pile
 * and arranges it. Positions are tweens, so a test either reads the target right away or calls
 * Settle first and reads the current value. The clock is fixed in SetUp and moves on when Settle
 * pushes it.
 */
#include "game/table_layout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "card_fixture.h"
#include "game/piles.h"
#include "gui/sprite.h"
#include "gui/tween.h"
#include "platform/clock.h"
#include "platform/screen.h"

using namespace game;

namespace {

using game_test::TargetOf;

class TableLayout : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { game_test::LoadCommittedCards(); }
  void SetUp() override {
    platform::SetTestClock(1000);
    // The literal positions in the later tests belong to this size: scale 1, cards 72 by 108, both
    // hands starting at x 590.
    Layout(1600, 900);
  }
  void TearDown() override { FreeCards(match); }
  void Layout(int w, int h) {
    // The metrics come first because the sizes and positions of the piles scale with them.
    ComputeScreenMetrics(w, h);
    LayoutTable(match, w, h);
  }
  // n cards of the given ids moved into pile; the last `fresh` of them new in this move.
  std::vector<Card*> Fill(Pile& pile, std::initializer_list<int32_t> ids, int fresh = 0) {
    std::vector<Card*> added;
    int index = 0;
    const int count = static_cast<int>(ids.size());
    for (int32_t id : ids) {
      Card* card = CreateCard(match, id);
      // MoveCard takes the card out of a source pile, so a new card has to lie in the stock first.
      match.stock.cards.push_back(card);
      MoveCard(match, card, &match.stock, &pile, MoveLay);
      // Set after the move, so it replaces whatever MoveCard left there. With 8 ids and fresh = 2
      // the limit is 6, which marks indexes 6 and 7.
      card->NewThisMove = index++ >= count - fresh ? 1 : 0;
      added.push_back(card);
    }
    // Arranged once, after the flags are set, because new cards are spaced differently from old
    // ones.
    ArrangePile(match, pile);
    return added;
  }
  void Settle() {
    platform::SetTestClock(platform::NowMs() + 1000);
  }
  // gtest builds a new fixture object for each test, so no cards carry over from one test to the
  // next.
  MatchState match;
};

struct Point {
  float x, y;
};

TEST_F(TableLayout, PositionsAtTwoWindowSizes) {
  const struct {
    int w, h;
    float u;
    int cw, ch, g;
    Point stock, slot1, slot12, hand0, hand1, soldiers0, kings1;
    int slotWidth, slotSpacing, soldiersHeight, soldiersRow;
    Point hud0;
  } rows[] = {
      {1600, 900, 1.0f, 72, 108, 12, {812, 462.5f}, {656, 378.5f}, {1232, 546.5f}, {590, 792},
       {590, 133}, {1180, 702}, {288, 223}, 132, 30, 228, 60, {554, 684}},
      {1920, 1080, 1.2f, 86, 130, 14, {974, 552.5f}, {788, 450.5f}, {1476, 654.5f}, {709, 950},
       {709, 155}, {1419, 843}, {343, 262}, 158, 36, 274, 72, {666, 820}},
  };
  for (const auto& r : rows) {
    Layout(r.w, r.h);
    const ScreenMetrics& m = Metrics();
    EXPECT_FLOAT_EQ(m.UiScale, r.u);
    // Sizes are rounded to whole pixels: at scale 1.2 the width 86.4 gives 86, the height 129.6
    // gives 130 and the gap 14.4 gives 14.
    EXPECT_EQ(m.CardWidth, r.cw);
    EXPECT_EQ(m.CardHeight, r.ch);
    EXPECT_EQ(m.CardGap, r.g);
    // The 25 pixels do not scale. They leave 875 or 1055, and the stock's y is 25 plus half of
    // that, 462.5 or 552.5.
    EXPECT_EQ(match.LayoutHeight, r.h - 25);
    auto at = [&](const Pile& p, Point q, const char* what) {
      EXPECT_FLOAT_EQ(p.x, q.x) << what << " " << r.w;
      EXPECT_FLOAT_EQ(p.y, q.y) << what << " " << r.w;
    };
    ASSERT_EQ(match.slots.size(), 12u);
    at(match.stock, r.stock, "stock");
    at(match.slots[0], r.slot1, "slot 1");
    at(match.slots[11], r.slot12, "slot 12");
    at(match.sides[0].hand, r.hand0, "hand 0");
    at(match.sides[1].hand, r.hand1, "hand 1");
    at(match.sides[0].soldiers, r.soldiers0, "soldiers 0");
    at(match.sides[1].kings, r.kings1, "kings 1");
    EXPECT_EQ(match.slots[5].width, r.slotWidth);
    EXPECT_EQ(match.slots[5].spacing, r.slotSpacing);
    EXPECT_EQ(match.slots[5].SlotOwner, -1);
    EXPECT_EQ(match.sides[0].soldiers.height, r.soldiersHeight);
    EXPECT_EQ(match.sides[0].soldiers.rowSpacing, r.soldiersRow);
    EXPECT_FLOAT_EQ(match.sides[0].HudX, r.hud0.x);
    EXPECT_FLOAT_EQ(match.sides[0].HudY, r.hud0.y);
    EXPECT_EQ(match.sides[1].record, &OpponentRecord());
    EXPECT_EQ(match.stake, 50.0f);
  }
  // Slots 1, 2 share the first column left of the centre; 3, 4 the first right of it.
  EXPECT_EQ(match.slots[0].x, match.slots[1].x);
  EXPECT_LT(match.slots[0].y, match.slots[1].y);
  EXPECT_LT(match.slots[1].x, match.slots[2].x);
  // The announcement tweens are made once and keep the first window's start values.
  EXPECT_FLOAT_EQ(gui::GetTweenValue(match.AnnouncementX), 800.0f);
  // The loop ended with the 1920 window, whose centre would be 960, yet the 800 above is half of
  // 1600.
  EXPECT_FLOAT_EQ(gui::GetTweenValue(match.AnnouncementScale), 3.0f);
}

// The expected scale is the smaller of w / 1600 and h / 900: 2000 by 900 gives 1.25 and 1, so 1.
// For 1366 by 768 the height decides, and 72 * 0.853 = 61.4 becomes 61.
TEST_F(TableLayout, OtherAspectRatios) {
  const struct {
    int w, h;
    float u;
    int cw, ch, g;
  } rows[] = {{2000, 900, 1.0f, 72, 108, 12}, {1600, 1200, 1.0f, 72, 108, 12},
              {1366, 768, 768.0f / 900.0f, 61, 92, 10}};
  for (const auto& r : rows) {
    ComputeScreenMetrics(r.w, r.h);
    EXPECT_FLOAT_EQ(Metrics().UiScale, r.u) << r.w;
    EXPECT_EQ(Metrics().CardWidth, r.cw) << r.w;
    EXPECT_EQ(Metrics().CardHeight, r.ch) << r.w;
    EXPECT_EQ(Metrics().CardGap, r.g) << r.w;
  }
}

TEST_F(TableLayout, ThreeArrangementCases) {
  Pile& hand = match.sides[1].hand;  // not sorted
  auto cards = Fill(hand, {1, 2, 3, 4, 5, 6, 7});
  // Seven cards of 72 fill the strip of 504 exactly, so this is the largest hand that keeps full
  // spacing.
  for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(TargetOf(cards[i]->x), 590 + 72 * i) << i;

  // Eight cards squeeze over the strip; the two new ones keep full spacing from the right end.
  FreeCards(match);
  // The pile holds plain pointers to cards that match owns, so it must be empty before new cards
  // go in.
  hand.cards.clear();
  cards = Fill(hand, {1, 2, 3, 4, 5, 6, 7, 8}, 2);
  EXPECT_FLOAT_EQ(TargetOf(cards[7]->x), 590 + 504 - 72);
  EXPECT_FLOAT_EQ(TargetOf(cards[6]->x), 590 + 504 - 72 - 72);
  // The step is 432 / 7, about 61.7, counted over all eight cards. The old ones therefore end at
  // 898.6, left of the first new card at 950.
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(TargetOf(cards[i]->x), 590 + 432.0f * i / 7) << i;
  EXPECT_FLOAT_EQ(TargetOf(cards[3]->y), 133);

  // Eleven cards wrap at ten per row; the hand's row spacing is 0, so the 11th lies on the first.
  FreeCards(match);
  hand.cards.clear();
  cards = Fill(hand, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  EXPECT_FLOAT_EQ(TargetOf(cards[10]->x), 590);
  EXPECT_FLOAT_EQ(TargetOf(cards[10]->y), 133);
  EXPECT_FLOAT_EQ(TargetOf(cards[9]->x), 590 + 432);
  // Ten cards in a row leave nine steps of 48, so index 4 lies at 782 and index 9 at the strip's
  // right end, 1022.
  EXPECT_FLOAT_EQ(TargetOf(cards[4]->x), 590 + 432.0f * 4 / 9);

  // Soldiers wrap with their row spacing.
  FreeCards(match);
  hand.cards.clear();
  Pile& soldiers = match.sides[0].soldiers;
  cards = Fill(soldiers, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  EXPECT_FLOAT_EQ(TargetOf(cards[9]->y), 702 + 60);
  // Index 9 opens a new row at the pile's own x, one row spacing of 60 lower.
  EXPECT_FLOAT_EQ(TargetOf(cards[9]->x), 1180);

  // The stock is never spread.
  Card* stockCard = CreateCard(match, 12);
  match.stock.cards.push_back(stockCard);
  ArrangePile(match, match.stock);
  // The target is still 0 although the stock lies at x 812, so arranging gave the card no place.
  EXPECT_FLOAT_EQ(TargetOf(stockCard->x), 0);
}

TEST_F(TableLayout, LocalHandSortedByIdHiddenCardsLast) {
  Pile& hand = match.sides[0].hand;
  Card* c30 = CreateCard(match, 30);  // drawing order = hand order to begin with
  Card* c10 = CreateCard(match, 10);
  Card* c20 = CreateCard(match, 20);
  Card* c40 = CreateCard(match, 40);
  Card* c5 = CreateCard(match, 5);
  c10->Hidden = 1;
  c40->Hidden = 1;
  // The list is filled directly because the Hidden flags must be set before the first arrangement.
  hand.cards = {c30, c10, c20, c40, c5};
  ArrangePile(match, hand);
  EXPECT_EQ(hand.cards, (std::vector<Card*>{c5, c20, c30, c10, c40}));
  std::vector<Card*> drawn;
  for (auto& card : match.cards) drawn.push_back(card.get());
  EXPECT_EQ(drawn, (std::vector<Card*>{c5, c20, c30, c10, c40}));  // drawing follows the hand
  // Hidden cards still take a place in the row: c10 is fourth, at 590 + 216 = 806.
  EXPECT_FLOAT_EQ(TargetOf(c10->x), 590 + 3 * 72);
}

TEST_F(TableLayout, HoveredCardLiftedLaterOverlapWinsExcludedNever) {
  Pile& hand = match.sides[0].hand;
  auto cards = Fill(hand, {1, 2, 3, 4, 5, 6, 7, 8});  // squeezed: 61.7 px apart, overlapping
  Settle();
  match.TableState = TableStateWaitForHandCard;
  match.playerToMove = 0;
  const float x3 = gui::GetTweenValue(cards[3]->x), x4 = gui::GetTweenValue(cards[4]->x);
  ASSERT_LT(x4 - x3, 72.0f);
  // A card's x is its centre, so x4 - 36 is the left edge of card 4 and 3 more pixels lie inside
  // it. With centres near 775.1 and 836.9 the point is 803, which card 3 also covers, as it
  // reaches to 811.
  const int32_t overlapX = static_cast<int32_t>(x4 - 36 + 3), y = 792;
  UpdateHover(match, overlapX, y);
  EXPECT_EQ(match.HoveredCard, cards[4]);
  EXPECT_EQ(TargetOf(cards[4]->lift), -20.0f);

  cards[4]->Excluded = 1;
  UpdateHover(match, overlapX, y);
  EXPECT_EQ(match.HoveredCard, cards[3]);
  EXPECT_EQ(match.PreviousHoveredCard, cards[4]);
  EXPECT_EQ(TargetOf(cards[3]->lift), -20.0f);
  EXPECT_EQ(TargetOf(cards[4]->lift), 0.0f);

  // Half a card is 54 high, so the hand ends at 846 and 852 lies below it.
  UpdateHover(match, overlapX, y + 60);  // below the hand
  EXPECT_EQ(match.HoveredCard, nullptr);
  EXPECT_EQ(TargetOf(cards[3]->lift), 0.0f);

  // The turn passes while a card is lifted: it sinks back, the references stay.
  UpdateHover(match, static_cast<int32_t>(gui::GetTweenValue(cards[0]->x)), y);
  EXPECT_EQ(match.HoveredCard, cards[0]);
  match.playerToMove = 1;
  UpdateHover(match, 0, 0);
  EXPECT_EQ(match.HoveredCard, cards[0]);
  EXPECT_EQ(TargetOf(cards[0]->lift), 0.0f);
}

TEST_F(TableLayout, DeathKissMarkLiesUnderTheNewCard) {
  platform::UseRecordingScreen(1600, 900);
  gui::InitSpriteRegistry();
  for (int32_t image : {1, 4, 7, 8, 13}) gui::CreateSprite(image, 8, 8);
  // A sprite for each card type lets a recorded quad be matched to the face of one card.
  for (auto& type : Cards().CardTypes) type->image = gui::CreateSprite(-1, 8, 8);
  auto old = Fill(match.slots[0], {11, 12, 9});  // two 3s and 3H: three old cards
  auto fresh = Fill(match.slots[0], {10}, 1);     // 3K of this move
  Fill(match.slots[1], {1, 2});                   // two cards: no mark
  platform::ForgetRecordedQuads();
  DrawTable(match);
  const auto& quads = platform::RecordedQuads();
  // Five old cards, the mark (two images), the new card.
  ASSERT_EQ(quads.size(), 8u);
  const platform::ImageHandle markRed = gui::GetSpriteTexture(8, 0);
  const platform::ImageHandle newFace = gui::GetSpriteTexture(fresh[0]->type->image, 0);
  // Quads 0 to 4 are the old cards of both slots and 5 and 6 the mark, whose second image is
  // sprite 8.
  EXPECT_EQ(quads[6].Image, markRed);
  EXPECT_EQ(quads[7].Image, newFace);
  gui::FreeSprite(-1);
  // The card types are shared by the whole suite, so they must not keep numbers of freed sprites.
  for (auto& type : Cards().CardTypes) type->image = 0;
}

}  // namespace
