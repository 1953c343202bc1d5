/*
 * Holds one table of translated texts in memory and answers lookups from it, next to small
 * functions that quote, group and replace text. LoadLanguage picks a file, LoadLanguageFile parses
 * it and FillTable copies its entries into the table; LoadLanguageText joins that path at
 * FillTable with a document from memory. Each fill clears the table first, so a pointer from
 * FindTranslation holds only until the next load. Loading by file name also moves the working
 * folder, which a caller using relative paths must set again afterwards.
 */
#include "app/language.h"

#include <algorithm>
#include <map>

#include "app/settings.h"
#include "platform/files.h"
#include "platform/number_text.h"
#include "platform/utf.h"
#include "platform/xml.h"

namespace app {
namespace {

// One language at a time: the last one loaded.
std::map<std::u16string, TranslationEntry, std::less<>>& Table() {
  // Allocated once and never deleted, so lookups still work while static objects are destroyed at
  // exit. std::less<> lets find take a string view without building a string.
  static auto* table = new std::map<std::u16string, TranslationEntry, std::less<>>;
  return *table;
}

std::string LanguageFolder() { return platform::ProgramFolder() + "/Resources/Languages"; }

std::u16string_view TrimBlanks(std::u16string_view text) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
  return text;
}

// Every occurrence of name in text replaced by value; the inserted value is not searched again.
void ReplaceAll(std::u16string& text, std::u16string_view name, std::u16string_view value) {
  // An empty name is found at every position, so the loop below would never end.
  if (name.empty()) return;
  size_t at = 0;
  while ((at = text.find(name, at)) != std::u16string::npos) {
    text.replace(at, name.size(), value);
    at += value.size();
  }
}

// "a, b ,c" -> a, b, c; the list ends at the first empty field.
std::vector<std::u16string> SplitParameters(std::u16string_view list) {
  std::vector<std::u16string> names;
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(u',', start);
    if (comma == std::u16string_view::npos) comma = list.size();
    std::u16string_view field = list.substr(start, comma - start);
    if (field.empty()) break;
    // Only the untrimmed field is tested for being empty. "a, ,c" therefore gives a, an empty name
    // and c, which keeps c in third place, while "a,,c" gives just a.
    names.emplace_back(TrimBlanks(field));
    start = comma + 1;
  }
  return names;
}

void FillTable(const platform::XmlDocument* document) {
  auto& table = Table();
  table.clear();
  const platform::XmlNode* root = platform::XmlDocumentElement(document);
  for (const platform::XmlNode* node = platform::XmlFirstChildElement(root); node;
       node = platform::XmlNextSiblingElement(node)) {
    if (platform::XmlName(node) != "Translate") continue;
    TranslationEntry entry;
    entry.Text = platform::Utf8ToUtf16(platform::XmlText(node));
    std::replace(entry.Text.begin(), entry.Text.end(), u'\u00A7', u'\x1B');
    entry.Parameters =
        SplitParameters(platform::Utf8ToUtf16(platform::XmlAttribute(node, "Parameters")));
    // When two nodes carry the same Name, the later one replaces the earlier.
    table.insert_or_assign(platform::Utf8ToUtf16(platform::XmlAttribute(node, "Name")),
                           std::move(entry));
  }
}

void LoadLanguageFile(std::u16string_view file) {
  platform::SetWorkingFolder(LanguageFolder());
  // The name comes from the settings file: it must stay inside the language folder.
  if (file.empty() || file.find(u'/') != std::u16string_view::npos) {
    // A refused name empties the table too, so no text of the previous language remains.
    FillTable(nullptr);
    return;
  }
  platform::XmlParseResult parsed =
      platform::ParseXmlFile(LanguageFolder() + "/" + platform::Utf16ToUtf8(file));
  FillTable(parsed.document.get());
}

void ListLanguages() {
  const std::string folder = LanguageFolder();
  platform::SetWorkingFolder(folder);
  if (!platform::FolderExists(folder)) return;  // the list stays as it was
  std::vector<LanguageEntry>& languages = ClientState.Languages;
  languages.clear();
  for (const std::string& name : platform::ListFolder(folder, "*.xml")) {
    LanguageEntry entry;
    entry.File = platform::Utf8ToUtf16(name);
    platform::XmlParseResult parsed = platform::ParseXmlFile(folder + "/" + name);
    entry.Name = platform::Utf8ToUtf16(
        platform::XmlAttribute(platform::XmlDocumentElement(parsed.document.get()), "Name"));
    if (entry.Name.empty()) entry.Name = entry.File.substr(0, entry.File.size() - 4);
    languages.push_back(std::move(entry));
  }
}

}  // namespace

void LoadLanguage(std::u16string_view file) {
  if (!file.empty()) {
    LoadLanguageFile(file);
    return;
  }
  ListLanguages();
  // Needs ClientState.Language, so the settings must be read before this path is taken.
  LoadLanguageFile(ClientState.Language + u".xml");
}

void LoadLanguageText(std::string_view xml) {
  platform::XmlParseResult parsed = platform::ParseXmlMemory(xml);
  FillTable(parsed.document.get());
}

const TranslationEntry* FindTranslation(std::u16string_view key) {
  auto& table = Table();
  auto found = table.find(key);
  return found == table.end() ? nullptr : &found->second;
}

std::vector<std::u16string> TranslationKeys() {
  std::vector<std::u16string> keys;
  for (const auto& [key, entry] : Table()) keys.push_back(key);
  return keys;
}

std::u16string TranslateText(std::u16string_view key, std::u16string_view p1,
                             std::u16string_view p2, std::u16string_view p3) {
  const TranslationEntry* entry = FindTranslation(key);
  if (!entry) return std::u16string(key);
  std::u16string text = entry->Text;
  const std::u16string_view values[] = {p1, p2, p3};
  const size_t count = std::min<size_t>(entry->Parameters.size(), 3);
  // The order matters when a value contains a later placeholder: with the parameters A and B, the
  // text "A", p1 "B" and p2 "x", the first pass gives "B" and the second "x".
  for (size_t i = 0; i < count; ++i) ReplaceAll(text, entry->Parameters[i], values[i]);
  return text;
}

std::u16string TranslateQuoted(std::u16string_view key) {
  return EscapeQuotes(TranslateText(key, u"", u"", u""));
}

std::u16string EscapeQuotes(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    // A backslash passes through as it is, unlike in EscapeUserText, so an escape sequence written
    // in a language file remains one in the literal.
    if (c == u'\'') out.push_back(u'\\');
    out.push_back(c);
  }
  return out;
}

std::u16string EscapeUserText(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (c == u'\'' || c == u'\\') out.push_back(u'\\');
    out.push_back(c);
  }
  return out;
}

std::u16string FormatThousands(int64_t value, std::u16string_view prefix) {
  // The decimal text without its sign, so the most negative value has its digits too.
  std::u16string digits = platform::IntToText(value);
  if (value < 0) digits.erase(0, 1);
  // Works from the right, so an insertion never shifts a position still to come. 1234567 has 7
  // digits: p is 4, then 1, giving 1 234 567. With 123456 p goes from 3 to 0 and stops, so no
  // separator leads the number.
  for (size_t p = digits.size() >= 3 ? digits.size() - 3 : 0; p >= 1; p = p >= 3 ? p - 3 : 0) {
    digits.insert(p, 1, u'\u00A0');
  }
  return (value < 0 ? std::u16string(u"-") : std::u16string(prefix)) + digits;
}

std::u16string ReplaceStringField(std::u16string_view text, int32_t n, char16_t separator,
                                  std::u16string_view replacement) {
  if (n < 1) return std::u16string(text);
  size_t start = 0;
  for (int32_t field = 1; field < n; ++field) {
    size_t next = text.find(separator, start);
    if (next == std::u16string_view::npos) return std::u16string(text);
    start = next + 1;
  }
  // Here start is just after separator n - 1. For "a;b;c" with n = 2 and ';' it is 2 and end is 3,
  // so "a;" and ";c" are kept around the replacement.
  size_t end = text.find(separator, start);
  if (end == std::u16string_view::npos) end = text.size();
  std::u16string out(text.substr(0, start));
  out.append(replacement);
  out.append(text.substr(end));
  return out;
}

}  // namespace app
