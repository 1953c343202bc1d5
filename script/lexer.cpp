// LexScript: source text to tokens, one SyntaxNode per token, by the first matching rule:
//
//   "$" hex digits            integer (64-bit, low 32 bits kept; "$" alone is 0)
//   digits                    integer (decimal, 64-bit, low 32 bits kept)
//   digits "." digits*        float (32-bit; no exponent, never starting with ".")
//   letter/_ letters digits _ identifier (A-Z, a-z only)
//   != == <= >=               two-character operators
//   & | ! = < > + - * ^ . ;   one-character operators ("+=" is "+" then "=")
//   // ... line end           comment;  /* ... */  comment (unclosed runs to the end)
//   /                         operator
//   , ( )                     punctuation
//   '...'                     string literal: \n line feed, \t tab, \x the character x
//   blanks, line ends         skipped;  code 0 ends the text;  anything else is an error
#include <algorithm>
#include <bit>

#include "platform/number_text.h"
#include "script/compiler.h"

namespace script {

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; }
int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

SyntaxNode& AddToken(ScriptCompiler& c, NodeKind kind) {
  SyntaxNode& node = c.nodes.emplace_back();
  node.kind = kind;
  return node;
}

void AddOperator(ScriptCompiler& c, std::u16string_view text) {
  SyntaxNode& node = AddToken(c, NodeKind::Operator);
  node.text = std::u16string(text);
  node.value = text.size() == 2 ? int64_t(text[0]) * 65536 + text[1] : int64_t(text[0]);
}

}  // namespace

int32_t LexScript(ScriptCompiler& c) {
  const std::u16string& s = c.source;
  // The code 0 ends the text wherever it stands, inside a literal or a comment too.
  const size_t n = std::min(s.size(), s.find(u'\0'));
  auto at = [&](size_t i) -> char16_t { return i < n ? s[i] : u'\0'; };
  size_t i = 0;
  while (c.error.empty()) {
    char16_t ch = at(i);
    if (ch == u'\0') break;
    if (ch == u'$') {
      size_t start = i++;
      while (HexValue(at(i)) >= 0) ++i;
      // The shared reader: 64-bit wrapping accumulation, low 32 bits.
      AddToken(c, NodeKind::IntegerLiteral).value =
          platform::TextToInt(std::u16string_view(s).substr(start, i - start));
    } else if (IsDigit(ch)) {
      size_t start = i;
      while (IsDigit(at(i))) ++i;
      if (at(i) == u'.') {
        ++i;
        while (IsDigit(at(i))) ++i;
        float f = platform::TextToFloat(std::u16string_view(s).substr(start, i - start));
        AddToken(c, NodeKind::FloatLiteral).value = std::bit_cast<uint32_t>(f);
      } else {
        AddToken(c, NodeKind::IntegerLiteral).value =
            platform::TextToInt(std::u16string_view(s).substr(start, i - start));
      }
    } else if (IsLetter(ch)) {
      size_t start = i;
      while (IsLetter(at(i)) || IsDigit(at(i))) ++i;
      AddToken(c, NodeKind::Identifier).text = s.substr(start, i - start);
    } else if ((ch == u'!' || ch == u'=' || ch == u'<' || ch == u'>') && at(i + 1) == u'=') {
      AddOperator(c, std::u16string_view(s).substr(i, 2));
      i += 2;
    } else if (std::u16string_view(u"&|!=<>+-*^.;").find(ch) != std::u16string_view::npos) {
      AddOperator(c, std::u16string_view(s).substr(i, 1));
      ++i;
    } else if (ch == u'/' && at(i + 1) == u'/') {
      i += 2;
      while (i < n && s[i] != u'\n' && s[i] != u'\r') ++i;
      if (i < n) ++i;
    } else if (ch == u'/' && at(i + 1) == u'*') {
      i += 2;
      while (i < n && !(s[i] == u'*' && at(i + 1) == u'/')) ++i;
      i = i < n ? i + 2 : n;
    } else if (ch == u'/') {
      AddOperator(c, u"/");
      ++i;
    } else if (ch == u',' || ch == u'(' || ch == u')') {
      SyntaxNode& node = AddToken(c, NodeKind::Punctuation);
      node.text = std::u16string(1, ch);
      node.value = ch;
      ++i;
    } else if (ch == u'\'') {
      std::u16string text;
      ++i;
      bool closed = false;
      while (i < n) {
        char16_t k = s[i++];
        if (k == u'\'') {
          closed = true;
          break;
        }
        if (k == u'\\') {
          if (i >= n) break;   // a final backslash leaves the literal open
          char16_t e = s[i++];
          text += e == u'n' ? u'\n' : e == u't' ? u'\t' : e;
        } else {
          text += k;
        }
      }
      if (!closed) {
        c.error = u"Lexikalischer Fehler: Nicht abgeschlossene Zeichenkette";
        break;
      }
      AddToken(c, NodeKind::StringLiteral).text = std::move(text);
    } else if (ch == u' ' || ch == u'\t' || ch == u'\n' || ch == u'\r') {
      ++i;   // a CR LF pair is two skipped units
    } else {
      // Name the whole character, a surrogate pair included.
      size_t len = (ch >= 0xD800 && ch <= 0xDBFF && at(i + 1) >= 0xDC00 && at(i + 1) <= 0xDFFF) ? 2 : 1;
      c.error = u"Lexikalischer Fehler: Ungültiges Zeichen \"" + s.substr(i, len) + u"\"";
    }
  }
  if (c.error.empty() && c.nodes.empty()) c.error = u"Lexikalischer Fehler: Kein Code gefunden.";
  return c.error.empty() ? 1 : 0;
}

}  // namespace script
