/*
 * Checks the function table that RegisterBuiltins fills, and then what the compiler makes of it.
 * The fixture registers the built-ins before each test, and the first test compares names,
 * signatures and overload order with a catalogue written out by hand. Another registers them again
 * together with stub rows for the GUI functions. The last two compile sources against the table:
 * calls that must be refused with an exact message, and calls whose result type shows which
 * overload was taken. Adding or reordering a built-in therefore means changing the catalogue and
 * the totals here too.
 */
#include <map>
#include <string>
#include <vector>

#include "tests/script/builtins_fixture.h"

namespace script_test {
namespace {

// Every name with its signatures in the order the overload search must try them.
const std::map<std::string, std::string> kCatalogue = {
    {"Set", ""},
    {"SetGlobal", "iii iif ffi fff sss"},
    {"SetLocal", "iii iif ffi fff sss"},
    {"SetLink", "iii iif ffi fff sss"},
    {"Compound", "i**_"},
    {"Get", "si"},
    {"Integer", "ii if is"},
    {"Float", "fi ff fs"},
    {"String", "si sf ss"},
    {"Plus", "iii fif ffi fff sss"},
    {"Minus", "iii fif ffi fff ii ff"},
    {"Times", "iii fif ffi fff"},
    {"Divide", "iii fif ffi fff"},
    {"Power", "iii fif ffi fff"},
    {"Mod", "iii fif ffi fff"},
    {"Equal", "iii iif ifi iff iss"},
    {"Unequal", "iii iif ifi iff iss"},
    {"Less", "iii iif ifi iff"},
    {"Greater", "iii iif ifi iff"},
    {"LessEqual", "iii iif ifi iff"},
    {"GreaterEqual", "iii iif ifi iff"},
    {"And", "iii iif ifi iff iis ifs isi isf iss"},
    {"Or", "iii iif ifi iff iis ifs isi isf iss"},
    {"XOr", "iii iif ifi iff iis ifs isi isf iss"},
    {"Not", "ii if is"},
    {"If", "iiii fiff siss ifii ffff sfss isii fsff ssss"},
    {"Sin", "fi ff"},
    {"Cos", "fi ff"},
    {"Tan", "fi ff"},
    {"Abs", "ii ff"},
    {"Sign", "ii ff"},
    {"Max", "iii_"},
    {"Min", "iii_"},
    {"Limit", "ffff iiii"},
    {"Length", "is"},
    {"Part", "ssi ssii"},
    {"Space", "sis"},
    {"StringField", "ssis"},
    {"List", "sS_"},
    {"Count", "is"},
    {"Take", "ssi"},
    {"While", "iii iif iis ifi iff ifs isi isf iss"},
    {"Blend", "iiif"},
    {"Time", "i"},
    {"Debug", "ii"},
};

TEST_F(BuiltinsTest, RegistryHoldsTheCatalogueInOrder) {
  std::map<std::string, std::string> registered;
  int32_t withoutProcedure = 0;
  for (const auto& [name, overloads] : script::GetFunctionRegistry().functions) {
    // A signature names the result first and then the parameters: is, for Length, takes a text and
    // gives an integer. Joining them in stored order makes a swapped pair of overloads fail the
    // comparison.
    std::string signatures;
    for (const script::FunctionOverload& overload : overloads) {
      if (!signatures.empty()) signatures += ' ';
      signatures += overload.signature;
      if (overload.procedure.IsNone()) ++withoutProcedure;
    }
    registered[platform::Utf16ToUtf8(name)] = signatures;
  }
  // Both maps sort by name, so the order in which names are registered does not matter, only the
  // order of overloads within a name.
  EXPECT_EQ(registered, kCatalogue);
  EXPECT_EQ(script::RegisteredNameCount(), 45);
  // Set counts as one of these although its signature is empty.
  EXPECT_EQ(script::RegisteredOverloadCount(), 153);
  EXPECT_EQ(withoutProcedure, 1);   // Set
  ASSERT_NE(script::FindFunction(u"Set"), nullptr);
  EXPECT_TRUE(script::FindFunction(u"Set")->front().procedure.IsNone());
}

// The stubs come in two kinds because a row's procedure returns what its signature starts with:
// float for the TextWidth and TextHeight rows, an integer for the others.
int32_t GuiStub(const script::CodeRecord&) { return 0; }
float GuiFloatStub(const script::CodeRecord&) { return 0.0f; }

TEST_F(BuiltinsTest, GuiStateTableCompletesTheCatalogue) {
  const script::BuiltinRow gui[] = {
      {u"TextWidth", "fis", GuiFloatStub},  {u"TextWidth", "fisf", GuiFloatStub},
      {u"TextHeight", "fis", GuiFloatStub}, {u"TextHeight", "fisf", GuiFloatStub},
      {u"GetCursor", "i", GuiStub},         {u"SetCursor", "ii", GuiStub},
      {u"SetCursor", "iisi", GuiStub},      {u"IsEdit", "i", GuiStub},
      {u"StartEdit", "is", GuiStub},        {u"StopEdit", "i", GuiStub},
      {u"MouseX", "i", GuiStub},            {u"MouseY", "i", GuiStub},
      {u"OutputWidth", "i", GuiStub},       {u"OutputHeight", "i", GuiStub},
      {u"MouseWheel", "i", GuiStub},        {u"CountItems", "i", GuiStub},
      {u"ParentX", "i", GuiStub},           {u"ParentY", "i", GuiStub},
  };
  // SetUp has already registered the built-ins, so the table is emptied before they go in again
  // with the GUI rows.
  script::ClearFunctionRegistry();
  script::RegisterBuiltins(gui);
  // The 18 rows hold 15 different names, as TextWidth, TextHeight and SetCursor have two overloads
  // each: 45 + 15 = 60 names and 153 + 18 = 171 overloads.
  EXPECT_EQ(script::RegisteredNameCount(), 60);
  EXPECT_EQ(script::RegisteredOverloadCount(), 171);
  // Time() * 0 takes the clock out of the result, so the stub's 0 remains. The source mixes a GUI
  // row with a built-in to show that both can be called from one script.
  EXPECT_EQ(Eval("MouseX() + Time() * 0").text, u"0");
}

TEST_F(BuiltinsTest, CallsWithoutAFittingOverloadFailWithTheirMessage) {
  struct Row {
    const char* source;
    const char* error;
  };
  // The message tells two failures apart. When no overload takes that many arguments, as in Abs(1,
  // 2), the count is blamed; when the count fits but the types do not, the type is. Limit(0.5, 0,
  // 1) fails because its overloads are all float or all integer. Operators and assignments are
  // reported under the function they stand for, such as Less() for <.
  const Row rows[] = {
      {"If(1, 2, 3.0)", "Semantischer Fehler: Falscher Parameter-Typ für die Funktion \"If()\"."},
      {"Max()", "Semantischer Fehler: Falsche Parameter-Anzahl für die Funktion \"Max()\"."},
      {"Abs(1, 2)", "Semantischer Fehler: Falsche Parameter-Anzahl für die Funktion \"Abs()\"."},
      {"'a' < 'b'", "Semantischer Fehler: Falscher Parameter-Typ für die Funktion \"Less()\"."},
      {"'a' + 1", "Semantischer Fehler: Falscher Parameter-Typ für die Funktion \"Plus()\"."},
      {"Limit(0.5, 0, 1)",
       "Semantischer Fehler: Falscher Parameter-Typ für die Funktion \"Limit()\"."},
      {"s.s = 5", "Semantischer Fehler: Falscher Parameter-Typ für die Funktion \"SetLocal()\"."},
      {"t = 1.5", "Semantischer Fehler: Falscher Parameter-Typ für die Funktion \"SetGlobal()\"."},
      {"Time(1)", "Semantischer Fehler: Falsche Parameter-Anzahl für die Funktion \"Time()\"."},
      {"Take(List('a'))",
       "Semantischer Fehler: Falsche Parameter-Anzahl für die Funktion \"Take()\"."},
  };
  for (const Row& row : rows) {
    const Result result = Eval(row.source);
    EXPECT_FALSE(result.compiled) << row.source;
    // Still checked when the source compiled by mistake; the error is then empty and the row
    // reports a second failure.
    EXPECT_EQ(platform::Utf16ToUtf8(result.error), row.error) << row.source;
  }
}

TEST_F(BuiltinsTest, OverloadsAreChosenByTheArgumentsOwnTypes) {
  // The type column shows the choice: Minus(3) takes the one-parameter integer form, while
  // Minus(3, 1.5) takes fif and gives a float. The trailing _ in the signatures of Max, List and
  // Compound lets the arguments go on, here up to twenty for Max. List turns its arguments into
  // text, so the empty t leaves an empty last item.
  const ValueRow rows[] = {
      {"If(1.0, 'a', 'b')", ValueType::String, "a"},
      {"If('c', 1.5, 2.5)", ValueType::Float, "1.5"},
      {"Max(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20)",
       ValueType::Integer, "20"},
      {"List(Sin(0), x, t)", ValueType::String, "[0|0|]"},
      {"Compound(1, 'a', 2.5)", ValueType::Integer, "0"},
      {"Minus(3)", ValueType::Integer, "-3"},
      {"Minus(3, 1.5)", ValueType::Float, "1.5"},
  };
  CheckValues(rows);
}

}  // namespace
}  // namespace script_test
