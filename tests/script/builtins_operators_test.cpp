#include "tests/script/builtins_fixture.h"

namespace script_test {
namespace {

constexpr ValueType I = ValueType::Integer;
constexpr ValueType F = ValueType::Float;
constexpr ValueType S = ValueType::String;

TEST_F(BuiltinsTest, Arithmetic) {
  const ValueRow rows[] = {
      // Mixed operands give a float, whichever side the float is on.
      {"1 + 2", I, "3"},
      {"1 + 2.5", F, "3.5"},
      {"2.5 + 1", F, "3.5"},
      {"'ab' + 'cd'", S, "abcd"},
      {"0.1 + 0.2", F, "0.3000000119"},
      // Wrap-around, never signed overflow.
      {"2147483647 + 1", I, "-2147483648"},
      {"imin - 1", I, "2147483647"},
      {"65536 * 65536", I, "0"},
      {"-65536 * 32769", I, "2147418112"},
      {"-imin", I, "-2147483648"},
      {"-(x + 5)", I, "-5"},
      {"-(f + 2.5)", F, "-2.5"},
      // Division and remainder truncate toward zero; the sign of a remainder is a's.
      {"7 / 2", I, "3"},
      {"-7 / 2", I, "-3"},
      {"7 / -2", I, "-3"},
      {"Mod(7, 3)", I, "1"},
      {"Mod(-7, 3)", I, "-1"},
      {"Mod(7, -3)", I, "1"},
      // The integer rows that must not stop the program.
      {"7 / 0", I, "0"},
      {"imin / -1", I, "-2147483648"},
      {"Mod(7, 0)", I, "0"},
      {"Mod(imin, -1)", I, "0"},
      {"Mod(imin, 3)", I, "-2"},
      // IEEE floats.
      {"7.0 / 2", F, "3.5"},
      {"1.0 / 0", F, "+Infinity"},
      {"-1.0 / 0", F, "-Infinity"},
      {"0.0 / 0", F, "NaN"},
      {"1 / 0.0", F, "+Infinity"},
      {"Mod(7.5, 2)", F, "1.5"},
      {"Mod(-7.5, 2)", F, "-1.5"},
      {"Mod(7, 2.5)", F, "2"},
      {"Mod(7.5, 0.0)", F, "NaN"},
      // Power goes through 32-bit floats and rounds halves to even.
      {"2 ^ 10", I, "1024"},
      {"2 ^ -1", I, "0"},
      {"6 ^ -1", I, "0"},
      {"Power(-2, 3)", I, "-8"},
      {"3 ^ 16", I, "43046720"},
      {"2 ^ 31", I, "-2147483648"},
      {"-2 ^ 2", I, "4"},
      {"2 ^ 3 ^ 2", I, "64"},
      {"2 ^ 0.5", F, "1.4142135382"},
      {"2.0 ^ 3", F, "8"},
      {"(0 - 8.0) ^ (1.0 / 3)", F, "NaN"},
  };
  CheckValues(rows);
}

TEST_F(BuiltinsTest, ComparisonsLetTheFirstOperandDecide) {
  const ValueRow rows[] = {
      {"3 >= 3", I, "1"},
      {"3 > 3", I, "0"},
      {"2 < 3", I, "1"},
      {"2 != 3", I, "1"},
      // An integer first: the float is rounded, halves to even.
      {"2 == 2.5", I, "1"},
      {"3 == 2.5", I, "0"},
      {"-2 == -2.5", I, "1"},
      {"Less(2, 2.4)", I, "0"},
      {"2 <= 1.5", I, "1"},
      {"2 == 3000000000.0", I, "0"},
      {"imin == 3000000000.0", I, "1"},
      // A float first: the integer keeps its exact value.
      {"2.5 == 2", I, "0"},
      {"2.5 > 2", I, "1"},
      {"1.5 <= 1", I, "0"},
      {"16777216.0 == 16777217", I, "0"},
      {"16777216.0 < 16777217", I, "1"},
      {"2.5 >= 2.5", I, "1"},
      // Texts: exact equality only.
      {"'abc' == 'abc'", I, "1"},
      {"'abc' == 'ABC'", I, "0"},
      {"'a' != ''", I, "1"},
      {"'' == ''", I, "1"},
  };
  CheckValues(rows);
}

TEST_F(BuiltinsTest, LogicTakesEachOperandsTruth) {
  const ValueRow rows[] = {
      {"'a' & 2.5", I, "1"},
      {"'' | 0", I, "0"},
      {"3 & 'x'", I, "1"},
      {"0.5 & ''", I, "0"},
      {"0.0 | 'x'", I, "1"},
      {"(0.0 / 0) | 0", I, "0"},   // not a number is false
      {"XOr(1, 0)", I, "1"},
      {"XOr(1, 2)", I, "0"},
      {"XOr('', 0.0)", I, "0"},
      {"XOr('a', 0.0)", I, "1"},
      {"1 ^ 0", I, "1"},             // Power, not an exclusive or
      {"!0", I, "1"},
      {"!7", I, "0"},
      {"!0.0", I, "1"},
      {"!2.5", I, "0"},
      {"!(0.0 / 0)", I, "1"},
      {"!''", I, "1"},               // a text is negated like a number
      {"!'a'", I, "0"},
      {"!0 & 0", I, "0"},
  };
  CheckValues(rows);
}

TEST_F(BuiltinsTest, AndOrShortCircuitButXOrDoesNot) {
  const EffectRow rows[] = {
      {"0 & (x = 1)", "0", u"x", "0"},
      {"2 & (x = 1)", "1", u"x", "1"},
      {"'' & (x = 1)", "0", u"x", "0"},
      {"1 | (x = 1)", "1", u"x", "0"},
      {"0.0 | (x = 1)", "1", u"x", "1"},
      {"XOr(1, x = 1)", "0", u"x", "1"},
      {"XOr(0, x = 1)", "1", u"x", "1"},
      {"(x = 4) + (x = x * 10)", "44", u"x", "40"},   // a first, then b
  };
  CheckEffects(rows);
}

TEST_F(BuiltinsTest, PowerAndFloatModEvaluateTheSecondOperandFirst) {
  const EffectRow rows[] = {
      {"Power(x = 2, x = 3)", "8", u"x", "2"},
      {"Power(f = 2.0, f = 0.5)", "1.4142135382", u"f", "2"},
      {"Mod(f = 7.5, f = 2.0)", "1.5", u"f", "7.5"},
      {"Mod(x = 7, x = 3)", "1", u"x", "3"},          // the integer Mod goes a first
      {"(x = 2) - (x = 5)", "-3", u"x", "5"},
  };
  CheckEffects(rows);
}

}  // namespace
}  // namespace script_test
