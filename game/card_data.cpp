/*
 * Turns the card and mission XML into one global CardData and answers lookups by id or by name.
 * The card back comes first as id 0, then the card types, whose copies take the ids from 1
 * upwards. Missions and combinations come last because they resolve card names through
 * CardTypeMap. Missions keep raw pointers to CardType records and combinations keep copied image
 * numbers, so both must be rebuilt after the card types are loaded again.
 */
#include "game/card_data.h"

#include <algorithm>

#include "app/language.h"
#include "gui/sprite.h"
#include "platform/number_text.h"
#include "platform/utf.h"
#include "platform/xml.h"

namespace game {

namespace {

constexpr int32_t kCardBackImage = 1;
constexpr int32_t kAttackImage = 12;

// The hidden type is one static object whose address never changes. LoadCardBack overwrites it in
// place, so table entries that point to it stay valid.
CardType& MutableHiddenCardType() {
  static CardType hidden;
  return hidden;
}

struct NamedValue {
  std::string_view text;
  int32_t value;
};

// Compared exactly, case-sensitively, in this order.
constexpr NamedValue kKinds[] = {
    {"Soldier", KindSoldier}, {"King", KindKing}, {"Officer", KindOfficer}, {"Hero", KindHero}};
constexpr NamedValue kSets[] = {{"RedKings", SetRedKings},
                                {"GreenKings", SetGreenKings},
                                {"BlueKings", SetBlueKings},
                                {"GoldenOfficers", SetGoldenOfficers}};

// Returns the value of the first matching row; text that is missing or unknown gives the fallback.
template <size_t N>
int32_t Lookup(const NamedValue (&table)[N], std::string_view text, int32_t otherwise) {
  for (const NamedValue& row : table)
    if (row.text == text) return row.value;
  return otherwise;
}

// Ids are one signed byte on the wire; copies past the last such id get none.
constexpr int32_t kLastCardId = 127;
// Far beyond any real card; keeps every Valence sum over a whole deck inside 32 bits.
constexpr int32_t kValenceLimit = 1000000;

// Gives the type the next id, growing the table to hold it; false when the ids are used up.
bool AddId(CardData& data, int32_t& counter, const CardType* type) {
  // counter holds the last id given out. It starts at 0, which belongs to the hidden card, so the
  // first copy gets id 1 and the last possible one 127.
  if (counter >= kLastCardId) return false;
  ++counter;
  // An id needs a table of id + 1 entries: with only entry 0 present, id 1 grows the table to two.
  // New entries start as the hidden card, so none is null.
  if (data.CardIdTable.size() < static_cast<size_t>(counter) + 1)
    data.CardIdTable.resize(static_cast<size_t>(counter) + 1, &HiddenCardType());
  data.CardIdTable[static_cast<size_t>(counter)] = type;
  return true;
}

// Clearing CardTypes frees the old records while CardIdTable still points to them. The loop
// overwrites the ids it hands out and the last step resets the rest, so no id other than 0 may be
// looked up until this returns, not even by loadFace.
void ReadCardTypes(const platform::XmlDocument* document, FaceLoader loadFace) {
  CardData& data = Cards();
  data.CardTypes.clear();
  data.CardTypeMap.clear();
  if (data.CardIdTable.empty()) data.CardIdTable.push_back(&HiddenCardType());
  int32_t counter = 0;
  const platform::XmlNode* root = platform::XmlDocumentElement(document);
  for (const platform::XmlNode* e = platform::XmlFirstChildElement(root); e;
       e = platform::XmlNextSiblingElement(e)) {
    data.CardTypes.push_back(std::make_unique<CardType>());
    CardType& type = *data.CardTypes.back();
    type.Name = platform::Utf8ToUtf16(platform::XmlAttribute(e, "Name"));
    // With a duplicate Name the later record wins the map entry, but both records stay in
    // CardTypes and keep their own ids.
    data.CardTypeMap[type.Name] = &type;

    std::string_view count = platform::XmlAttribute(e, "Count");
    // A missing Count means one copy, while zero or less gives the type no id. Counts of 3 and
    // then 2 yield ids 1 to 3 and 4 to 5. type.copies counts only ids really obtained: with 126
    // already used, a Count of 3 ends as one copy.
    const int32_t copies = count.empty() ? 1 : platform::TextToInt(count);
    while (type.copies < copies && AddId(data, counter, &type)) ++type.copies;
    type.Number = platform::TextToInt(platform::XmlAttribute(e, "Number"));
    type.kind = Lookup(kKinds, platform::XmlAttribute(e, "Type"), KindOther);
    type.set = Lookup(kSets, platform::XmlAttribute(e, "Set"), SetNone);
    std::string_view valence = platform::XmlAttribute(e, "Valence");
    // A missing Valence counts as 1, not 0. With at most 127 ids, the limit keeps a full deck's
    // sum within 127,000,000 either way.
    type.Valence = valence.empty()
                       ? 1
                       : std::clamp(platform::TextToInt(valence), -kValenceLimit, kValenceLimit);
    std::string_view image = platform::XmlAttribute(e, "Image");
    const int32_t face = loadFace ? loadFace("Cards/" + std::string(image)) : 0;
    // A face that cannot load shows the card back: 0 would be image 0, the maker's logo, and
    // drawing a card resizes and turns its sprite.
    type.image = face ? face : kCardBackImage;
  }
  // Entries past the last id would name freed records of an earlier load.
  for (size_t id = static_cast<size_t>(counter) + 1; id < data.CardIdTable.size(); ++id)
    data.CardIdTable[id] = &HiddenCardType();
}

// Card types must be loaded first. A name that matches none is stored as null, so the list keeps
// one entry per XML child and its users must check for null.
void ReadMissions(const platform::XmlDocument* document) {
  CardData& data = Cards();
  data.Missions.clear();
  const platform::XmlNode* root = platform::XmlDocumentElement(document);
  for (const platform::XmlNode* e = platform::XmlFirstChildElement(root); e;
       e = platform::XmlNextSiblingElement(e)) {
    Mission mission;
    mission.factor = static_cast<float>(platform::TextToInt(platform::XmlAttribute(e, "Factor")));
    for (const platform::XmlNode* c = platform::XmlFirstChildElement(e); c;
         c = platform::XmlNextSiblingElement(c))
      mission.cards.push_back(CardTypeByName(platform::Utf8ToUtf16(platform::XmlAttribute(c, "Name"))));
    data.Missions.push_back(std::move(mission));
  }
}

// The member lists only refer to their arrays. Those live as long as the table they initialise,
// which is why kRows is static.
struct CombinationRow {
  const char16_t* key;
  const char16_t* hint;
  std::initializer_list<const char16_t*> members;
};

}  // namespace

CardData& Cards() {
  static CardData data;
  return data;
}

const CardType& HiddenCardType() { return MutableHiddenCardType(); }

const CardType* CardTypeById(int32_t id) {
  const CardData& data = Cards();
  // The sign is tested before the cast, since a negative id would turn into a huge unsigned index.
  if (id < 0 || static_cast<size_t>(id) >= data.CardIdTable.size() || !data.CardIdTable[id])
    return &HiddenCardType();
  return data.CardIdTable[static_cast<size_t>(id)];
}

// The pointer is valid only until card types are loaded again, which frees the records.
const CardType* CardTypeByName(std::u16string_view name) {
  const CardData& data = Cards();
  auto it = data.CardTypeMap.find(std::u16string(name));
  return it == data.CardTypeMap.end() ? nullptr : it->second;
}

int32_t LoadCardFace(const std::string& file) {
  gui::SpriteId sprite = gui::LoadSprite(-1, file, 0);
  if (sprite) gui::SetSpriteBackTexture(sprite, kCardBackImage);
  return sprite;
}

// Entry 0 is written even when the table already exists, and the other ids are left alone, so this
// can run before or after the card types are read.
void LoadCardBack() {
  CardType& hidden = MutableHiddenCardType();
  hidden = CardType{};
  hidden.image = kCardBackImage;
  hidden.copies = 0;
  hidden.Number = -1;
  hidden.kind = KindOther;
  hidden.set = SetNone;
  hidden.Name.assign(1, u'?');
  hidden.Valence = 0;
  gui::SetSpriteBackTexture(kCardBackImage, kCardBackImage);
  CardData& data = Cards();
  if (data.CardIdTable.empty()) data.CardIdTable.push_back(&hidden);
  data.CardIdTable[0] = &hidden;
}

void LoadCardTypes(const std::string& path, FaceLoader loadFace) {
  platform::XmlParseResult parsed = platform::ParseXmlFile(path);
  ReadCardTypes(parsed.document.get(), loadFace);  // a broken file reads as an empty tree
}

void LoadCardTypesFromText(std::string_view xml, FaceLoader loadFace) {
  platform::XmlParseResult parsed = platform::ParseXmlMemory(xml);
  ReadCardTypes(parsed.document.get(), loadFace);
}

void LoadMissions(const std::string& path) {
  platform::XmlParseResult parsed = platform::ParseXmlFile(path);
  ReadMissions(parsed.document.get());
}

void LoadMissionsFromText(std::string_view xml) {
  platform::XmlParseResult parsed = platform::ParseXmlMemory(xml);
  ReadMissions(parsed.document.get());
}

// Names and hints are translated here and stored, so a change of language shows only after another
// call.
void BuildCombinations() {
  static const CombinationRow kRows[] = {
      {u"five heroes", u"hint five heroes", {u"1H", u"3H", u"8H", u"11H", u"12H"}},
      {u"double star soldiers", u"hint double star soldiers", {u"9Oxx", u"11xx", u"12xx"}},
      {u"9th officer", u"hint 9th officer", {u"9Oxx"}},
      {u"red kings", u"hint red kings", {u"1K", u"2K", u"3K"}},
      {u"green kings", u"hint green kings", {u"4K", u"5K", u"7K"}},
      {u"blue kings", u"hint blue kings", {u"6K", u"9K", u"10K"}},
      {u"golden officers", u"hint golden officers", {u"2O", u"4O", u"8O"}},
      {u"attack", u"hint attack", {}},  // one member: the attack image, not a card type
      {u"joker", u"hint joker", {u"xx", u"xxx"}},
      {u"officer power", u"hint officer power",
       {u"2O", u"4O", u"5O", u"6O", u"7O", u"8O", u"9Oxx", u"10O", u"12O"}},
  };
  CardData& data = Cards();
  data.Combinations.clear();
  data.CombinationMap.clear();
  for (const CombinationRow& row : kRows) {
    Combination combination;
    combination.name = app::TranslateText(row.key);
    combination.hint = app::TranslateText(row.hint);
    if (row.members.size() == 0) combination.members.push_back(kAttackImage);
    // Cards.xml defines every member; a missing one is skipped rather than shown as a blank.
    for (const char16_t* member : row.members)
      if (const CardType* type = CardTypeByName(member)) combination.members.push_back(type->image);
    // The size before the push is the index of the row about to be added, 0 for the first. The key
    // is the untranslated text, so lookups don't depend on the language.
    data.CombinationMap[row.key] = data.Combinations.size();
    data.Combinations.push_back(std::move(combination));
  }
}

void LoadCardData() {
  LoadCardBack();
  LoadCardTypes("Cards/Cards.xml");
  LoadMissions("Cards/Missions.xml");
  BuildCombinations();
}

}  // namespace game
