// Languages and translation: the language files of "Resources/Languages", the translation table
// of the one loaded language, and the small text functions that build shown texts, control
// parameter texts (script string literals) and tab-separated list rows. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// ---- Language files ----------------------------------------------------------------------------

// With the empty text: lists the language files into ClientState.Languages, then loads the file
// of ClientState.Language + ".xml". With a file name such as "English.xml" (relative to the
// language folder; a name with a "/" loads nothing): loads that file into the translation table,
// which is emptied first; a file that cannot be read or parsed leaves it empty.
void LoadLanguage(std::u16string_view file);

// The same from a memory block, for tests: the document replaces the translation table.
void LoadLanguageText(std::string_view xml);

struct TranslationEntry {
  std::u16string Text;                     // "§" already replaced by the character 27
  std::vector<std::u16string> Parameters;  // placeholder names in order; empty when none
};
const TranslationEntry* FindTranslation(std::u16string_view key);  // null when absent
std::vector<std::u16string> TranslationKeys();                      // every key, sorted

// ---- Translation -------------------------------------------------------------------------------

// The entry's text with its first three placeholders replaced by p1, p2, p3 in this order, each on
// the result of the one before; a key without entry gives the key itself.
std::u16string TranslateText(std::u16string_view key, std::u16string_view p1 = u"",
                             std::u16string_view p2 = u"", std::u16string_view p3 = u"");
std::u16string TranslateQuoted(std::u16string_view key);  // EscapeQuotes(TranslateText(key))

// ---- Text utilities ----------------------------------------------------------------------------

// Our own translated texts inside a quoted script literal: every "'" becomes "\'".
std::u16string EscapeQuotes(std::u16string_view text);

// Text from the user or the server inside a quoted script literal: every "\" and every "'" gets
// a "\" before it, so the literal shows the text unchanged and never ends early.
std::u16string EscapeUserText(std::u16string_view text);

// Decimal digits grouped by three with U+00A0; "-" before a negative value, else the prefix.
std::u16string FormatThousands(int64_t value, std::u16string_view prefix = u"");

// The text with its n-th (1-based) separator-delimited field replaced; unchanged when the text
// has fewer than n fields.
std::u16string ReplaceStringField(std::u16string_view text, int32_t n, char16_t separator,
                                  std::u16string_view replacement);

inline int32_t IIf(int32_t flag, int32_t a, int32_t b) { return flag != 0 ? a : b; }

}  // namespace app
