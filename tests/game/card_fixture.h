// Shared by the card game tests: the committed card data and a table whose cards are plain
// records (no tweens), so rules can be checked without a screen; and where a tween goes.
#pragma once

#include <deque>
#include <string>

#include "game/card_data.h"
#include "game/match_state.h"
#include "gui/tween.h"

namespace game_test {

inline void LoadCommittedCards() {
  game::LoadCardBack();
  game::LoadCardTypes(std::string(QUILL_SOURCE_DIR) + "/Resources/Cards/Cards.xml", nullptr);
}

struct TestTable {
  game::MatchState match;
  std::deque<game::Card> cards;  // stable addresses

  TestTable() { match.slots.resize(game::kSlotCount); }

  // A card of the named type (its first id) put on top of pile.
  game::Card* Put(game::Pile& pile, std::u16string_view name, int32_t newThisMove = 0) {
    game::Card& card = cards.emplace_back();
    card.type = game::CardTypeByName(name);
    if (!card.type) card.type = &game::HiddenCardType();
    const auto& table = game::Cards().CardIdTable;
    for (size_t id = 1; id < table.size(); ++id)
      if (table[id] == card.type) {
        card.id = static_cast<int32_t>(id);
        break;
      }
    card.NewThisMove = newThisMove;
    pile.cards.push_back(&card);
    return &card;
  }
  game::PlayerSide& side(int i) { return match.sides[static_cast<size_t>(i)]; }
};

// The value a tween moves to; -9999 when the number names no tween.
inline float TargetOf(int32_t tween) {
  const gui::Tween* record = gui::TweenByNumber(tween);
  return record ? record->To : -9999.0f;
}

}  // namespace game_test
