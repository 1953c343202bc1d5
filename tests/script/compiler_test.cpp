// The semantic pass and code generation against a small registry of test built-ins: chosen
// overloads, inserted conversions, scope-specific assignment, semantic errors, the record block.
#include <gtest/gtest.h>

#include <utility>

#include "platform/utf.h"
#include "script/compiler.h"
#include "script/registry.h"
#include "script/script.h"

namespace script {
namespace {

// One distinct procedure per registration, so that listings name the chosen overload.
template <size_t N> int32_t AnyInt(const CodeRecord&) { return 0; }
template <size_t N> float AnyFloat(const CodeRecord&) { return 0.0f; }
template <size_t N> std::u16string AnyText(const CodeRecord&) { return {}; }

// The first letter of a signature is the result type, the others are the parameters. A capital
// letter accepts other types by conversion, * accepts different types, and a final _ lets the
// letter before it occur zero or more times: "iii_" needs at least one argument, "sS_" none.
struct Registration { const char16_t* name; const char* signature; };

// N has no use inside the procedures; it just makes AnyInt<3> and AnyInt<4> two functions with
// different addresses.
template <size_t N>
void RegisterRow(const Registration& row) {
  // An empty signature has the terminating 0 as its first character, so "Set" falls to the default
  // case and is registered without a procedure.
  EvaluateProcedure p;
  switch (row.signature[0]) {
    case 'i': p = AnyInt<N>; break;
    case 'f': p = AnyFloat<N>; break;
    case 's': p = AnyText<N>; break;
    default: break;
  }
  // A failed ASSERT leaves just this function; the rows after it are still registered.
  ASSERT_EQ(RegisterFunction(row.name, p, row.signature), 1);
}

// The fold over the comma operator runs from left to right, so functions are registered in table
// order. Overloads of one name are tried in that order.
template <size_t... N>
void RegisterRows(const Registration* rows, std::index_sequence<N...>) {
  (RegisterRow<N>(rows[N]), ...);
}

// "Set" stands for the assignment operator. The semantic pass replaces it with SetLocal, SetGlobal
// or SetLink, so all three need entries here.
void RegisterTestFunctions() {
  static const Registration rows[] = {
      {u"Set", ""},
      {u"SetLocal", "iii"}, {u"SetLocal", "fff"}, {u"SetLocal", "sss"},
      {u"SetGlobal", "iii"}, {u"SetLink", "iii"},
      {u"Compound", "i**_"},
      {u"Plus", "iii"}, {u"Plus", "fif"}, {u"Plus", "ffi"}, {u"Plus", "fff"}, {u"Plus", "sss"},
      {u"Minus", "iii"}, {u"Minus", "ii"}, {u"Minus", "ff"},
      {u"Abs", "ii"}, {u"Abs", "ff"},
      {u"Max", "iii_"},
      {u"Join", "sS_"},
      {u"Mix", "iSi"}, {u"Mix", "iis"},   // the first converts, but only fits an integer second
      {u"Twice", "fF"},
  };
  // The table's size fixes the number of template instances, so a new row needs no other change.
  RegisterRows(rows, std::make_index_sequence<std::size(rows)>());
}

class CompilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearFunctionRegistry();
    RegisterTestFunctions();
    // This first global takes global slot 0, which the dumps show as g@G0.
    ASSERT_NE(DefineVariable(nullptr, u"g", ValueType::Integer, nullptr), nullptr);
    // The declarations take slots 0 to 2 in this order: n@L0, r@L1, t@L2. The first new name of a
    // test therefore lands in slot 3.
    scope = CreateScript(-1, u"n.i, r.f, t.s", 0, nullptr);
    ASSERT_NE(scope, nullptr);
  }
  void TearDown() override {
    ShutdownScriptEngine();
    ClearFunctionRegistry();
  }

  // The analysed tree of source compiled in script's scope, or "error: " + message.
  std::string Analyse(const std::u16string& source, Script* script = nullptr) {
    ScriptCompiler c;
    c.source = source;
    c.script = script ? script : scope;
    // The chain stops at the first stage that fails, so the error text belongs to that stage.
    if (LexScript(c) && ParseScript(c) && AnalyseScript(c)) return DumpTree(c.root);
    return "error: " + platform::Utf16ToUtf8(c.error);
  }

  Script* scope = nullptr;
};

struct Row {
  const char16_t* source;
  const char* tree;
};

// A minus directly before a number becomes part of the literal, while -(-3) keeps a call of Minus
// around the literal -3. Conversions appear as calls of their own, such as Float_fi around an
// integer.
TEST_F(CompilerTest, ChosenOverloadAndConversions) {
  // Declarations stay in the shared scope from row to row: x takes slot 3, y slot 4 and z slot 5.
  // Moving or adding a row that declares a name changes the slots expected after it.
  const Row rows[] = {
      {u"1 + 2", "Plus:iii(1,2)"},
      {u"1 + 2.0", "Plus:fif(1,2f)"},
      {u"r + n", "Plus:ffi(r@L1,n@L0)"},
      {u"'a' + t", "Plus:sss('a',t@L2)"},
      {u"-5", "-5"},
      {u"-2.5", "-2.5f"},
      {u"-$80000000", "-2147483648"},
      {u"-n", "Minus:ii(n@L0)"},
      {u"-(-3)", "Minus:ii(-3)"},
      {u"Abs(r)", "Abs:ff(r@L1)"},
      {u"Max(1)", "Max:iii_(1)"},
      {u"Max(1, 2, 3, 4)", "Max:iii_(1,2,3,4)"},
      {u"Join()", "Join:sS_()"},
      {u"Join(1, 2.5, 'x', t)", "Join:sS_(String_si(1),String_sf(2.5f),'x',t@L2)"},
      {u"Twice(n) + Twice(r)", "Plus:fff(Twice:fF(Float_fi(n@L0)),Twice:fF(r@L1))"},
      {u"Mix(1, 2)", "Mix:iSi(String_si(1),2)"},
      {u"Mix(1, 'a')", "Mix:iis(1,'a')"},   // the rejected first overload left no conversion
      {u"1; 2.5; 'a'", "Compound:i**_(1,2.5f,'a')"},
      {u"x.i = 3; x.i = 4", "Compound:i**_(SetLocal:iii(x@L3,3),SetLocal:iii(x@L3,4))"},
      {u"y.f", "y@L4"},
      {u"n = 1", "SetLocal:iii(n@L0,1)"},
      {u"g = 2", "SetGlobal:iii(g@G0,2)"},
      {u"SetGlobal(g, 2)", "SetGlobal:iii(g@G0,2)"},
      {u"Define(z, s) = 'q'", "SetLocal:sss(z@L5,'q')"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(Analyse(row.source), row.tree) << platform::Utf16ToUtf8(row.source);
}

// SetUp builds a new scope for this test, so y is unknown here although the test above declares
// it. The tree field of a row holds the message.
TEST_F(CompilerTest, SemanticErrors) {
  // 'a' + 1 fails because no Plus overload takes a string with an integer and none of their
  // letters is a capital that would convert. t = 5 fails likewise: SetLocal has no overload for a
  // string variable and an integer value.
  const Row rows[] = {
      {u"'a' + 1", "Semantischer Fehler: Falscher Parameter-Typ für die Funktion \"Plus()\"."},
      {u"Abs(1, 2)", "Semantischer Fehler: Falsche Parameter-Anzahl für die Funktion \"Abs()\"."},
      {u"Max()", "Semantischer Fehler: Falsche Parameter-Anzahl für die Funktion \"Max()\"."},
      {u"t = 5", "Semantischer Fehler: Falscher Parameter-Typ für die Funktion \"SetLocal()\"."},
      {u"Foo(1)", "Semantischer Fehler: Die Funktion \"Foo()\" ist nicht definiert."},
      {u"y + 1", "Semantischer Fehler: Die Variable \"y\" ist nicht definiert."},
      {u"3 = 4", "Semantischer Fehler: Nur Variablen kann ein Wert zugewiesen werden."},
      {u"Set()", "Semantischer Fehler: Nur Variablen kann ein Wert zugewiesen werden."},
      {u"SetLocal(5, 3)", "Semantischer Fehler: Nur Variablen kann ein Wert zugewiesen werden."},
      {u"SetGlobal(n, 3)", "Semantischer Fehler: Nur Variablen kann ein Wert zugewiesen werden."},
      {u"SetLink(n, 3)", "Semantischer Fehler: Nur Variablen kann ein Wert zugewiesen werden."},
      {u"(n + 1).i", "Semantischer Fehler: Nur Variablen kann ein Wert zugewiesen werden."},
      {u"x.q", "Semantischer Fehler: Nur die Typen Integer(i), Float(f) und String(s) sind möglich."},
      {u"x.'i'", "Semantischer Fehler: Nur die Typen Integer(i), Float(f) und String(s) sind möglich."},
      {u"Define()", "Semantischer Fehler: Nur die Typen Integer(i), Float(f) und String(s) sind möglich."},
      {u"Define(x)", "Semantischer Fehler: Nur die Typen Integer(i), Float(f) und String(s) sind möglich."},
      {u"n.f", "Semantischer Fehler: Die Variable \"n\" wurde bereits mit einem anderen Typen (Integer) definiert."},
      {u"w.s; w.i", "Semantischer Fehler: Die Variable \"w\" wurde bereits mit einem anderen Typen (String) definiert."},
  };
  for (const Row& row : rows)
    EXPECT_EQ(Analyse(row.source), std::string("error: ") + row.tree) << platform::Utf16ToUtf8(row.source);
}

// The target picks the setter, not the value: "g = n" is a SetGlobal although n is reached through
// a link. The owner's n, r and t fill slots 0 to 2 of the item, so k is L3.
TEST_F(CompilerTest, AssignmentIsRenamedByScope) {
  // An item scope links the owner's names; its own names come after the owner's slots.
  Script* item = CreateScript(-1, u"k.i", kLinkParentNames, scope);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(Analyse(u"k", item), "k@L3");
  EXPECT_EQ(Analyse(u"n = k", item), "SetLink:iii(n@K0,k@L3)");
  EXPECT_EQ(Analyse(u"g = n", item), "SetGlobal:iii(g@G0,n@K0)");
  EXPECT_EQ(Analyse(u"k = 1", item), "SetLocal:iii(k@L3,1)");
  // A script that shares the global names sees globals as its locals.
  Script* global = CreateScript(-1, u"0", kShareGlobalNames | kShareGlobalValues, nullptr);
  ASSERT_NE(global, nullptr);
  // The global slots are this script's own frame, so the same g that other scripts see as G0 is L0
  // here.
  EXPECT_EQ(Analyse(u"g = 1", global), "SetLocal:iii(g@L0,1)");
}

TEST_F(CompilerTest, CodeBlockIsDepthFirstAndExactlySized) {
  ScriptCompiler c;
  c.source = u"Join(n, Join('a', r), 'b') + t";
  c.script = scope;
  // Asking for an integer puts Integer_is around the root, as the sum of texts is a string.
  c.resultType = ValueType::Integer;
  CodeRecord* code = CompileScript(c);
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(ListCode(code),
            "Integer_is(Plus_sss(Join_sS_(String_si(L0),Join_sS_('a',String_sf(L1)),'b'),L2))");
  // 11 records, 10 references; each record lies behind everything listed before it.
  EXPECT_EQ(c.codeSize, int32_t(11 * sizeof(CodeRecord) + 10 * sizeof(CodeRecord*)));
  // The walk repeats the order of the listing and checks addresses: a record may not lie before
  // the one visited just before it, nor reach past the end of the block.
  const std::byte* begin = reinterpret_cast<const std::byte*>(code);
  const std::byte* end = begin + c.codeSize;
  const std::byte* last = begin;
  int records = 0;
  // A lambda cannot name itself, so it receives itself as the first argument in order to recurse.
  auto walk = [&](auto& self, const CodeRecord& r) -> void {
    const std::byte* at = reinterpret_cast<const std::byte*>(&r);
    EXPECT_TRUE(at >= last && at + sizeof(CodeRecord) <= end);
    last = at;
    ++records;
    // Literals and variables have no arguments, so the count is read for calls alone.
    for (int32_t k = 0; k < (r.kind == NodeKind::Call ? ArgumentCount(r) : 0); ++k) self(self, Argument(r, k));
  };
  walk(walk, *code);
  // The eleven are three calls of Plus and Join, three conversions and five leaves; each but the
  // root is referenced once by its parent, which makes the ten references in the size above.
  EXPECT_EQ(records, 11);
  FreeCode(code);
}

TEST_F(CompilerTest, RegistryKeepsOrderAndRefusesMismatchedProcedures) {
  // The procedure returns a float but the signature promises an integer. The refusal must not
  // leave an entry under the name, which the next line checks.
  EXPECT_EQ(RegisterFunction(u"Bad", AnyFloat<0>, "ii"), 0);
  EXPECT_EQ(FindFunction(u"Bad"), nullptr);
  const auto* minus = FindFunction(u"Minus");
  ASSERT_NE(minus, nullptr);
  // The size must hold before the index below is used. Entry 1 is "ii" because "iii" was
  // registered first.
  ASSERT_EQ(minus->size(), 3u);
  EXPECT_EQ((*minus)[1].signature, "ii");
  EXPECT_TRUE(FindFunction(u"Set")->front().procedure.IsNone());
  EXPECT_EQ(ProcedureName(FindFunction(u"Join")->front().procedure), "Join_sS_");
}

}  // namespace
}  // namespace script
