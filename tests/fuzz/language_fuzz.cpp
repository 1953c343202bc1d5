// Language files from memory and the text helpers around them: every key of the loaded table
// translated with parameters that hold placeholder-like and quoting characters, and the input
// as UTF-16 run through the helpers. Text escaped for a list row must come back unchanged when
// the script lexer reads it as a string literal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/language.h"
#include "platform/number_text.h"
#include "platform/utf.h"
#include "script/script.h"

namespace {

void Check(bool condition) {
  if (!condition) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  app::LoadLanguageText(bytes);
  int32_t translated = 0;
  for (const std::u16string& key : app::TranslationKeys()) {
    if (++translated > 32) break;
    Check(app::FindTranslation(key) != nullptr);
    app::TranslateText(key, u"%1'", u"\\x", key);
    app::TranslateQuoted(key);
  }

  const std::u16string text = platform::Utf8ToUtf16(bytes);
  app::EscapeQuotes(text);
  app::ReplaceStringField(text, int32_t(size % 7), u',', u"field");
  const int64_t value = platform::TextToInt64(bytes);
  std::u16string grouped = app::FormatThousands(value, u"+");
  std::erase(grouped, u'\u00A0');
  Check(grouped == (value < 0 ? u"" : u"+") + platform::IntToText(value));

  // The literal stops at its first zero unit only when the lexer ends the text there.
  if (text.find(u'\0') == std::u16string::npos) {
    const std::u16string literal = u"'" + app::EscapeUserText(text) + u"'";
    script::Script* compiled = script::CreateScript(-1, literal, 0, nullptr);
    Check(compiled != nullptr);
    Check(script::EvaluateScriptString(compiled, nullptr) == text);
    script::ShutdownScriptEngine();
  }
  return 0;
}
