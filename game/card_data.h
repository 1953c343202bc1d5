// Card data: card types, the card id table, missions and combinations, loaded from
// "Cards/Cards.xml" and "Cards/Missions.xml" under the resource folder. Read-only once loaded.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace game {

// ---- Card kinds and sets ------------------------------------------------------------------------
enum CardKind : int32_t { KindOther = 0, KindSoldier = 1, KindOfficer = 2, KindKing = 3, KindHero = 4 };

// Set bits; they double as the set filter of CountPileCards' mask.
enum CardSet : int32_t {
  SetRedKings = 1,
  SetGreenKings = 2,
  SetBlueKings = 4,
  SetGoldenOfficers = 8,
  SetNone = 0x800,  // a card of no set
};

// ---- Records ------------------------------------------------------------------------------------
struct CardType {
  int32_t image = 0;      // sprite number or handle of the face (its back is the card-back image)
  int32_t copies = 0;     // copies in the deck, each with its own id
  int32_t Number = 0;     // 0 marks a joker; equal Numbers pair on the table
  int32_t kind = KindOther;
  int32_t set = SetNone;  // CardSet bits
  std::u16string Name;    // unique key of CardTypeMap
  int32_t Valence = 1;    // soldier points, pile sums
};

struct Mission {
  float factor = 1.0f;                   // mission multiplier (integer-valued)
  std::vector<const CardType*> cards;    // required cards; null where the name is no card type
};

struct Combination {
  std::vector<int32_t> members;  // image numbers of the member cards, in table order
  std::u16string name;           // translated key
  std::u16string hint;           // translated "hint " key
};

}  // namespace game
