/*
 * Runs script expressions and compares what the built-ins return with tables of expected type and
 * text. Tables of plain results go to CheckValues; tables that also name a variable and its value
 * after the run go to CheckEffects, which exposes the order in which arguments are evaluated. The
 * clock test calls Eval directly instead. The locale test and the clock test change state of the
 * whole process, so they set it back in their last lines.
 */
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/clock.h"
#include "tests/script/builtins_fixture.h"

namespace script_test {
namespace {

constexpr ValueType I = ValueType::Integer;
constexpr ValueType F = ValueType::Float;
constexpr ValueType S = ValueType::String;

// Integer() of a float rounds halves to the even neighbour: 2.5 gives 2, 3.5 gives 4, but
// 2.5000002 gives 3. A value outside 32 bits and NaN both give -2147483648.
TEST_F(BuiltinsTest, Conversions) {
  // Integer() of a text skips leading blanks, takes a sign and an optional $ or % prefix, and
  // stops at the first character that does not fit, so '12abc' is 12 and '- 5' is 0. Floats are
  // single precision: 16777217 is 2^24 + 1 and has no exact float, hence 16777216.
  const ValueRow rows[] = {
      {"Integer(7)", I, "7"},
      {"Integer(2.5)", I, "2"},
      {"Integer(3.5)", I, "4"},
      {"Integer(-0.5)", I, "0"},
      {"Integer(-2.5)", I, "-2"},
      {"Integer(2.5000002)", I, "3"},
      {"Integer(3000000000.0)", I, "-2147483648"},
      {"Integer(0.0 / 0)", I, "-2147483648"},
      {"Integer('$FF')", I, "255"},
      {"Integer('$ff')", I, "255"},
      {"Integer('-$FF')", I, "-255"},
      {"Integer('%101')", I, "5"},
      {"Integer('-12')", I, "-12"},
      {"Integer(' \t-12')", I, "-12"},
      {"Integer('+7')", I, "7"},
      {"Integer('- 5')", I, "0"},
      {"Integer('12abc')", I, "12"},
      {"Integer('1.9')", I, "1"},
      {"Integer('0x1F')", I, "0"},
      {"Integer('$-1')", I, "0"},
      {"Integer('')", I, "0"},
      {"Integer('4294967297')", I, "1"},                 // beyond 32 bits: the low bits
      {"Integer('99999999999999999999')", I, "1661992959"},   // beyond 64 bits too
      {"Integer('$123456789ABCDEF0')", I, "-1698898192"},
      {"Float(3)", F, "3"},
      {"Float(16777217)", F, "16777216"},
      {"Float('2.5')", F, "2.5"},
      {"Float('0.5')", F, "0.5"},
      {"Float(' 2.5x')", F, "2.5"},
      {"Float('-1e3')", F, "-1000"},
      {"Float('2.5e-1')", F, "0.25"},
      {"Float('abc')", F, "0"},
      {"Float('0,5')", F, "0"},
      {"Float('NAN')", F, "NaN"},
      {"Float('+infinity')", F, "+Infinity"},
      {"Float('-Infinity')", F, "-Infinity"},
      {"Float('1e400')", F, "+Infinity"},
      {"Float('1e-400')", F, "0"},
      {"String(3)", S, "3"},
      {"String(imin)", S, "-2147483648"},
      {"String('a')", S, "a"},
      // Floats as text: ten decimals, trailing zeros and a bare point removed.
      {"String(0.25)", S, "0.25"},
      {"String(0.1)", S, "0.1000000015"},
      {"String(1.0 / 3)", S, "0.3333333433"},
      {"String(-2.75)", S, "-2.75"},
      {"String(100.0)", S, "100"},
      {"String(Float('1e20'))", S, "100000002004087734272"},
      {"String(-0.0)", S, "0"},
      {"String(0.0 * -1)", S, "0"},
      {"String(0.00000000004)", S, "0"},
      {"String(0.00000000006)", S, "0.0000000001"},
      {"String(1.0 / 0)", S, "+Infinity"},
      {"String(-1.0 / 0)", S, "-Infinity"},
      {"String(0.0 / 0)", S, "NaN"},
  };
  CheckValues(rows);
}

// A German desktop writes "0,5": numbers in scripts must not follow the C locale. The locale is
// compiled from the system's sources into a temporary folder when it is not installed.
TEST_F(BuiltinsTest, NumbersIgnoreTheDesktopLocale) {
  // The process id keeps test runs that happen at the same time out of each other's folder.
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) /
      ("quill_builtins_locale_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  // The quotes keep a temporary path with blanks in one piece for the shell.
  const std::string command = "localedef -i de_DE -f UTF-8 '" + (folder / "de_DE.UTF-8").string() +
                              "' > /dev/null 2>&1";
  // setlocale returns null when the locale cannot be loaded, and then leaves the current one in
  // force.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "no German locale can be made";
    // The C library looks LOCPATH up while it loads a locale, so it must be set before the second
    // attempt.
    setenv("LOCPATH", folder.c_str(), 1);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "the German locale does not load";
  }
  // Without a comma as decimal point in force the rows below would pass even for code that follows
  // the locale.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  // Under this locale strtof would read '0.5' as 0 and '1,5' as 1.5; the rows demand 0.5 and 1.
  const ValueRow rows[] = {
      {"Float('0.5')", ValueType::Float, "0.5"},
      {"String(0.5)", ValueType::String, "0.5"},
      {"0.25 + 0.25", ValueType::Float, "0.5"},
      {"Float('1,5')", ValueType::Float, "1"},
      {"List(2.5)", ValueType::String, "[2.5]"},
  };
  CheckValues(rows);
  // "C" is the locale a program starts with, so later tests find the usual decimal point again.
  std::setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
  // The overload with an error code does not throw, so a folder that cannot be removed does not
  // fail the test.
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

// Abs(imin) stays negative because +2147483648 does not fit 32 bits. Abs(-16777217) shows that
// integers do not pass through a float, which would lose the final 7.
TEST_F(BuiltinsTest, Mathematics) {
  // Blend scales its factor to a weight of 0 to 255 per colour channel: 0.25 * 255 = 63.75 rounds
  // to 64, which leaves 191 ($BF) of the red and adds 64 ($40) of the blue.
  const ValueRow rows[] = {
      {"Sin(0)", F, "0"},
      {"Cos(0)", F, "1"},
      {"Sin(1.5707964)", F, "1"},
      {"Tan(0.5)", F, "0.5463024974"},
      {"Abs(-7)", I, "7"},
      {"Abs(-2.5)", F, "2.5"},
      {"Abs(imin)", I, "-2147483648"},
      {"Abs(-16777217)", I, "16777217"},
      {"Sign(-7)", I, "-1"},
      {"Sign(0)", I, "0"},
      {"Sign(12)", I, "1"},
      {"Sign(-2.5)", F, "-1"},
      {"Sign(0.0)", F, "0"},
      {"Max(3, 9, -1)", I, "9"},
      {"Max(7)", I, "7"},
      {"Max(imin)", I, "-2147483648"},
      {"Min(4)", I, "4"},
      {"Min(5, -3, 2)", I, "-3"},
      {"Min(2147483647, 2147483647)", I, "2147483647"},
      {"Limit(0.5, 0.0, 1.0)", F, "0.5"},
      {"Limit(-3, 0, 10)", I, "0"},
      {"Limit(12, 0, 10)", I, "10"},
      {"Limit(10, 0, 10)", I, "10"},
      {"Limit(5, 10, 0)", I, "10"},     // crossed bounds: the lower one wins
      {"Limit(-5, 10, 0)", I, "10"},
      {"Limit(20, 10, 0)", I, "10"},
      {"Limit(5.0, 10.0, 0.0)", F, "10"},
      {"Limit(0.0 / 0, 0.0, 1.0)", F, "1"},
      {"Blend($FF0000, $0000FF, 0.25)", I, "12517440"},   // $BF0040
      {"Blend($000000, $FFFFFF, 0.5)", I, "8421504"},     // $808080: weight 127.5 rounds to 128
      {"Blend($123456, $654321, 0.0)", I, "1193046"},     // a
      {"Blend($123456, $654321, 1.0)", I, "6636321"},     // b
      {"Blend(0, $FFFFFF, 2.0)", I, "16711422"},          // weight 510: its low byte, 254
      {"Blend($FF123456, $FF654321, 1.0)", I, "6636321"}, // bits above the colour are dropped
  };
  CheckValues(rows);
}

// In the Blend row x must already be 255 when the first argument is read; the weight 0 then
// returns that first colour. Limit runs from left to right: its value 1 is raised to the lower
// bound 2, and the last assignment leaves x at 3.
TEST_F(BuiltinsTest, BlendEvaluatesItsFactorFirst) {
  const EffectRow rows[] = {
      {"Blend(x, 0, Float(x = 255) * 0.0)", "255", u"x", "255"},
      {"Limit(x = 1, x = 2, x = 3)", "2", u"x", "3"},
  };
  CheckEffects(rows);
}

// The clock counts in 64 bits and Time() returns a signed 32-bit integer: 2^32 + 5 reads as 5, and
// $FFFFFFFF as -1.
TEST_F(BuiltinsTest, TimeIsTheProgramClocksLow32Bits) {
  platform::SetTestClock(1234);
  EXPECT_EQ(Eval("Time()").text, u"1234");
  platform::SetTestClock((uint64_t(1) << 32) + 5);
  EXPECT_EQ(Eval("Time()").text, u"5");
  platform::SetTestClock(uint64_t(0xFFFFFFFF));
  EXPECT_EQ(Eval("Time()").text, u"-1");
  // The test clock would otherwise stay in force for the tests that follow.
  platform::UseRealClock();
}

// Positions count from 1. A start below 1 is moved to 1 without shortening the count, so
// Part('abcdef', -5, 2) is "ab"; start and count at the integer maximum must not overflow when
// added.
TEST_F(BuiltinsTest, Texts) {
  // Space repeats just the first character of its text. StringField cuts at the leftmost
  // separator, so 'x:::y' splits into "x" and ":y", and an empty separator makes the whole text
  // field 1.
  const ValueRow rows[] = {
      {"Length('')", I, "0"},
      {"Length('abc')", I, "3"},
      {"Length('a\\nb')", I, "3"},
      {"Part('abcdef', 3)", S, "cdef"},
      {"Part('abcdef', 0)", S, "abcdef"},
      {"Part('abcdef', 6)", S, "f"},
      {"Part('abcdef', 7)", S, ""},
      {"Part('abcdef', 2, 3)", S, "bcd"},
      {"Part('abcdef', -5, 2)", S, "ab"},
      {"Part('abcdef', 5, 99)", S, "ef"},
      {"Part('abcdef', 2, 0)", S, ""},
      {"Part('abcdef', 2, -1)", S, ""},
      {"Part('abc', 5, 2)", S, ""},
      {"Part('abc', 2147483647, 2147483647)", S, ""},
      {"Space(3, '-')", S, "---"},
      {"Space(2, 'ab')", S, "aa"},
      {"Space(0, 'x')", S, ""},
      {"Space(-2, 'x')", S, ""},
      {"Space(2, '')", S, ""},
      {"StringField('a,b,,c', 1, ',')", S, "a"},
      {"StringField('a,b,,c', 3, ',')", S, ""},
      {"StringField('a,b,,c', 4, ',')", S, "c"},
      {"StringField('a,b,,c', 5, ',')", S, ""},
      {"StringField('a,b,,c', 0, ',')", S, ""},
      {"StringField('x::y', 2, '::')", S, "y"},
      {"StringField('x:::y', 2, '::')", S, ":y"},
      {"StringField(',b', 2, ',')", S, "b"},
      {"StringField('abc', 1, '')", S, "abc"},
      {"StringField('abc', 2, '')", S, ""},
      {"StringField('abc', 1, ';')", S, "abc"},
  };
  CheckValues(rows);
}

// In the first row x = 3 (count) runs first, then x = 2 (start), then x = 123456 (text), which
// gives "234" and leaves x at 123456. Evaluation from the left would leave x at 3.
TEST_F(BuiltinsTest, TextBuiltinsEvaluateFromTheLastArgument) {
  const EffectRow rows[] = {
      {"Part(String(x = 123456), x = 2, x = 3)", "234", u"x", "123456"},
      {"Part(String(x = 9876), x = 2)", "876", u"x", "9876"},
      {"Space(x = 2, String(x = 3))", "33", u"x", "2"},
      {"StringField('a,b,c', x = 2, If(x = 3, ',', ''))", "b", u"x", "2"},
      {"Take(List(x = 1, x = 2), x = 1)", "1", u"x", "1"},
  };
  CheckEffects(rows);
}

// A list is itself a text, so lists can be nested, cut with Part and joined with +. Count and Take
// look at the outer level: the separators of an inner list do not count as items.
TEST_F(BuiltinsTest, Lists) {
  // An index below 1 or past the last item gives the empty text, as does a text that is no list.
  // In the row with Part, the three characters kept are the opening mark, "a" and the separator:
  // item 1 is still closed by its separator, item 2 is gone.
  const ValueRow rows[] = {
      {"List()", S, "[]"},
      {"List('a', 'b')", S, "[a|b]"},
      {"List(1, 2.5, 'x')", S, "[1|2.5|x]"},
      {"List(0.1, -0.0)", S, "[0.1000000015|0]"},
      {"List(List('a'), 'b')", S, "[[a]|b]"},
      {"List('', '')", S, "[|]"},
      {"Count(List())", I, "0"},
      {"Count(List(''))", I, "0"},   // one empty item reads as the empty list
      {"Count(List('a'))", I, "1"},
      {"Count(List('a', 'b', 'c'))", I, "3"},
      {"Count(List('a', List('x', 'y'), 'c'))", I, "3"},
      {"Count(List(List(), List(List('p', 'q'), 'r')))", I, "2"},
      {"Count(List('', 'x'))", I, "2"},
      {"Count(List('x', ''))", I, "2"},
      {"Count('plain')", I, "0"},
      {"Count('')", I, "0"},
      {"Take(List('ab', 'cd'), 1)", S, "ab"},
      {"Take(List('ab', 'cd'), 2)", S, "cd"},
      {"Take(List('ab', 'cd'), 3)", S, ""},
      {"Take(List('ab'), 0)", S, ""},
      {"Take(List('ab'), -1)", S, ""},
      {"Take(List('ab', 'cd'), 2147483647)", S, ""},
      {"Take(List('a', List('x', 'y')), 2)", S, "[x|y]"},
      {"Take(List('a', List('x', 'y')), 3)", S, ""},
      {"Take(List(List('x', List('p')), 'b'), 1)", S, "[x|[p]]"},
      {"Take(Take(List('a', List('x', 'y')), 2), 2)", S, "y"},
      {"Take(List('', 'x'), 1)", S, ""},
      {"Take(List('', 'x'), 2)", S, "x"},
      {"Take(List(), 1)", S, ""},
      {"Take('plain', 1)", S, ""},
      {"Take(Part(List('a', 'b'), 1, 3), 2)", S, ""},   // the end never comes
      {"Take(Part(List('a', 'b'), 1, 3), 1)", S, "a"},
      {"Take(List('a') + List('b'), 2)", S, "b"},        // two lists side by side
  };
  CheckValues(rows);
}

}  // namespace
}  // namespace script_test
