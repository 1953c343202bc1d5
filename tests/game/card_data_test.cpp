/*
 * Feeds short XML texts and the committed card file to the card loader and checks the records,
 * ids, missions and combinations that come out. The results live in one global record read through
 * Cards(), so each case loads its own data before it looks. The card back is loaded before the
 * card types, and missions and combinations follow them because they refer to loaded types. The id
 * table keeps its largest size across loads, so its size is mostly checked against a lower bound.
 */
#include "game/card_data.h"

#include <gtest/gtest.h>

#include <map>

#include "card_fixture.h"

using namespace game;

namespace {

// Counts up before it is returned, so a start of 100 gives the first face 101 and each later face
// a new number.
int32_t g_nextImage = 0;
int32_t CountingFaces(const std::string&) { return ++g_nextImage; }

void LoadText(const char* xml) {
  LoadCardBack();
  LoadCardTypesFromText(xml, nullptr);
}

// Ids are handed out in file order from 1, one per copy: three takes 1 to 3, none takes no id, one
// takes 4 and king takes 5.
TEST(CardData, AttributesAndDefaults) {
  LoadText(R"(<Cards>
      <A Name="three" Count="3" Number="5" Type="Soldier" Set="BlueKings"/>
      <B Name="none" Count="0" Number="6"/>
      <C Name="one" Type="soldier" Set="Red" Valence="0"/>
      <D Name="king" Type="King" Set="GoldenOfficers" Number="2"/>
    </Cards>)");
  const CardData& data = Cards();
  ASSERT_EQ(data.CardTypes.size(), 4u);
  ASSERT_GE(data.CardIdTable.size(), 6u);  // hidden + 3 + 0 + 1 + 1 (never shrinks)
  EXPECT_EQ(data.CardIdTable[5], CardTypeByName(u"king"));
  EXPECT_EQ(CardTypeById(6), &HiddenCardType());
  const CardType* three = CardTypeByName(u"three");
  for (int id = 1; id <= 3; ++id) EXPECT_EQ(data.CardIdTable[id], three);
  EXPECT_EQ(three->copies, 3);
  EXPECT_EQ(three->kind, KindSoldier);
  EXPECT_EQ(three->set, SetBlueKings);
  EXPECT_EQ(three->Valence, 1);  // absent

  const CardType* none = CardTypeByName(u"none");
  ASSERT_NE(none, nullptr);      // listed, but without copies or ids
  EXPECT_EQ(none->copies, 0);

  const CardType* one = CardTypeByName(u"one");
  EXPECT_EQ(data.CardIdTable[4], one);
  EXPECT_EQ(one->copies, 1);     // Count absent: one copy
  EXPECT_EQ(one->Number, 0);     // Number absent: a joker
  EXPECT_EQ(one->kind, KindOther);  // texts compare case-sensitively
  EXPECT_EQ(one->set, SetNone);
  EXPECT_EQ(one->Valence, 0);
  EXPECT_EQ(CardTypeByName(u"king")->kind, KindKing);
  EXPECT_EQ(CardTypeByName(u"king")->set, SetGoldenOfficers);
}

// The first record has one copy and gets id 1, the second has two and gets 2 and 3. The name
// reaches just the second, while the first stays reachable by its id, so the records must not be
// merged.
TEST(CardData, RepeatedNameMapsToTheLaterTypeBothKeepIds) {
  LoadText(R"(<Cards><X Name="twin" Number="1"/><X Name="twin" Number="2" Count="2"/></Cards>)");
  const CardData& data = Cards();
  ASSERT_EQ(data.CardTypes.size(), 2u);
  EXPECT_EQ(CardTypeByName(u"twin")->Number, 2);
  EXPECT_EQ(CardTypeById(1)->Number, 1);
  EXPECT_EQ(CardTypeById(2)->Number, 2);
  EXPECT_EQ(CardTypeById(3)->Number, 2);
}

// Four copies fill ids 1 to 4, so 5 is the first id past them; 0 belongs to the hidden card
// itself.
TEST(CardData, IdsOutsideTheTableAreTheHiddenCard) {
  LoadText(R"(<Cards><X Name="a" Count="4" Number="1"/></Cards>)");
  const CardType* hidden = &HiddenCardType();
  EXPECT_EQ(CardTypeById(0), hidden);
  EXPECT_EQ(hidden->Number, -1);
  EXPECT_EQ(hidden->Name, u"?");
  EXPECT_EQ(hidden->image, 1);
  EXPECT_EQ(CardTypeById(-1), hidden);
  EXPECT_EQ(CardTypeById(-128), hidden);
  EXPECT_EQ(CardTypeById(5), hidden);
  EXPECT_EQ(CardTypeById(127), hidden);
  // A smaller reload keeps the table's size but no entry names a freed record.
  LoadText(R"(<Cards><X Name="b" Number="2"/></Cards>)");
  EXPECT_EQ(CardTypeById(1)->Name, u"b");
  for (int id = 2; id <= 4; ++id) EXPECT_EQ(CardTypeById(id), hidden);
}

TEST(CardData, OutsizedValuesAreBounded) {
  // Ids stop at 127 (one signed byte on the wire); a Valence is held to +-1000000, so sums over
  // a whole deck cannot overflow.
  LoadText(R"(<Cards><X Name="many" Count="1000" Valence="2147483647"/>
                <X Name="late" Number="3"/><X Name="low" Valence="-2147483648"/></Cards>)");
  const CardData& data = Cards();
  ASSERT_EQ(data.CardIdTable.size(), 128u);
  EXPECT_EQ(CardTypeById(127)->Name, u"many");
  // The card asks for 1000 copies, takes the 127 ids there are, and copies records what it got.
  // Nothing is left for late, which still has a record and a name.
  EXPECT_EQ(CardTypeByName(u"many")->copies, 127);
  EXPECT_EQ(CardTypeByName(u"late")->copies, 0);
  EXPECT_EQ(CardTypeByName(u"many")->Valence, 1000000);
  EXPECT_EQ(CardTypeByName(u"low")->Valence, -1000000);
}

// The loader is given the Image value with Cards/ in front. Its 70000 needs more than 16 bits and
// must come back whole, while a face of 0 is replaced by image 1, the card back.
TEST(CardData, FaceThatCannotLoadShowsTheCardBack) {
  LoadCardBack();
  LoadCardTypesFromText(R"(<Cards><X Name="a" Image="a.png"/><X Name="b" Image=""/></Cards>)",
                        [](const std::string& file) { return file == "Cards/a.png" ? 70000 : 0; });
  EXPECT_EQ(CardTypeByName(u"a")->image, 70000);
  EXPECT_EQ(CardTypeByName(u"b")->image, 1);  // never image 0, the logo
}

TEST(CardData, BrokenFileGivesNoCards) {
  LoadText("<Cards><X Name=\"a\"");
  EXPECT_TRUE(Cards().CardTypes.empty());
  LoadCardTypes("/nonexistent/Cards.xml", nullptr);
  EXPECT_TRUE(Cards().CardTypes.empty());
}

// Names are looked up among the types loaded just before. An unknown name keeps its place as a
// null pointer, so code that walks a mission's cards has to check for it; a mission without cards
// is kept too.
TEST(CardData, Missions) {
  LoadText(R"(<Cards><X Name="a" Number="1"/></Cards>)");
  LoadMissionsFromText(R"(<M><Mission Factor="3"><C Name="a"/><C Name="nope"/></Mission>
                          <Mission Factor="2.7"/></M>)");
  const auto& missions = Cards().Missions;
  ASSERT_EQ(missions.size(), 2u);
  EXPECT_EQ(missions[0].factor, 3.0f);
  ASSERT_EQ(missions[0].cards.size(), 2u);
  EXPECT_EQ(missions[0].cards[0], CardTypeByName(u"a"));
  EXPECT_EQ(missions[0].cards[1], nullptr);
  EXPECT_EQ(missions[1].factor, 2.0f);  // read as an integer
}

TEST(CommittedCards, DeckAndTutorialIds) {
  game_test::LoadCommittedCards();
  const CardData& data = Cards();
  EXPECT_EQ(data.CardTypes.size(), 39u);
  // Ids 1..50; the table never shrinks, so an earlier, larger load may leave hidden entries.
  ASSERT_GE(data.CardIdTable.size(), 51u);
  for (size_t id = 51; id < data.CardIdTable.size(); ++id)
    EXPECT_EQ(data.CardIdTable[id], &HiddenCardType()) << id;

  // Two jokers and four cards for each Number from 1 to 12 make 2 + 48 = 50, so none of these ids
  // is left to the hidden card, whose Number is -1.
  std::map<int32_t, int> perNumber;
  for (size_t id = 1; id <= 50; ++id) ++perNumber[CardTypeById(static_cast<int32_t>(id))->Number];
  EXPECT_EQ(perNumber[0], 2);
  for (int n = 1; n <= 12; ++n) EXPECT_EQ(perNumber[n], 4) << n;

  const std::pair<int32_t, const char16_t*> ids[] = {
      {9, u"3H"}, {16, u"4"}, {26, u"7K"}, {27, u"7"}, {47, u"12K"}, {49, u"xx"}, {50, u"xxx"}};
  for (auto [id, name] : ids) EXPECT_EQ(CardTypeById(id)->Name, name) << id;

  const char16_t* tutorialDeck[] = {
      u"12O", u"7O", u"9Oxx", u"2", u"11", u"xx", u"12H", u"10", u"10", u"3K", u"12xx",
      u"8H", u"8", u"xxx", u"6K", u"5K", u"6", u"5", u"1H", u"10O", u"4K", u"1",
      u"2O", u"10K", u"1K", u"12K", u"6O", u"11", u"2", u"7", u"2K", u"11H", u"4O",
      u"3H", u"4", u"8O", u"5", u"7K", u"1", u"4", u"6", u"9", u"3", u"11xx"};
  for (const char16_t* name : tutorialDeck) EXPECT_NE(CardTypeByName(name), nullptr);

  EXPECT_EQ(CardTypeByName(u"11xx")->Valence, 2);
  EXPECT_EQ(CardTypeByName(u"12xx")->Valence, 2);
  EXPECT_EQ(CardTypeByName(u"9Oxx")->kind, KindOfficer);
  EXPECT_EQ(CardTypeByName(u"8O")->set, SetGoldenOfficers);
  EXPECT_EQ(CardTypeByName(u"9K")->set, SetBlueKings);
}

// Members are image numbers, not ids, so each face needs a number of its own. Starting above 100
// keeps the faces apart from a fixed image such as the 12 of attack.
TEST(CommittedCards, CombinationsFindEveryMember) {
  g_nextImage = 100;
  LoadCardBack();
  LoadCardTypes(std::string(QUILL_SOURCE_DIR) + "/Resources/Cards/Cards.xml", CountingFaces);
  BuildCombinations();
  const CardData& data = Cards();
  ASSERT_EQ(data.Combinations.size(), 10u);
  const std::pair<const char16_t*, size_t> sizes[] = {
      {u"five heroes", 5}, {u"double star soldiers", 3}, {u"9th officer", 1}, {u"red kings", 3},
      {u"green kings", 3}, {u"blue kings", 3}, {u"golden officers", 3}, {u"attack", 1},
      {u"joker", 2}, {u"officer power", 9}};
  // The map leads from a key to an index into Combinations. The failure text narrows the key's
  // first three characters, so a key listed here needs at least three.
  for (auto [key, size] : sizes) {
    ASSERT_EQ(data.CombinationMap.count(key), 1u) << std::string(key, key + 3);
    EXPECT_EQ(data.Combinations[data.CombinationMap.at(key)].members.size(), size);
  }
  EXPECT_EQ(data.Combinations[data.CombinationMap.at(u"attack")].members[0], 12);
  const auto& red = data.Combinations[data.CombinationMap.at(u"red kings")].members;
  EXPECT_EQ(red[0], CardTypeByName(u"1K")->image);
  EXPECT_EQ(red[2], CardTypeByName(u"3K")->image);
  EXPECT_GT(red[0], 100);
}

}  // namespace
