// The UTF codec and locale-free number text.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "platform/number_text.h"
#include "platform/utf.h"

using namespace platform;

// The count of U+FFFD is checked as well as its presence. C0 can never lead a sequence, so C0 AF
// costs two, while E0 80 AF has a proper three-byte lead and the whole bad form costs one.
TEST(Utf, MalformedBytesBecomeReplacementAndDecodingGoesOn) {
  struct Case { std::string in; std::u16string out; };
  const Case cases[] = {
      {"a\x80z", u"a\uFFFDz"},                  // stray continuation byte
      {"\xC3", u"\uFFFD"},                      // truncated at the end
      {"\xC3(", u"\uFFFD("},                    // truncated, next byte kept
      {"\xC0\xAF", u"\uFFFD\uFFFD"},            // overlong lead is refused
      {"\xE0\x80\xAF", u"\uFFFD"},              // overlong three-byte form
      {"\xED\xA0\x80", u"\uFFFD"},              // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD"},          // above U+10FFFF
      {"M\xC3\xBCnzen", u"M\u00FCnzen"},
      {"\xF0\x9F\x82\xA1", u"\U0001F0A1"},      // needs a surrogate pair
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToUtf16(c.in), c.out) << c.in;
}

TEST(Utf, Utf16RoundTripAndLoneSurrogates) {
  std::u16string text = u"\u00E4\u20AC\U0001F0A1x";
  EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800)) + u"a"), "\xEF\xBF\xBD" "a");
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
}

TEST(NumberText, IntegerPrefixes) {
  struct Case { std::string in; int32_t out; };
  const Case cases[] = {
      {"  42", 42},   {"\t-$FF", -255}, {"%101", 5},  {"12abc", 12}, {"1.9", 1},
      {"0x1F", 0},    {"$-1", 0},       {"", 0},      {"+7", 7},     {"$1f", 31},
      {"-", 0},       {"%2", 0},        {"- 5", 0},
      {"4294967297", 1},                // wraps to the low 32 bits
      {"99999999999999999999999", -159383553},   // long runs wrap, never trap
  };
  // The 23 nines are 10^23 - 1, whose low 32 bits are 4135583743, or -159383553 as a signed value.
  // Clamping at any limit would give a different number.
  for (const Case& c : cases) {
    EXPECT_EQ(TextToInt(c.in), c.out) << c.in;
    // The inputs are plain ASCII, so the UTF-16 overload sees the same characters and must give
    // the same result.
    EXPECT_EQ(TextToInt(Utf8ToUtf16(c.in)), c.out) << c.in;
  }
  EXPECT_EQ(TextToInt64("4294967297"), 4294967297LL);
}

TEST(NumberText, FloatPrefixesIgnoreTheLocale) {
  // A desktop locale with a decimal comma must change nothing.
  const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  struct Case { std::string in; float out; };
  const Case cases[] = {
      {"2.5", 2.5f}, {"3", 3.0f},  {"1e3", 1000.0f}, {"abc", 0.0f}, {" -0.5x", -0.5f},
      {"+.25", 0.25f}, {"5.", 5.0f}, {"2e", 2.0f},   {"2,5", 2.0f},  {"inf", 0.0f},
      {"nan", 0.0f},  {"0x10", 0.0f}, {".", 0.0f},
  };
  // With a comma locale active, 2,5 must still stop at the comma and give 2. The inf, nan and 0x10
  // rows are forms that strtof would accept and that must read as 0 here.
  for (const Case& c : cases) {
    EXPECT_EQ(TextToFloat(c.in), c.out) << c.in;
    EXPECT_EQ(TextToFloat(Utf8ToUtf16(c.in)), c.out) << c.in;
  }
  // 1e39 fits a double but not a float, whose largest value is about 3.4e38, so it becomes
  // infinite. -1e999 and 1e-999 are beyond even a double's range.
  EXPECT_EQ(TextToFloat("1e39"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(TextToFloat("-1e999"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(TextToFloat("1e-999"), 0.0f);
  // setlocale returns null and changes nothing when the locale is not installed, so only a
  // non-null result leaves something to undo.
  if (previous) std::setlocale(LC_NUMERIC, "C");
}

TEST(NumberText, FloatAndIntegerText) {
  struct Case { float in; std::u16string out; };
  const Case cases[] = {
      {1.5f, u"1.5"},     {2.0f, u"2"},      {100.0f, u"100"}, {-2.75f, u"-2.75"},
      {0.1f, u"0.1000000015"}, {-0.0f, u"0"}, {1e-12f, u"0"},
      {std::numeric_limits<float>::infinity(), u"+Infinity"},
      {-std::numeric_limits<float>::infinity(), u"-Infinity"},
      {std::numeric_limits<float>::quiet_NaN(), u"NaN"},
  };
  // At most ten decimals are written and trailing zeros go, so 1e-12 shrinks to 0, and negative
  // zero loses its sign.
  for (const Case& c : cases) EXPECT_EQ(FloatToText(c.in), c.out) << c.in;
  EXPECT_EQ(IntToText(-2147483648LL), u"-2147483648");
  // Here the number of decimals is fixed, so the trailing zero stays.
  EXPECT_EQ(FixedToUtf8(2.5, 2), "2.50");
}
