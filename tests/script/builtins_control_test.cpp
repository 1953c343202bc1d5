/*
 * Runs script sources that assign, branch, loop and chain, and checks what they are worth and what
 * they leave in the variables. Value tables go through CheckValues, which compares type and text
 * but does not reset the globals between rows. Effect tables go through CheckEffects, which resets
 * them before each row and reads one back afterwards, so it shows which parts ran and how often.
 * The last test drives the script calls directly, with one script writing into another's variable.
 */
#include "tests/script/builtins_fixture.h"

namespace script_test {
namespace {

constexpr ValueType I = ValueType::Integer;
constexpr ValueType F = ValueType::Float;
constexpr ValueType S = ValueType::String;

TEST_F(BuiltinsTest, AssignmentsStoreAndReturnTheStoredValue) {
  // An integer target rounds halves to even: 2.5 becomes 2 and -3.5 becomes -4. The assignment is
  // worth the stored value, so (n.i = 2.5) + 1 is 3.
  const ValueRow rows[] = {
      {"n.i = 2.6", I, "3"},
      {"n.i = 2.5", I, "2"},
      {"n.i = -3.5", I, "-4"},
      {"(n.i = 2.5) + 1", I, "3"},
      {"v.f = 3", F, "3"},
      {"v.f = 0.25", F, "0.25"},
      {"w.s = 'ab' + 'c'", S, "abc"},
      {"x = 5", I, "5"},
      {"t = 'g'", S, "g"},
      {"f = 7", F, "7"},
  };
  CheckValues(rows);
}

TEST_F(BuiltinsTest, AssignmentsLandInTheirScope) {
  // Each row starts from fresh globals: f = x + 1 gives 1 although the row before left x at 9.
  const EffectRow rows[] = {
      {"x = 2.5", "2", u"x", "2"},
      {"SetGlobal(x, 9)", "9", u"x", "9"},
      {"f = x + 1", "1", u"f", "1"},
      {"f = 1.0 / 3", "0.3333333433", u"f", "0.3333333433"},
      {"t = t + 'a'; t = t + 'b'", "0", u"t", "ab"},
      {"x = 1, y = 2", "0", u"y", "2"},
  };
  CheckEffects(rows);
}

TEST_F(BuiltinsTest, IfEvaluatesOnlyTheChosenBranch) {
  // A text is true when it is not empty, so '0' is true. Not a number is false, and 0.0001 is true
  // because the condition is not rounded first.
  const ValueRow values[] = {
      {"If(1, 2, 3)", I, "2"},
      {"If(0, 2, 3)", I, "3"},
      {"If(1.0, 'a', 'b')", S, "a"},
      {"If(0.0 / 0, 'a', 'b')", S, "b"},
      {"If('', 1, 2)", I, "2"},
      {"If('0', 1, 2)", I, "1"},
      {"If(0.0001, 1, 2)", I, "1"},
      {"If(1, 2.5, 3.0)", F, "2.5"},
      {"If('x', 'y', 'z')", S, "y"},
  };
  CheckValues(values);
  const EffectRow effects[] = {
      {"If(1, x = 1, x = 2)", "1", u"x", "1"},
      {"If(0, x = 1, x = 2)", "2", u"x", "2"},
      {"If(0, x = 1, 7)", "7", u"x", "0"},
      {"If(x = 5, 0, x + 1)", "0", u"x", "5"},
  };
  CheckEffects(effects);
}

TEST_F(BuiltinsTest, WhileRunsUntilItsBodyTurnsTheConditionFalse) {
  // A loop is worth 0 however often it ran, so the variable carries the proof: with x going 1, 2,
  // 3, y adds up to 6.
  const EffectRow rows[] = {
      {"While(x < 5, x = x + 1)", "0", u"x", "5"},
      {"While(0, x = 1)", "0", u"x", "0"},
      {"While(f < 2.5, f = f + 1.0)", "0", u"f", "3"},
      {"While(Length(t) < 3, t = t + 'a')", "0", u"t", "aaa"},
      {"While(x < 3, (x = x + 1; y = y + x))", "0", u"y", "6"},
      // The condition is evaluated once more than the body: 4 times for 3 rounds.
      {"While((y = y + 1) < 4, x = x + 1)", "0", u"y", "4"},
      {"While(2.0 - f, f = f + 1.0)", "0", u"f", "2"},
  };
  CheckEffects(rows);
}

TEST_F(BuiltinsTest, SequencesAreWorthZeroAndRunEveryElementInOrder) {
  // Get gives an empty text in these rows, yet its argument is still evaluated, as x = 8 shows.
  const EffectRow rows[] = {
      {"1; 2", "0", u"x", "0"},
      {"x = 4; x * 2", "0", u"x", "4"},
      {"'a'; 2.5; x = 4", "0", u"x", "4"},
      {"t = 'a'; t = t + 'b'; t = t + 'c'", "0", u"t", "abc"},
      {"Debug(7)", "7", u"x", "0"},
      {"Debug(x = 3)", "3", u"x", "3"},
      {"Get(0)", "", u"x", "0"},
      {"Get(12345)", "", u"x", "0"},
      {"Get(x = 8)", "", u"x", "8"},
  };
  CheckEffects(rows);
}

TEST_F(BuiltinsTest, LinkAssignmentsWriteTheLinkedSlot) {
  script::Script* owner = script::CreateScript(-1, u"w.i = 1", script::kRunOnce, nullptr);
  ASSERT_NE(owner, nullptr) << platform::Utf16ToUtf8(script::GetScriptError());
  script::Script* item =
      script::CreateScript(-1, u"w = w + 6.6", script::kLinkParentNames, owner);
  ASSERT_NE(item, nullptr) << platform::Utf16ToUtf8(script::GetScriptError());

  script::ValueFrame* frame = script::CloneScriptVariables(item);
  script::LinkFrameSlots(*frame, *script::ScriptValueArray(owner), 1);
  // The owner's w is already 1, so 1 + 6.6 = 7.6 is stored in an integer as 8. Starting from 0
  // would give 7.
  EXPECT_EQ(script::RunScript(item, frame, false, 0), u"8");
  // Reading through the owner shows that the write reached its own slot and not just the item's
  // frame.
  EXPECT_EQ(script::GetVariableInt(owner, u"w", nullptr), 8);
  script::ReleaseScriptFrame(frame);
}

}  // namespace
}  // namespace script_test
