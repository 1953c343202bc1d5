// Script objects against the real catalogue: CreateScript flags (where names and values land),
// numbers and handles, parameter assignment, variables as text, link scopes, the evaluation
// entry points and how often control-flow built-ins evaluate their arguments.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/utf.h"
#include "script/builtins.h"
#include "script/registry.h"
#include "script/script.h"

namespace script {
namespace {

std::string Utf8(const std::u16string& text) { return platform::Utf16ToUtf8(text); }

// Tick(v) logs v and returns it.
std::string tickLog;
int32_t Tick_ii(const CodeRecord& call) {
  int32_t v = IntArgument(call, 0);
  tickLog += std::to_string(v) + ";";
  return v;
}

// Inner(x) evaluates innerScript against innerFrame and returns that result plus x.
Script* innerScript = nullptr;
// A built-in receives nothing but its call record, so script and frame for the nested run are
// passed through these two globals. Both must be set before a script that calls Inner is
// evaluated.
ValueFrame* innerFrame = nullptr;
int32_t Inner_ii(const CodeRecord& call) {
  // This evaluation starts while the outer script is half done, so it has to give the outer
  // script's frame back when it returns.
  return IntArgument(call, 0) + EvaluateScriptInt(innerScript, innerFrame);
}

class ScriptTest : public ::testing::Test {
 protected:
  // Functions must be registered before a script is created, as compiling looks them up. The log
  // is global and would otherwise carry entries over from the previous test.
  void SetUp() override {
    ClearFunctionRegistry();
    RegisterBuiltins();
    RegisterFunction(u"Tick", Tick_ii, "ii");
    RegisterFunction(u"Inner", Inner_ii, "ii");
    tickLog.clear();
  }
  void TearDown() override {
    ShutdownScriptEngine();
    ClearFunctionRegistry();
  }
};

// & and | skip the second argument once the first decides the result, while XOr needs both. The
// operators are logical: Tick(2) & Tick(1) gives 1, where a bitwise "and" would give 0.
TEST_F(ScriptTest, ControlFlowEvaluatesArgumentsOnDemand) {
  struct Row { const char16_t* source; const char* ticks; const char* result; };
  // In the counting row the condition runs four times, for n = 0 to 3, and the last 0 ends the
  // loop. While and a chain of statements both return 0, not the value of their last part.
  const Row rows[] = {
      {u"Tick(0) & Tick(1)", "0;", "0"},
      {u"Tick(2) & Tick(1)", "2;1;", "1"},
      {u"Tick(1) | Tick(2)", "1;", "1"},
      {u"Tick(0) | Tick(0)", "0;0;", "0"},
      {u"XOr(Tick(1), Tick(1))", "1;1;", "0"},
      {u"If(Tick(1), Tick(2), Tick(3))", "1;2;", "2"},
      {u"If(Tick(0), Tick(2), Tick(3))", "0;3;", "3"},
      {u"n.i = 0; While(Tick(n < 3), n = n + 1)", "1;1;1;0;", "0"},
      {u"While(Tick(0), Tick(9))", "0;", "0"},
      {u"Tick(1); Tick(2), Tick(3)", "1;2;3;", "0"},
  };
  for (const Row& row : rows) {
    tickLog.clear();
    // With flags 0 the script is compiled but not run, so the log holds the ticks of RunScript
    // alone.
    Script* s = CreateScript(-1, row.source, 0, nullptr);
    ASSERT_NE(s, nullptr) << Utf8(row.source) << ": " << Utf8(GetScriptError());
    EXPECT_EQ(Utf8(RunScript(s, nullptr, false, 0)), row.result) << Utf8(row.source);
    EXPECT_EQ(tickLog, row.ticks) << Utf8(row.source);
    FreeScript(s);
  }
}

// A number the caller chooses names one script at a time: creating number 5 again replaces the
// first script. With -1 the engine picks a handle instead.
TEST_F(ScriptTest, NumbersAndHandles) {
  Script* first = CreateScript(5, u"1", 0, nullptr);
  Script* second = CreateScript(5, u"2", 0, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(ScriptFromNumber(5), second);
  EXPECT_EQ(Utf8(RunScript(5, nullptr, false, 0)), "2");
  EXPECT_NE(first, nullptr);   // freed by the second; only its address remains

  Script* byHandle = CreateScript(-1, u"3", 0, nullptr);
  ASSERT_NE(byHandle, nullptr);
  // The handle is copied out because byHandle must not be read once the script is freed.
  int32_t handle = byHandle->number;
  // Handles start above the numbers a caller may choose, so the two cannot collide.
  EXPECT_GE(handle, 65536);
  EXPECT_EQ(ScriptFromNumber(handle), byHandle);
  EXPECT_EQ(FindScriptByPointer(handle), byHandle);
  EXPECT_EQ(ScriptFromNumber(handle + 1), nullptr);   // made up
  FreeScript(handle);
  EXPECT_EQ(ScriptFromNumber(handle), nullptr);       // stale
  EXPECT_EQ(Utf8(RunScript(handle, nullptr, false, 0)), "");
  FreeScript(handle);                                 // nothing left to free

  CreateScript(-1, u"1 +", 0, nullptr);               // sets an error to keep
  std::u16string error = GetScriptError();
  // 70000 lies in the range of handles and -2 is no valid request for one, so both are refused.
  EXPECT_EQ(CreateScript(70000, u"1", 0, nullptr), nullptr);
  EXPECT_EQ(CreateScript(-2, u"1", 0, nullptr), nullptr);
  // These flags all refer to a parent, and the parent passed here is null.
  for (int32_t flag : {kShareParentNames, kCopyParentNames, kLinkParentNames, kShareParentValues,
                       kCopyParentValues})
    EXPECT_EQ(CreateScript(-1, u"1", flag, nullptr), nullptr) << flag;
  // Refused arguments leave the last error as it was; it still describes the failed "1 +".
  EXPECT_EQ(GetScriptError(), error);
}

TEST_F(ScriptTest, CompileFailureFreesTheScriptButKeepsDeclarations) {
  // The semantic pass declares a before it meets the unknown b. As the names are shared with the
  // globals, a remains declared there after the script is gone.
  EXPECT_EQ(CreateScript(7, u"a.i = 1; b", kShareGlobalNames | kShareGlobalValues, nullptr), nullptr);
  EXPECT_EQ(Utf8(GetScriptError()), "Semantischer Fehler: Die Variable \"b\" ist nicht definiert.");
  EXPECT_EQ(ScriptFromNumber(7), nullptr);
  EXPECT_NE(FindVariable(nullptr, u"a", ValueType::Integer, nullptr), nullptr);
  EXPECT_EQ(CreateScript(-1, u"()", 0, nullptr), nullptr);
  // "()" fails without a message, so the null pointer is the sign of failure and not the error
  // text.
  EXPECT_EQ(GetScriptError(), u"");
}

// Where a declaration «v.i = 7» run once lands, by flags, with a parent scope «p.i = 1».
TEST_F(ScriptTest, FlagsDecideWhereNamesAndValuesLand) {
  struct Row {
    int32_t flags;
    const char* inParent;   // parent's text of v after the run ("" = not declared there)
    const char* inGlobal;
    const char* inOwn;      // the script's own text of v (null: script not kept)
  };
  // Names and values are placed separately. With shared names and copied values v is declared in
  // the parent, but 7 is written to the copy, so the parent shows 0.
  const Row rows[] = {
      {kRunOnce, "", "", "7"},
      {kRunOnce | kShareGlobalNames | kShareGlobalValues, "", "7", "7"},
      {kRunOnce | kShareParentNames | kShareParentValues, "7", "", "7"},
      {kRunOnce | kCopyParentNames | kCopyParentValues, "", "", "7"},
      {kRunOnce | kShareParentNames | kCopyParentValues, "0", "", "7"},
      {kRunOnce | kShareGlobalNames | kShareGlobalValues | kFreeAfterCompile, "", "7", nullptr},
      {kRunOnce | kNoEffect | kShareParentNames | kShareParentValues | kFreeAfterCompile, "7", "", nullptr},
  };
  for (const Row& row : rows) {
    // Without this reset the global v = 7 of the second row would still be there in the third,
    // which expects no global v.
    ShutdownScriptEngine();
    Script* parent = CreateScript(-1, u"p.i = 1", kRunOnce, nullptr);
    ASSERT_NE(parent, nullptr);
    Script* s = CreateScript(-1, u"v.i = 7", row.flags, parent);
    ASSERT_NE(s, nullptr) << row.flags;
    EXPECT_EQ(GetVariableText(parent, u"v", nullptr), platform::Utf8ToUtf16(row.inParent)) << row.flags;
    EXPECT_EQ(GetGlobalText(u"v"), platform::Utf8ToUtf16(row.inGlobal)) << row.flags;
    if (row.inOwn) {
      EXPECT_EQ(Utf8(GetVariableText(s, u"v", nullptr)), row.inOwn) << row.flags;
    } else {
      // A script freed after compiling returns a marker that is not null, so success can still be
      // told from failure. The marker must not be dereferenced; running it gives the empty text.
      EXPECT_EQ(s, FreedScriptMarker());
      EXPECT_EQ(Utf8(RunScript(s, nullptr, false, 0)), "");
      FreeScript(s);   // ignored
    }
    // No combination of flags may disturb the variable the parent already had.
    EXPECT_EQ(GetVariableInt(parent, u"p", nullptr), 1);
  }
}

// The flags wrap a conversion around the finished root and do not change how the inside is
// computed: 1 / 4 is an integer division giving 0, and Float_fi makes 0 of it, not 0.25.
TEST_F(ScriptTest, ResultTypeFlagsConvertTheRoot) {
  struct Row { const char16_t* source; int32_t flags; const char* listing; const char* text; };
  // When two result flags are set, as in the second row, Integer wins over String.
  const Row rows[] = {
      {u"'12abc'", kResultInteger, "Integer_is('12abc')", "12"},
      {u"2.5", kResultInteger | kResultString, "Integer_if(2.5f)", "2"},
      {u"1 / 4", kResultFloat, "Float_fi(Divide_iii(1,4))", "0"},
      {u"0.1", kResultString, "String_sf(0.1000000015f)", "0.1000000015"},
      {u"42", 0, "42", "42"},
  };
  for (const Row& row : rows) {
    Script* s = CreateScript(-1, row.source, row.flags, nullptr);
    ASSERT_NE(s, nullptr) << Utf8(row.source);
    EXPECT_EQ(ListCode(s->code), row.listing);
    EXPECT_EQ(Utf8(RunScript(s, nullptr, false, 0)), row.text);
  }
}

// These scripts carry no result flag, so the entry point itself has to convert.
TEST_F(ScriptTest, EntryPointsConvertAMismatchedRoot) {
  Script* f = CreateScript(-1, u"2.5", 0, nullptr);
  Script* t = CreateScript(-1, u"' 3.5'", 0, nullptr);
  Script* i = CreateScript(-1, u"7", 0, nullptr);
  ValueFrame frame;
  EXPECT_EQ(EvaluateScriptInt(f, &frame), 2);
  // The text is read as an integer and stops at the point, giving 3; going through the float 3.5
  // would round to 4.
  EXPECT_EQ(EvaluateScriptInt(t, &frame), 3);
  EXPECT_EQ(EvaluateScriptFloat(t, &frame), 3.5f);
  EXPECT_EQ(EvaluateScriptFloat(i, &frame), 7.0f);
  EXPECT_EQ(EvaluateScriptString(f, &frame), u"2.5");
}

// Gives each test a scope with Left, Top and Caption in slots 0 to 2, and a separate frame copied
// from it that receives the parameters.
class ParameterTest : public ScriptTest {
 protected:
  void SetUp() override {
    // The base class registers the built-ins, which the script below needs to compile.
    ScriptTest::SetUp();
    // Running once stores the defaults in the scope: Left 0, Top 5, Caption 'c'. The clone made
    // next starts with them.
    scope = CreateScript(-1, u"Left.i, Top.i = 5, Caption.s = 'c'", kRunOnce, nullptr);
    ASSERT_NE(scope, nullptr);
    frame = CloneScriptVariables(scope);
    ASSERT_NE(frame, nullptr);
  }
  // Runs the parameter text with assignment into frame from firstSlot; returns the error text.
  std::string Assign(const std::u16string& text, int32_t firstSlot = 0) {
    CreateScript(-1, u"0", 0, nullptr);   // clears the last error
    // The parameter text shares the scope's names, so its terms could refer to Left, Top and
    // Caption.
    Script* p = CreateScript(-1, text, kNoEffect | kShareParentNames | kShareParentValues, scope);
    EXPECT_NE(p, nullptr) << Utf8(GetScriptError());
    // With assignment the values go into the frame, and the returned text is empty even when a
    // type does not match.
    EXPECT_EQ(RunScript(p, frame, true, firstSlot), u"");
    FreeScript(p);
    return Utf8(GetScriptError());
  }
  std::string Values() {
    return Utf8(GetVariableText(scope, u"Left", frame) + u"," + GetVariableText(scope, u"Top", frame) +
                u"," + GetVariableText(scope, u"Caption", frame));
  }
  Script* scope = nullptr;
  ValueFrame* frame = nullptr;
};

// Arguments go to consecutive slots from the first slot on. A wrong type stops the assignment
// there: values before it stay written, those after it are not, so 10, 'x', 'OK' changes Left
// alone.
TEST_F(ParameterTest, AssignmentByPosition) {
  struct Row { const char16_t* text; int32_t first; const char* values; const char* error; };
  // The arguments of the root are what is assigned, whichever function the root calls: "1 + 2"
  // puts 1 into Left and 2 into Top instead of 3 into Left. A single literal is assigned as one
  // value.
  const Row rows[] = {
      {u"10, 20, 'OK'", 0, "10,20,OK", ""},
      {u"10, 'x', 'OK'", 0, "10,5,c", "Der 2. Parameter wurde mit einem anderen Typen (Integer) definiert!"},
      {u"'x'", 0, "0,5,c", "Der 1. Parameter wurde mit einem anderen Typen (Integer) definiert!"},
      {u"1 + 2", 0, "1,2,c", ""},
      {u"7", 0, "7,5,c", ""},
      {u"8, 'y'", 1, "0,8,y", ""},
      {u"1, 2, 'z', 4, 5", 0, "1,2,z", ""},   // past the end of the frame: silently done
      {u"'only'", 2, "0,5,only", ""},
  };
  for (const Row& row : rows) {
    // A fresh clone per row brings the defaults back; values from the previous row would otherwise
    // show through.
    ReleaseScriptFrame(frame);
    frame = CloneScriptVariables(scope);
    EXPECT_EQ(Assign(row.text, row.first), row.error) << Utf8(row.text);
    EXPECT_EQ(Values(), row.values) << Utf8(row.text);
  }
  // The scope's own values are the defaults and stay untouched by assignments into clones.
  EXPECT_EQ(Utf8(GetVariableText(scope, u"Top", nullptr)), "5");
}

TEST_F(ScriptTest, VariablesAsText) {
  Script* s = CreateScript(-1, u"i.i, f.f = 0.25, t.s", kRunOnce, nullptr);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Utf8(GetVariableText(s, u"f", nullptr)), "0.25");
  EXPECT_EQ(Utf8(GetVariableText(s, u"absent", nullptr)), "");
  // Text is read by the type of the variable: "$10" becomes 16 for an integer, while the string t
  // further down keeps " $10 " with its blanks.
  EXPECT_EQ(SetVariableFromText(s, u"i", u"$10", nullptr), 1);
  EXPECT_EQ(GetVariableInt(s, u"i", nullptr), 16);
  EXPECT_EQ(SetVariableFromText(s, u"f", u"-2.75", nullptr), 1);
  EXPECT_EQ(Utf8(GetVariableText(s, u"f", nullptr)), "-2.75");
  EXPECT_EQ(SetVariableFromText(s, u"t", u" $10 ", nullptr), 1);
  EXPECT_EQ(GetVariableString(s, u"t", nullptr), u" $10 ");
  EXPECT_EQ(GetVariableFloat(s, u"t", nullptr), 0.0f);   // another type reads as 0

  // An undeclared name is refused and declares nothing, so no variable of type None exists.
  EXPECT_EQ(SetVariableFromText(s, u"nope", u"1", nullptr), 0);
  EXPECT_EQ(ScriptVariableCount(s), 3);
  EXPECT_EQ(SetGlobalFromText(u"Volume", u"80"), 0);
  EXPECT_EQ(DefineVariable(nullptr, u"Volume", ValueType::None, nullptr), nullptr);
  EXPECT_EQ(CreateScript(-1, u"Volume", 0, nullptr), nullptr);
  // Setting an integer declares a missing name, which setting from text refuses to do because the
  // text does not tell the type. Once declared, the same call with "80" succeeds.
  ASSERT_EQ(SetVariableInt(nullptr, u"Volume", 0, nullptr), 1);
  EXPECT_EQ(SetGlobalFromText(u"Volume", u"80"), 1);
  EXPECT_EQ(Utf8(GetGlobalText(u"Volume")), "80");

  // A setter for another type is refused and reports the declared type instead of changing it.
  EXPECT_EQ(SetVariableString(s, u"i", u"x", nullptr), 0);
  EXPECT_EQ(Utf8(GetScriptError()), "Die Variable \"i\" wurde bereits mit einem anderen Typen (Integer) definiert.");
  EXPECT_EQ(FindVariable(s, u"t", ValueType::Float, nullptr), nullptr);
  EXPECT_EQ(Utf8(GetScriptError()), "Die Variable \"t\" wurde mit einem anderen Typen (String) definiert.");
  EXPECT_EQ(FindVariableSlot(s, u"t"), 2);
  ASSERT_EQ(DefineFloatVariable(nullptr, u"Pi", 3.14159274f, nullptr), 1);
  Script* pi = CreateScript(-1, u"Pi * 2", 0, nullptr);
  ASSERT_NE(pi, nullptr);
  // The result shows single precision: twice the float nearest to pi, printed with up to ten
  // decimals.
  EXPECT_EQ(Utf8(RunScript(pi, nullptr, false, 0)), "6.283185482");
}

// An item's frame begins with one link slot per owner variable that exists when the item is
// created, followed by the item's own variables.
TEST_F(ScriptTest, ItemScopeLinksOwnerSlotsFixedAtCreation) {
  Script* owner = CreateScript(-1, u"Width.i = 100, Name.s = 'o'", kRunOnce, nullptr);
  Script* item = CreateScript(-1, u"Item.i = Width + 1", kRunOnce | kLinkParentNames, owner);
  ASSERT_NE(item, nullptr) << Utf8(GetScriptError());
  EXPECT_EQ(FindVariableSlot(item, u"Item"), 2);                 // after the two link slots
  EXPECT_EQ(GetVariableInt(item, u"Item", nullptr), 101);        // the scope's links are bound
  // A later owner declaration neither shifts the item's slots nor becomes visible as a link.
  ASSERT_NE(CreateScript(-1, u"Late.i = 5", kRunOnce | kShareParentNames | kShareParentValues | kFreeAfterCompile, owner), nullptr);
  Script* more = CreateScript(-1, u"Extra.i", kShareParentNames | kShareParentValues, item);
  ASSERT_NE(more, nullptr);
  // The owner has three variables by now, but the item still has two link slots: Item is 2 and
  // Extra is 3.
  EXPECT_EQ(FindVariableSlot(item, u"Extra"), 3);
  EXPECT_EQ(CreateScript(-1, u"Late", kShareParentNames | kShareParentValues, item), nullptr);
  EXPECT_EQ(Utf8(GetScriptError()), "Semantischer Fehler: Die Variable \"Late\" ist nicht definiert.");

  // One control frame and one item frame linked to it: item terms read and write the owner.
  ValueFrame* control = CloneScriptVariables(owner);
  ValueFrame* itemFrame = CloneScriptVariables(item);
  // The owner's count includes Late, which the item does not link, hence 3 - 1 = 2. Linking three
  // slots would tie Item's own slot to Late.
  LinkFrameSlots(*itemFrame, *control, ScriptVariableCount(owner) - 1);   // Width, Name
  // Width becomes 200 in the control frame first, so Item is 200 + 101 = 301. The assignments run
  // in the order written.
  Script* term = CreateScript(-1, u"Width = Width * 2; Name = Name + '!'; Item = Width + Item",
                              kShareParentNames | kShareParentValues, item);
  ASSERT_NE(term, nullptr) << Utf8(GetScriptError());
  control->GrowTo(500);   // slots never move: the links stay valid
  ExecuteScript(term, itemFrame);
  EXPECT_EQ(GetVariableInt(owner, u"Width", control), 200);
  EXPECT_EQ(Utf8(GetVariableText(owner, u"Name", control)), "o!");
  EXPECT_EQ(GetVariableInt(item, u"Item", itemFrame), 301);
  EXPECT_EQ(GetVariableInt(owner, u"Width", nullptr), 100);      // the scope's defaults stay
}

TEST_F(ScriptTest, FramesArePaddedAndCurrentFrameIsRestored) {
  Script* scope = CreateScript(-1, u"x.i = 1", kRunOnce, nullptr);
  innerScript = CreateScript(-1, u"x * 100", kShareParentNames | kShareParentValues, scope);
  Script* outer = CreateScript(-1, u"x + Inner(0) + x", kShareParentNames | kShareParentValues, scope);
  ASSERT_NE(outer, nullptr);
  ValueFrame* mine = CloneScriptVariables(scope);
  innerFrame = CloneScriptVariables(scope);
  // This changes the clone for the inner script; the scope and the outer script's frame keep x =
  // 1.
  SetVariableInt(scope, u"x", 2, innerFrame);
  // Both outer reads of x must see 1, before and after the nested run. Had the inner frame stayed
  // current, the last x would be 2 and the sum 203.
  EXPECT_EQ(EvaluateScriptInt(outer, mine), 1 + 200 + 1);

  // A short frame is padded to the scope's slots instead of being read past its end.
  ValueFrame empty;
  // Padding adds zero values, not the scope's defaults, so x reads as 0 here although the scope
  // holds 1.
  EXPECT_EQ(EvaluateScriptInt(outer, &empty), 0 + 200 + 0);
  EXPECT_EQ(empty.Size(), ScriptSlotCount(scope));
  // The pointers are global and would otherwise outlive the script and frame they point to.
  innerScript = nullptr;
  innerFrame = nullptr;
}

// The item reaches w through link slot 0, but this frame was not linked to an owner frame. The
// padded slot then supplies its own 0 instead of following a null link.
TEST_F(ScriptTest, LinkSlotsWithoutLinkReadThemselves) {
  Script* owner = CreateScript(-1, u"w.i", 0, nullptr);
  Script* item = CreateScript(-1, u"w", kLinkParentNames | kResultInteger, owner);
  ASSERT_NE(item, nullptr);
  ValueFrame unlinked;
  EXPECT_EQ(EvaluateScriptInt(item, &unlinked), 0);
}

}  // namespace
}  // namespace script
