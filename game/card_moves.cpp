/*
 * Creates the cards of a match, moves them between piles and clears the table. MatchState::cards
 * owns the cards and its order is the drawing order; piles hold plain pointers to them, so piles
 * must be emptied before cards are freed. Moves run through MoveCard, which takes the card from
 * its pile, sets up animation and sound, adds it to the target and then lays out both piles. The
 * task functions are delayed entry points to the same code.
 */
#include "game/piles.h"

#include <algorithm>

#include "app/settings.h"
#include "app/sounds.h"
#include "app/tasks.h"
#include "game/hooks.h"
#include "game/scoring.h"
#include "game/table_layout.h"
#include "gui/tween.h"
#include "platform/sound.h"

namespace game {

namespace {

int32_t g_nextCardHandle = 65536;  // card handles are never reused within a run

// The current index is dropped because removing a card shifts the positions behind it.
void RemoveFrom(Pile& pile, const Card* card) {
  pile.cards.erase(std::remove(pile.cards.begin(), pile.cards.end(), card), pile.cards.end());
  pile.current = -1;
}

// Zeroing each handle makes a second call harmless.
void FreeCardTweens(Card& card) {
  for (int32_t* tween : {&card.x, &card.y, &card.lift, &card.flip}) {
    if (*tween) gui::FreeTween(*tween);
    *tween = 0;
  }
}

// Plays effect n by the sound rules; true when it was started.
bool PlayEffect(int32_t n) {
  // This only predicts the result for the caller; the effect is requested below in either case.
  const bool plays = app::ClientState.SoundAvailable == 1 && app::ClientState.SoundEnabled == 1 &&
                     app::GroupVolume(app::SoundGroup::Effect) > 0.0f && platform::SoundLoaded(n);
  app::PlaySoundEffect(n);
  return plays;
}

// Windows of the match screen that a reset closes.
constexpr int32_t kResetWindows[] = {7, 12, 30, 41, 62, 74, 96, 106, 135, 139};

}  // namespace

// An id without a card type is stored as 0, so id and type always agree. The card starts in no
// pile. The returned pointer survives growth and reordering of match.cards, because only the
// owning pointers move, and ends with FreeCards.
Card* CreateCard(MatchState& match, int32_t id) {
  auto card = std::make_unique<Card>();
  card->type = CardTypeById(id);
  card->id = card->type == &HiddenCardType() ? 0 : id;
  card->x = gui::CreateTween(-1, gui::EaseCosInOut, 0.0f);
  card->y = gui::CreateTween(-1, gui::EaseCosInOut, 0.0f);
  card->lift = gui::CreateTween(-1, gui::EaseCosInOut, 0.0f);
  card->flip = gui::CreateTween(-1, nullptr, 0.0f);
  // Tested before the increment, which would otherwise overflow a signed integer.
  if (g_nextCardHandle == INT32_MAX) g_nextCardHandle = 65536;
  card->handle = g_nextCardHandle++;
  match.cards.push_back(std::move(card));
  return match.cards.back().get();
}

void FreeCards(MatchState& match) {
  for (auto& card : match.cards) FreeCardTweens(*card);
  match.cards.clear();
}

void ResetTableOf(MatchState& match) {
  match.turnDeadline = 0;
  match.TableState = TableStateNone;
  // These point into match.cards too, so they are cleared before the cards are freed.
  match.HoveredCard = nullptr;
  match.PreviousHoveredCard = nullptr;
  app::FreeTask(-1);
  match.missionCards.clear();
  match.stock.cards.clear();
  for (Pile& slot : match.slots) {
    slot.cards.clear();
    slot.current = -1;
    slot.SlotOwner = -1;
  }
  for (PlayerSide& side : match.sides) {
    for (int32_t k = 0; k < 5; ++k) {
      SidePile(side, k).cards.clear();
      SidePile(side, k).current = -1;
    }
    side.flags = 0;
    side.almostComplete = 0;
    side.attacks = 0;
    side.smashCount = 0;
    side.DeathKissCount = 0;
  }
  FreeCards(match);  // the piles above no longer refer to them
  match.BlockedSets = 0;
  // Runs after the piles are emptied, so the scores are those of an empty table.
  ComputeScores(match, 0);
  for (int32_t window : kResetWindows) Hooks().hideWindow(window);
}

void ResetTable() { ResetTableOf(Match()); }

// A null card means the top card of from, and null is returned when there is none. A null from
// suits a card that lies in no pile yet; a null to leaves the card owned by the match but in no
// pile.
Card* MoveCard(MatchState& match, Card* card, Pile* from, Pile* to, int32_t kind) {
  if (!card) {
    if (!from || from->cards.empty()) return nullptr;
    card = from->cards.back();
  }
  if (from) RemoveFrom(*from, card);

  auto it = std::find_if(match.cards.begin(), match.cards.end(),
                         [card](const std::unique_ptr<Card>& c) { return c.get() == card; });
  // Moves the card to the end and keeps the order of the others: moving B in A B C D gives A C D
  // B.
  if (it != match.cards.end()) std::rotate(it, it + 1, match.cards.end());  // drawn on top

  // Read before the card is added, as afterwards the target would never be empty.
  const bool toHoldsCards = to && !to->cards.empty();
  switch (kind) {
    case MoveDrawHidden:
      gui::SetTweenEasing(card->x, gui::EaseCosInOut);
      gui::SetTweenEasing(card->y, gui::EaseCosInOut);
      card->Hidden = to == &match.sides[0].hand ? 1 : 0;
      PlayEffect(app::SoundPull);
      break;
    case MoveDraw:
      gui::SetTweenEasing(card->x, gui::EaseCosInOut);
      gui::SetTweenEasing(card->y, gui::EaseCosInOut);
      // Cards drawn to the hand of side 1 turn to 180 degrees, all others to 0.
      gui::SetTween(card->flip, to == &match.sides[1].hand ? 180.0f : 0.0f, 0.4f, gui::EaseSineOut,
                    0.0f);
      PlayEffect(app::SoundPull);
      break;
    case MoveLay:
      gui::SetTweenEasing(card->x, gui::EaseCosInOut);
      gui::SetTweenEasing(card->y, gui::EaseCosInOut);
      gui::SetTween(card->flip, 0.0f, 0.4f, gui::EaseSineOut, 0.0f);
      PlayEffect(from == &match.stock ? app::SoundPull : app::SoundMove);
      card->NewThisMove = 0;
      break;
    case MoveTurnStock:
      gui::SetTweenEasing(card->x, gui::EaseQuadLate);
      gui::SetTweenEasing(card->y, gui::EaseQuadLate);
      gui::SetTween(card->flip, 0.0f, 0.4f, gui::EaseLinearHalf, 0.0f);
      // The landing sound is requested only if the pull sound could start.
      if (PlayEffect(app::SoundPull)) PlayEffect(toHoldsCards ? app::SoundSlam : app::SoundPut);
      break;
    case MovePlayHand:
      gui::SetTweenEasing(card->x, gui::EaseQuadIn);
      gui::SetTweenEasing(card->y, gui::EaseQuadIn);
      gui::SetTween(card->flip, 0.0f, 0.4f, gui::EaseSineOut, 0.0f);
      PlayEffect(toHoldsCards ? app::SoundSlam : app::SoundPut);
      break;
    default:
      break;
  }

  // The end of the vector is the top of the pile. Both piles are arranged only after this, so the
  // layout sees their final contents.
  if (to) to->cards.push_back(card);
  if (from) ArrangePile(match, *from);
  if (to) ArrangePile(match, *to);
  return card;
}

// The values must be sent in this order: card handle, source pile, target pile, kind. They are
// read before the task is freed. Handle 0 stands for the top card of the source.
void MoveCardTask(int32_t task) {
  MatchState& match = Match();
  const int32_t cardHandle = app::ReceiveTaskValue(task, 0, 0);
  const int32_t fromNumber = app::ReceiveTaskValue(task, 0, 0);
  const int32_t toNumber = app::ReceiveTaskValue(task, 0, 0);
  const int32_t kind = app::ReceiveTaskValue(task, 0, 0);
  app::FreeTask(task);
  // Values that name no live card or pile are refused: the card would be the top of from.
  Card* card = CardByHandle(match, cardHandle);
  if (cardHandle != 0 && !card) return;
  MoveCard(match, card, PileByNumber(match, fromNumber), PileByNumber(match, toNumber), kind);
}

// Fills only the first empty slot per call, and does nothing when all are taken or the stock is
// empty.
void DealToEmptySlot(MatchState& match) {
  for (Pile& slot : match.slots)
    if (slot.cards.empty()) {
      MoveCard(match, nullptr, &match.stock, &slot, MoveLay);
      return;
    }
}

void DealToSlotTask(int32_t task) {
  app::FreeTask(task);
  DealToEmptySlot(Match());
}

}  // namespace game
