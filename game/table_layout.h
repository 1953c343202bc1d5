// Table layout and card drawing: where the stock, the twelve slots and both players' piles lie,
// how cards spread inside a pile, the hovered hand card and the drawing of every card.
// Positions are screen pixels, y downwards; a card's position is the centre of its face.
#pragma once

#include <cstdint>

#include "game/match_state.h"

namespace game {

// ---- Screen metrics -------------------------------------------------------------------------------
// Sizes derived from the window against the 1600 x 900 design; recomputed at every screen opening.
struct ScreenMetrics {
  float UiScale = 1.0f;
  float HudTextScale = 1.1f;  // UiScale / 2 + 0.6
  int32_t CardGap = 12;       // 12 x UiScale, rounded (halves to even)
  int32_t CardWidth = 72;     // 72 x UiScale, rounded
  int32_t CardHeight = 108;   // 108 x UiScale, rounded
};
ScreenMetrics& Metrics();                              // the current metrics
void ComputeScreenMetrics(int32_t width, int32_t height);  // from the window's inner size

// ---- Layout ---------------------------------------------------------------------------------------
void LayoutTable(MatchState& match, int32_t width, int32_t height);  // window inner size;
                                                       // slots are created anew
void ArrangePile(MatchState& match, Pile& pile);       // target positions over 0.4 s
void DrawCardToHand(MatchState& match, int32_t player, int32_t hidden);  // top stock card

// ---- Images used ----------------------------------------------------------------------------------
enum TableImage : int32_t {
  ImageCardBack = 1,
  ImageHighlight = 4,
  ImageDeathKiss = 7,
  ImageDeathKissRed = 8,
  ImageTip = 13,
};

// ---- Each frame -----------------------------------------------------------------------------------
void UpdateHover(MatchState& match, int32_t mouseX, int32_t mouseY);  // window-relative mouse
void DrawCard(const MatchState& match, const Card& card);
void DrawTable(MatchState& match);  // hover from the sampled mouse, then every card and mark

}  // namespace game
