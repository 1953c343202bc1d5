// Piles and card moves of the match record: the reset, moving a card between piles with its
// animation and sound, the pile lookups and the filtered counting that every rule uses.
#pragma once

#include <cstdint>

#include "game/match_state.h"

namespace game {

// ---- CountPileCards masks -------------------------------------------------------------------------
// Bits 0..11 filter by set (a card counts when its set shares a bit); the rest select card states.
enum PileMaskBit : int32_t {
  MaskAllSets = 0x80F,
  MaskNew = 0x1000,        // include cards new in this move
  MaskOld = 0x2000,        // include old cards
  MaskJokers = 0x4000,     // include jokers
  MaskExcluded = 0x8000,   // include excluded cards
  MaskValence = 0x10000,   // sum Valence instead of counting
  MaskNoHidden = 0x20000,  // leave out hidden cards
};
constexpr int32_t kMaskAllCards = 0xF80F;
constexpr int32_t kMaskValenceSum = 0x1F80F;
constexpr int32_t kMaskSlotCards = 0x380F;  // a slot's cards without jokers and excluded cards
constexpr int32_t kMaskNewCards = 0x180F;
constexpr int32_t kMaskOldCards = 0x280F;

// ---- Move kinds -----------------------------------------------------------------------------------
enum MoveKind : int32_t {
  MoveDrawHidden = -2,  // draw into a hand face down
  MoveDraw = -1,        // draw into a hand
  MoveLay = 0,          // lay out, capture, return
  MoveTurnStock = 1,    // turned stock card onto the table
  MovePlayHand = 2,     // played hand card onto the table
};

// ---- Cards ----------------------------------------------------------------------------------------
Card* CreateCard(MatchState& match, int32_t id);  // appends a card of CardTypeById(id) with its
                                                  // four tweens, all at 0
void FreeCards(MatchState& match);                // frees every card and its tweens

// ---- Table ----------------------------------------------------------------------------------------
void ResetTable();                 // clears the match record for the next match
void ResetTableOf(MatchState& match);
Card* MoveCard(MatchState& match, Card* card, Pile* from, Pile* to, int32_t kind);
                                   // null card = top of from; null when that is empty; a null
                                   // pile is skipped (no source / no destination)
void MoveCardTask(int32_t task);   // values: card handle, from pile, to pile, kind

Pile* FindSlotByNumber(MatchState& match, int32_t number, int32_t useEmpty);
Card* FindCardInPile(MatchState& match, Pile* pile, const CardType* type, int32_t id,
                     int32_t hiddenPosition);
void DealToEmptySlot(MatchState& match);
void DealToSlotTask(int32_t task);

int32_t CountPileCards(const Pile& pile, int32_t mask, int32_t number);

}  // namespace game
