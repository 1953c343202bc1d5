// Card data: card types, the card id table, missions and combinations, loaded from
// "Cards/Cards.xml" and "Cards/Missions.xml" under the resource folder. Read-only once loaded.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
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

// ---- The card data (one global; rebuilt by LoadCardData) ---------------------------------------
struct CardData {
  std::vector<std::unique_ptr<CardType>> CardTypes;      // file order
  std::map<std::u16string, CardType*> CardTypeMap;       // Name -> the last type of that Name
  std::vector<const CardType*> CardIdTable;              // id -> type; 0 the hidden card
  std::vector<Mission> Missions;
  std::vector<Combination> Combinations;                 // table order
  std::map<std::u16string, size_t> CombinationMap;       // English key -> index in Combinations
};

// ---- Loading (resource loader order: LoadCardBack, LoadCardTypes, LoadMissions, BuildCombinations) --
using FaceLoader = int32_t (*)(const std::string& file);  // "Cards/" + Image -> sprite, 0 failed
                                                          // (the type then shows the card back)

int32_t LoadCardFace(const std::string& file);  // the default: a sprite with the card back's
                                                // texture as its back
void LoadCardBack();                            // hidden card type, back of image 1, id 0
void LoadCardTypes(const std::string& path, FaceLoader loadFace = LoadCardFace);
void LoadCardTypesFromText(std::string_view xml, FaceLoader loadFace);
void LoadMissions(const std::string& path);
void LoadMissionsFromText(std::string_view xml);
void BuildCombinations();                       // the fixed table, names translated now
void LoadCardData();                            // all of the above from "Cards/" in the working
                                                // folder

CardData& Cards();                          // the global card data (made on first use)
const CardType& HiddenCardType();           // Number -1, Name "?", image 1 (the card back)
const CardType* CardTypeById(int32_t id);   // never null: an id that is negative or past the
                                            // table (ids come from the server) is the hidden card
const CardType* CardTypeByName(std::u16string_view name);  // null when absent

}  // namespace game
