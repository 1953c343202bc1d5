// Lexing and parsing: source text to a compact tree dump, and to the exact error text.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/utf.h"
#include "script/compiler.h"

namespace script {
namespace {

// The tree dump of the parsed source, or "error: " + message.
std::string Parse(const std::u16string& source) {
  // No script is set: parsing resolves no names, so sources may use undeclared variables and
  // functions.
  ScriptCompiler c;
  c.source = source;
  if (LexScript(c) && ParseScript(c)) return DumpTree(c.root);
  return "error: " + platform::Utf16ToUtf8(c.error);
}

struct TreeRow {
  const char16_t* source;
  const char* tree;
};

// Binary operators group from the left, including ^ and =, and the comparisons share one level. A
// sign binds tighter than ^, so -x ^ 2 is (-x) ^ 2.
TEST(ParserTest, SourceToTree) {
  // Integers keep their low 32 bits: 4294967297 is 2^32 + 1 and gives 1. The parser leaves a sign
  // as an operator, so -3 is still "-(3)" here. An unclosed block comment runs to the end of the
  // text.
  const TreeRow rows[] = {
      {u"$FFFFFFFF", "-1"},
      {u"$1F + $ff", "+(31,255)"},
      {u"$", "0"},
      {u"4294967296", "0"},
      {u"4294967297", "1"},
      {u"2.", "2f"},
      {u"2.5", "2.5f"},
      {u"'a\\nb\\'c\\\\'", "'a\nb'c\\'"},
      {u"-x ^ 2", "^(-(x),2)"},
      {u"2 - -3", "-(2,-(3))"},
      {u"-(-3)", "-(-(3))"},
      {u"!(!a) | !-b", "|(!(!(a)),!(-(b)))"},
      {u"2 ^ -x", "^(2,-(x))"},
      {u"!a & b", "&(!(a),b)"},
      {u"a - b - c", "-(-(a,b),c)"},
      {u"a ^ b ^ c", "^(^(a,b),c)"},
      {u"a = b = c", "=(=(a,b),c)"},
      {u"1 + 2 * 3 == 7", "==(+(1,*(2,3)),7)"},
      {u"x.i = 5", "=(.(x,i),5)"},
      {u"a;b;c", ";(a,b,c)"},
      {u"a, b, c", ";(a,b,c)"},
      {u"a;(b;c)", ";(a,b,c)"},            // the chain merges into a ";" at any depth
      {u"(a;b);c", ";(;(a,b),c)"},         // a reduced chain is an operand
      {u"f(a;b, c)", "f(;(a,b),c)"},
      {u"f()", "f()"},
      {u"f(a, b + 1)", "f(a,+(b,1))"},
      {u"2 * f(g(1), 2) - 1", "-(*(2,f(g(1),2)),1)"},
      {u"1 + 2 /* note", "+(1,2)"},
      {u"1 // c\r\n+ 2", "+(1,2)"},
      {u"a <= b != c >= d", ">=(!=(<=(a,b),c),d)"},
  };
  for (const TreeRow& row : rows)
    EXPECT_EQ(Parse(row.source), row.tree) << platform::Utf16ToUtf8(row.source);
}

// The point after 2 belongs to the number, so "2.x" is a float followed by a name and not a typed
// variable.
TEST(ParserTest, TokensOfFloatFollowedByName) {
  ScriptCompiler c;
  c.source = u"2.x+=";
  ASSERT_EQ(LexScript(c), 1);
  // The size is asserted because the lines below index the nodes, and reading past the end would
  // be undefined.
  ASSERT_EQ(c.nodes.size(), 4u);
  EXPECT_EQ(c.nodes[0].kind, NodeKind::FloatLiteral);
  EXPECT_EQ(c.nodes[1].kind, NodeKind::Identifier);
  EXPECT_EQ(c.nodes[1].text, u"x");
  EXPECT_EQ(c.nodes[2].text, u"+");   // "+=" is two tokens
  EXPECT_EQ(c.nodes[3].text, u"=");
}

struct ErrorRow {
  const char16_t* source;
  const char* message;
};

// The whole text is lexed before parsing begins, so an invalid character is reported ahead of a
// syntax error.
TEST(ParserTest, SourceToErrorText) {
  // A sign may follow a binary operator, as in 2 - -3, but not another sign: "- -3" and "!!a" need
  // parentheses. A comma is accepted at the top level and between arguments, not inside plain
  // parentheses. "()" fails with an empty message, so failure cannot be told from the text alone.
  const ErrorRow rows[] = {
      {u"a + ä", "Lexikalischer Fehler: Ungültiges Zeichen \"ä\""},
      {u"\U0001F600", "Lexikalischer Fehler: Ungültiges Zeichen \"\U0001F600\""},
      {u"'abc", "Lexikalischer Fehler: Nicht abgeschlossene Zeichenkette"},
      {u"'abc\\", "Lexikalischer Fehler: Nicht abgeschlossene Zeichenkette"},
      {u"'abc\\'", "Lexikalischer Fehler: Nicht abgeschlossene Zeichenkette"},
      {u"", "Lexikalischer Fehler: Kein Code gefunden."},
      {u" // only a comment", "Lexikalischer Fehler: Kein Code gefunden."},
      {u"/* open", "Lexikalischer Fehler: Kein Code gefunden."},
      {u"3 4", "Syntaktischer Fehler: Es wird ein Operator erwartet."},
      {u"2.x", "Syntaktischer Fehler: Es wird ein Operator erwartet."},
      {u"3 (4)", "Syntaktischer Fehler: Es wird ein Operator erwartet."},
      {u"f(1)(2)", "Syntaktischer Fehler: Es wird ein Operator erwartet."},
      {u"(1, 2)", "Syntaktischer Fehler: Es wird ein Operator erwartet."},
      {u"f((1, 2))", "Syntaktischer Fehler: Es wird ein Operator erwartet."},
      {u"* 2", "Syntaktischer Fehler: Es wird ein Parameter zum Operator '*' erwartet."},
      {u"a += 1", "Syntaktischer Fehler: Es wird ein Parameter zum Operator '=' erwartet."},
      {u"1 + 2)", "Syntaktischer Fehler: Zu viele geschlossene Klammern."},
      {u"(1 + 2", "Syntaktischer Fehler: Eine oder mehrere runde Klammern wurde nicht geschlossen."},
      {u"a;", "Syntaktischer Fehler: Fehlender Parameter zum Operator: \";\""},
      {u"-", "Syntaktischer Fehler: Fehlender Parameter zum Operator: \"-\""},
      {u"- -3", "Syntaktischer Fehler: Fehlender Parameter zum Operator: \"-\""},
      {u"-!a", "Syntaktischer Fehler: Fehlender Parameter zum Operator: \"-\""},
      {u"!!a", "Syntaktischer Fehler: Fehlender Parameter zum Operator: \"!\""},
      {u"f(1,", "Syntaktischer Fehler: Fehlender Parameter zur Funktion: \"f\""},
      {u"f(,)", "Syntaktischer Fehler: Fehlender Parameter zur Funktion: \"f\""},
      {u"()", ""},
  };
  for (const ErrorRow& row : rows)
    EXPECT_EQ(Parse(row.source), std::string("error: ") + row.message) << platform::Utf16ToUtf8(row.source);
}

// The source string knows its full length, so the lexer has to stop at code 0 by itself.
TEST(ParserTest, NulCodeEndsTheText) {
  using namespace std::string_literals;   // the literals keep their embedded code 0
  // In the first row the ä behind code 0 would be an invalid character if it were read. In the
  // last two the closing quote lies behind code 0, and a backslash before code 0 must not carry
  // the lexer over it.
  const std::pair<std::u16string, std::string> rows[] = {
      {u"1 + 2\0 ä"s, "+(1,2)"},
      {u"1 // c\0\n+ 2"s, "1"},
      {u"1 /* c\0 */ + 2"s, "1"},
      {u"'a\0'"s, "error: Lexikalischer Fehler: Nicht abgeschlossene Zeichenkette"},
      {u"'a\\\0'"s, "error: Lexikalischer Fehler: Nicht abgeschlossene Zeichenkette"},
  };
  for (const auto& [source, tree] : rows) EXPECT_EQ(Parse(source), tree) << platform::Utf16ToUtf8(source);
}

}  // namespace
}  // namespace script
