// Language files, translation and the text helpers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/language.h"
#include "app/settings.h"
#include "platform/files.h"
#include "platform/utf.h"
#include "program_resources.h"
#include "script/script.h"

namespace {

using app::TranslateText;

const char kLanguage[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Language Name="Test">
  <Translate Name="hello" Parameters="[name]">Hello [name]</Translate>
  <Translate Name="two" Parameters=" [name] , [x]">[name] has [x], [name]!</Translate>
  <Translate Name="gap" Parameters="a,,b">a and b</Translate>
  <Translate Name="chain" Parameters="[a],[b]">[a] then [b]</Translate>
  <Translate Name="four" Parameters="[1],[2],[3],[4]">[1][2][3][4]</Translate>
  <Translate Name="plain">Plain [name]</Translate>
  <Translate Name="accent">the §gold§ coin</Translate>
  <Translate Name="twice">first</Translate>
  <Translate Name="twice">second</Translate>
  <Translate>no name</Translate>
  <Other Name="other">ignored</Other>
  <Translate Name="it">it's</Translate>
</Language>
)";

TEST(Translation, PlaceholdersAndEntries) {
  app::LoadLanguageText(kLanguage);
  struct Case { const char16_t* key; const char16_t* p1; const char16_t* p2; const char16_t* p3;
                const char16_t* expected; };
  const Case cases[] = {
      {u"hello", u"Ann", u"", u"", u"Hello Ann"},
      {u"two", u"Ann", u"3", u"", u"Ann has 3, Ann!"},         // names trimmed, every occurrence
      {u"gap", u"X", u"Y", u"", u"X Xnd b"},                   // only "a" is a placeholder
      {u"chain", u"x[b]", u"Y", u"", u"xY then Y"},            // p1 brought a name of p2 along
      {u"chain", u"[a]", u"", u"", u"[a] then "},              // a value is not searched again
      {u"four", u"1", u"2", u"3", u"123[4]"},                  // the fourth stays as written
      {u"plain", u"Ann", u"", u"", u"Plain [name]"},           // no placeholders: values ignored
      {u"accent", u"", u"", u"", u"the \x1Bgold\x1B coin"},
      {u"twice", u"", u"", u"", u"second"},                    // the later definition wins
      {u"", u"", u"", u"", u"no name"},
      {u"other", u"", u"", u"", u"other"},                     // not a Translate element
      {u"missing key", u"Ann", u"", u"", u"missing key"},      // shown as itself
      {u"Hello", u"Ann", u"", u"", u"Hello"},                  // keys are case-sensitive
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TranslateText(c.key, c.p1, c.p2, c.p3), c.expected)
        << platform::Utf16ToUtf8(c.key);
  }
  EXPECT_EQ(app::TranslateQuoted(u"it"), u"it\\'s");

  app::LoadLanguageText("<Language><Translate Name=\"hello\">broken");  // not well-formed
  EXPECT_EQ(TranslateText(u"hello"), u"hello");  // the table is empty afterwards
}

TEST(TextHelpers, FormatThousands) {
  struct Case { int64_t value; const char16_t* prefix; const char16_t* expected; };
  const Case cases[] = {
      {0, u"", u"0"},
      {999, u"", u"999"},
      {1000, u"", u"1\u00A0000"},
      {1234567, u"", u"1\u00A0234\u00A0567"},
      {123456, u"", u"123\u00A0456"},
      {-1234, u"", u"-1\u00A0234"},
      {-999, u"+", u"-999"},  // the prefix only for values that are not negative
      {50, u"+", u"+50"},
      {INT64_MAX, u"", u"9\u00A0223\u00A0372\u00A0036\u00A0854\u00A0775\u00A0807"},
      {INT64_MIN, u"", u"-9\u00A0223\u00A0372\u00A0036\u00A0854\u00A0775\u00A0808"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::FormatThousands(c.value, c.prefix), c.expected) << c.value;
  }
}

TEST(TextHelpers, ReplaceStringField) {
  struct Case { const char16_t* text; int32_t n; const char16_t* expected; };
  const Case cases[] = {
      {u"a\tb\tc", 1, u"X\tb\tc"}, {u"a\tb\tc", 2, u"a\tX\tc"}, {u"a\tb\tc", 3, u"a\tb\tX"},
      {u"a\tb\tc", 4, u"a\tb\tc"}, {u"a\tb\tc", 0, u"a\tb\tc"}, {u"\t\t", 2, u"\tX\t"},
      {u"", 1, u"X"},              {u"a\t", 2, u"a\tX"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::ReplaceStringField(c.text, c.n, u'\t', u"X"), c.expected)
        << platform::Utf16ToUtf8(c.text) << " field " << c.n;
  }
}

TEST(TextHelpers, QuotingForScriptLiterals) {
  EXPECT_EQ(app::EscapeQuotes(u"it's"), u"it\\'s");
  EXPECT_EQ(app::EscapeQuotes(u"a\\b"), u"a\\b");  // backslashes of our own texts stay
  EXPECT_EQ(app::EscapeUserText(u"it's a\\b"), u"it\\'s a\\\\b");
  EXPECT_EQ(app::IIf(2, 7, 9), 7);
  EXPECT_EQ(app::IIf(0, 7, 9), 9);

  // A typed name stays one literal with exactly that text: it never ends the literal early.
  for (const char16_t* name : {u"a\\', While(1, 0) //", u"\\", u"'", u"O'Neil", u"x\\\\'y"}) {
    const std::u16string source = u"'" + app::EscapeUserText(name) + u"'";
    script::Script* literal =
        script::CreateScript(-1, source, script::kResultString, nullptr);
    ASSERT_NE(literal, nullptr) << platform::Utf16ToUtf8(script::GetScriptError());
    EXPECT_EQ(script::RunScript(literal, nullptr, false, 0), name);
    script::FreeScript(literal);
  }
}

TEST(Languages, ListAndLoadTheShippedFiles) {
  app_test::ResourcesBesideTheProgram();
  app::ResetClientState();
  app::ClientState.Language = u"German";
  app::LoadLanguage(u"");
  ASSERT_EQ(app::ClientState.Languages.size(), 2u);
  EXPECT_EQ(app::ClientState.Languages[0].File, u"English.xml");
  EXPECT_EQ(app::ClientState.Languages[0].Name, u"English");  // no Name: the file name
  EXPECT_EQ(app::ClientState.Languages[1].File, u"German.xml");
  EXPECT_EQ(app::ClientState.Languages[1].Name, u"Deutsch");
  EXPECT_EQ(TranslateText(u"quit"), u"Beenden");
  EXPECT_TRUE(platform::GetWorkingFolder().ends_with("/Resources/Languages"));

  app::LoadLanguage(u"English.xml");
  EXPECT_EQ(TranslateText(u"quit"), u"Quit");
  const std::vector<std::u16string> english = app::TranslationKeys();
  app::LoadLanguage(u"German.xml");
  EXPECT_EQ(app::TranslationKeys(), english);  // both files define the same keys
  EXPECT_GT(english.size(), 150u);

  app::LoadLanguage(u"../Languages/English.xml");  // a settings value must stay in the folder
  EXPECT_TRUE(app::TranslationKeys().empty());
  app::LoadLanguage(u"Missing.xml");
  EXPECT_EQ(TranslateText(u"quit"), u"quit");
}

}  // namespace
