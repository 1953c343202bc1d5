/*
 * Sizes the table for the window, places the piles, moves cards to their places and draws each
 * frame. ComputeScreenMetrics has to run before LayoutTable, which derives the pile positions and
 * strips from the card sizes; ArrangePile then turns a pile's strip into a target for each card's
 * tweens. DrawTable updates the hover state and draws the cards wherever their tweens stand, so
 * layout and drawing meet only in the tweens and the match record.
 */
#include "game/table_layout.h"

#include <algorithm>
#include <cmath>

#include "game/piles.h"
#include "gui/sprite.h"
#include "gui/tween.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "script/conversions.h"

namespace game {

namespace {

constexpr float kDepth = -200.0f;
constexpr float kArrangeSeconds = 0.4f;
constexpr float kLiftSeconds = 0.2f;
constexpr float kLiftPixels = -20.0f;

// Nearest integer, halves to even; outside the int32 range -2147483648.
int32_t RoundEven(double value) { return script::IntegerFromDouble(value); }

// Leaves height and rowSpacing alone; piles that need them get them set separately.
void SetPile(Pile& pile, double x, double y, int32_t width, int32_t perRow, int32_t spacing) {
  pile.x = static_cast<float>(x);
  pile.y = static_cast<float>(y);
  pile.width = width;
  pile.perRow = perRow;
  pile.spacing = spacing;
}

// Swaps two cards' places in the drawing order, so that it follows the hand order.
void SwapDrawingOrder(MatchState& match, const Card* a, const Card* b) {
  auto find = [&match](const Card* card) {
    return std::find_if(match.cards.begin(), match.cards.end(),
                        [card](const std::unique_ptr<Card>& c) { return c.get() == card; });
  };
  auto ia = find(a), ib = find(b);
  if (ia != match.cards.end() && ib != match.cards.end()) std::iter_swap(ia, ib);
}

// Visible cards by ascending id, hidden cards after them in their previous order.
void SortLocalHand(MatchState& match, Pile& hand) {
  auto& cards = hand.cards;
  for (size_t i = 1; i < cards.size(); ++i) {
    if (cards[i]->Hidden) continue;
    // Insertion sort: a visible card moves left past hidden cards and higher ids, so 12, 30, 20
    // becomes 12, 20, 30. Hidden cards are never moved on their own account, which keeps their
    // order.
    for (size_t j = i; j > 0 && (cards[j - 1]->Hidden || cards[j - 1]->id > cards[j]->id); --j) {
      // DrawTable paints in the order of match.cards, so without this swap overlapping hand cards
      // would cover each other in the old order.
      SwapDrawingOrder(match, cards[j - 1], cards[j]);
      std::swap(cards[j - 1], cards[j]);
    }
  }
}

void DrawFaceUp(int32_t image, float x, float y, float width, float height, int64_t tint) {
  gui::SetSpriteColor(image, tint, 0);
  gui::SetSpriteSize(image, width, height);
  gui::DisplaySprite(image, x, y, kDepth);
}

}  // namespace

ScreenMetrics& Metrics() {
  static ScreenMetrics metrics;
  return metrics;
}

void ComputeScreenMetrics(int32_t width, int32_t height) {
  ScreenMetrics& m = Metrics();
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // Takes the smaller of height / 900 and width / 1600, so the layout fits in both directions. A
  // 1280 by 720 window gives 0.8, and with it a gap of 10 and cards of 58 by 86.
  m.UiScale = h / 9.0f < w / 16.0f ? h / 900.0f : w / 1600.0f;
  m.HudTextScale = m.UiScale / 2.0f + 0.6f;
  m.CardGap = RoundEven(12.0 * m.UiScale);
  m.CardWidth = RoundEven(72.0 * m.UiScale);
  m.CardHeight = RoundEven(108.0 * m.UiScale);
}

void LayoutTable(MatchState& match, int32_t width, int32_t height) {
  const ScreenMetrics& m = Metrics();
  const double u = m.UiScale, CW = m.CardWidth, CH = m.CardHeight, g = m.CardGap;
  match.TopBarHeight = 25;
  match.LayoutWidth = width;
  match.LayoutHeight = height - 25;
  const double T = match.TopBarHeight, LW = match.LayoutWidth, LH = match.LayoutHeight;

  const double sx = LW / 2 + g, sy = T + LH / 2;
  match.stock.x = static_cast<float>(sx);
  match.stock.y = static_cast<float>(sy);

  // Rebuilding the slots drops their card lists, so a layout belongs before the cards are dealt.
  match.slots.clear();
  match.slots.resize(kSlotCount);
  for (int32_t i = 1; i <= kSlotCount; ++i) {
    Pile& slot = match.slots[static_cast<size_t>(i - 1)];
    const int32_t column = (i + 3) / 4;  // 1 for slots 1..4, 2 for 5..8, 3 for 9..12
    // Slot 6 has column 2 and 6 % 4 = 2, which puts it left and in the lower row.
    const bool left = i % 4 == 1 || i % 4 == 2;
    const bool upper = i % 4 == 1 || i % 4 == 3;
    // Taking g off again cancels the stock's shift, so the columns lie evenly about the middle of
    // the window.
    const double x = left ? sx - g - column * 2 * CW : sx - g + column * 2 * CW;
    const double y = upper ? sy - (CH - 2 * g) : sy + (CH - 2 * g);
    // At scale 1 the strip is 132 wide, exactly three cards at full spacing: 72 + 2 * 30. A fourth
    // card makes ArrangePile squeeze them.
    SetPile(slot, x, y, RoundEven(CW + 60 * u), 6, RoundEven(30 * u));
    slot.rowSpacing = 0;
    slot.SlotOwner = -1;
  }

  for (int32_t j = 0; j < 2; ++j) {
    PlayerSide& side = match.sides[static_cast<size_t>(j)];
    const double bottom = 1 - j;  // 1 puts the pile at the bottom (local player), 0 at the top
    SetPile(side.hand, sx - 3 * CW - g / 2, T + CH + bottom * (LH - 2 * CH),
            static_cast<int32_t>(7 * CW), 10, static_cast<int32_t>(CW));
    side.hand.height = static_cast<int32_t>(CH);
    side.HudX = static_cast<float>(side.hand.x - CW / 2);
    side.HudY = static_cast<float>(T + 2 * CH + bottom * (LH - 4 * CH));

    // The 120 units kept free below the row hold the kings, one card and one gap lower (108 + 12
    // at scale 1), or two more soldier rows 60 apart.
    const double rowY = T + 2 * g + CH / 2 + bottom * (LH - 4 * g - CH - 120 * u);
    SetPile(side.soldiers, LW - 6 * CW + CW / 2 - 2 * g, rowY, static_cast<int32_t>(6 * CW), 9,
            static_cast<int32_t>(CW));
    side.soldiers.height = RoundEven(CH + 120 * u);
    side.soldiers.rowSpacing = RoundEven(60 * u);
    const double heroesX = CW / 2 + 2 * g;
    SetPile(side.heroes, heroesX, rowY, static_cast<int32_t>(3 * CW), 5, static_cast<int32_t>(CW));
    const double officersX = heroesX + 3 * CW + g;
    SetPile(side.officers, officersX, rowY, static_cast<int32_t>(3 * CW), 9,
            static_cast<int32_t>(CW));
    SetPile(side.kings, officersX, rowY + CH + g, static_cast<int32_t>(3 * CW), 10,
            static_cast<int32_t>(CW));
  }

  match.stake = 50.0f;
  match.sides[0].record = &match.localPlayer;
  match.sides[1].record = &OpponentRecord();

  // Announcement tweens: made by the first layout only, so they keep that window's start values.
  if (!gui::FindTween(match.AnnouncementX)) {
    // AnnouncementX stands for the whole group in the test above, since all these tweens are made
    // together.
    match.AnnouncementX = gui::CreateTween(-1, gui::EaseQuadIn, static_cast<float>(LW / 2));
    match.AnnouncementY = gui::CreateTween(-1, gui::EaseQuadIn, static_cast<float>(T + LH / 2));
    match.AnnouncementAlpha = gui::CreateTween(-1, gui::EaseQuadLate, 0.0f);
    match.AnnouncementScale = gui::CreateTween(-1, gui::EaseQuadIn, 3.0f);
    for (int32_t& tween : match.RowAlpha) tween = gui::CreateTween(-1, gui::EaseSineOut, 0.0f);
    for (int32_t& tween : match.RowScale) tween = gui::CreateTween(-1, gui::EaseSineOut, 3.0f);
  }
}

void ArrangePile(MatchState& match, Pile& pile) {
  if (&pile == &match.stock) return;
  if (&pile == &match.sides[0].hand) SortLocalHand(match, pile);

  const double CW = Metrics().CardWidth;
  const size_t n = pile.cards.size();
  const double w = pile.width, s = pile.spacing, d = pile.rowSpacing;
  const size_t R = pile.perRow > 0 ? static_cast<size_t>(pile.perRow) : 1;
  // A full row needs one card width plus n - 1 spacings. The laid-out strips are at least one card
  // wide, so a single card always fits here and the division by n - 1 below never meets zero.
  const bool oneRow = CW + (static_cast<double>(n) - 1) * s <= w;
  for (size_t i = 0; i < n; ++i) {
    Card& card = *pile.cards[i];
    const double di = static_cast<double>(i);
    double X = pile.x, Y = pile.y;
    if (oneRow) {
      X = pile.x + di * s;
    } else if (n <= R) {
      // In a slot at scale 1 with four cards, the last one new, the old cards stand at 0, 20 and
      // 40 and the new one at 60.
      if (card.NewThisMove)  // new cards, last in the pile, keep full spacing from the right end
        X = pile.x + (w - CW) + (di - static_cast<double>(n) + 1) * s;
      else
        X = pile.x + (w - CW) * di / static_cast<double>(n - 1);
    } else {
      // With nine soldiers per row the tenth has i = 9, so it starts a second row at column 0, one
      // rowSpacing lower.
      const double column = static_cast<double>(i % R);
      X = R > 1 ? pile.x + (w - CW) * column / static_cast<double>(R - 1) : pile.x;
      Y = pile.y + static_cast<double>(i / R) * d;
    }
    // No easing given: the card keeps the one its move chose (ease in and out by default).
    gui::SetTween(card.x, static_cast<float>(X), kArrangeSeconds, nullptr, 0.0f);
    gui::SetTween(card.y, static_cast<float>(Y), kArrangeSeconds, nullptr, 0.0f);
  }
}

void DrawCardToHand(MatchState& match, int32_t player, int32_t hidden) {
  MoveCard(match, nullptr, &match.stock, &match.sides[player & 1].hand,
           hidden ? MoveDrawHidden : MoveDraw);
}

void UpdateHover(MatchState& match, int32_t mouseX, int32_t mouseY) {
  if (match.playerToMove != 0 || match.TableState != TableStateWaitForHandCard) {
    // The hovered card sinks too: when the choice follows the hover change by one frame, the
    // previous card is another one, and the chosen card would lie lifted on the table.
    for (Card* card : {match.PreviousHoveredCard, match.HoveredCard})
      if (card) gui::SetTween(card->lift, 0.0f, kLiftSeconds, nullptr, 0.0f);
    return;
  }
  const ScreenMetrics& m = Metrics();
  const double halfW = m.CardWidth / 2.0, halfH = m.CardHeight / 2.0;
  // Both pointers differ only in the frame of a change, so the lift tweens below start once
  // instead of anew in each frame.
  match.PreviousHoveredCard = match.HoveredCard;
  match.HoveredCard = nullptr;
  for (Card* card : match.sides[0].hand.cards) {
    // The lift is left out of the hit area; otherwise a raised card could slip away from the
    // pointer and flicker. The loop runs on after a hit, so where cards overlap the later one
    // wins.
    const double cx = gui::GetTweenValue(card->x), cy = gui::GetTweenValue(card->y);
    if (mouseX > RoundEven(cx - halfW) && mouseX < RoundEven(cx + halfW) &&
        mouseY > RoundEven(cy - halfH) && mouseY < RoundEven(cy + halfH) && card->Excluded == 0)
      match.HoveredCard = card;
  }
  if (match.HoveredCard != match.PreviousHoveredCard) {
    if (match.HoveredCard) gui::SetTween(match.HoveredCard->lift, kLiftPixels, kLiftSeconds, nullptr, 0.0f);
    if (match.PreviousHoveredCard)
      gui::SetTween(match.PreviousHoveredCard->lift, 0.0f, kLiftSeconds, nullptr, 0.0f);
  }
}

void DrawCard(const MatchState& match, const Card& card) {
  const ScreenMetrics& m = Metrics();
  // The sprite reaches one gap beyond the card on each side: 96 by 132 for a card of 72 by 108.
  const float width = static_cast<float>(m.CardWidth + 2 * m.CardGap);
  const float height = static_cast<float>(m.CardHeight + 2 * m.CardGap);
  const int32_t image = card.type ? card.type->image : ImageCardBack;
  const float flip = gui::GetTweenValue(card.flip);
  const float x = gui::GetTweenValue(card.x);
  const float y = gui::GetTweenValue(card.y) + gui::GetTweenValue(card.lift);

  gui::SetSpriteColor(image, platform::AlphaTint(255), 0);
  gui::SetSpriteSize(image, width, height);
  gui::SetSpriteRotation(image, 0.0f, flip, 0.0f);
  gui::DisplaySprite(image, x, y, kDepth);

  const Card* hovered = match.HoveredCard;
  // HoveredCard keeps its value outside the local player's turn, hence the state tests. Cards
  // sharing the hovered number light up too, but not for a joker, whose number is 0, nor for a
  // hidden card, whose number would be given away.
  if (match.TableState == TableStateWaitForHandCard && match.playerToMove == 0 && hovered &&
      (&card == hovered || (card.type->Number == hovered->type->Number &&
                            hovered->type->Number != 0 && !hovered->Hidden && flip == 0.0f)))
    DrawFaceUp(ImageHighlight, x, y, width, height, platform::AlphaTint(255));

  if (card.tutorialMark) {
    const double clock = static_cast<double>(platform::NowMs());
    // The alpha swings between 193 and 255, so the mark never fades out.
    const int32_t alpha = RoundEven(224.0 + 31.0 * std::sin(clock / 200.0));
    DrawFaceUp(ImageTip, x, y, width, height, platform::AlphaTint(alpha));
  }
}

void DrawTable(MatchState& match) {
  // Has to come first, because DrawCard reads HoveredCard for the highlight.
  UpdateHover(match, platform::MouseX(), platform::MouseY());
  for (const auto& card : match.cards)
    if (card->NewThisMove == 0) DrawCard(match, *card);

  const ScreenMetrics& m = Metrics();
  const double pi = 3.14159265358979323846;
  const double clock = static_cast<double>(platform::NowMs());
  // Runs from 1 to 255 and back once per second.
  const int32_t glow = RoundEven(128.0 + 127.0 * std::sin(clock / 500.0 * pi));
  for (const Pile& slot : match.slots) {
    // Jokers, excluded cards and cards new in this move do not count, so the frame appears only
    // for three old cards.
    if (CountPileCards(slot, kMaskOldCards, -1) != 3) continue;
    const float width = static_cast<float>(slot.width + 2 * m.CardGap);
    const float height = static_cast<float>(m.CardHeight + 2 * m.CardGap);
    // slot.x is the centre of the first card, so half a card is taken off and half the strip
    // added: x - 36 + 66 = x + 30 at scale 1.
    const float x = slot.x - static_cast<float>(m.CardWidth) / 2.0f + static_cast<float>(slot.width) / 2.0f;
    DrawFaceUp(ImageDeathKiss, x, slot.y, width, height, platform::AlphaTint(255));
    DrawFaceUp(ImageDeathKissRed, x, slot.y, width, height, platform::AlphaTint(glow));
  }

  // Drawn last so that cards in motion pass over the old cards and the glowing frames.
  for (const auto& card : match.cards)
    if (card->NewThisMove != 0) DrawCard(match, *card);
}

}  // namespace game
