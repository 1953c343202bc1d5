/*
 * Converts text between UTF-8 and UTF-16 one code point at a time, with the code point as the
 * meeting place of both directions. Going to UTF-16, a decoder takes bytes from a moving index and
 * an append function writes one or two units; going back, surrogate pairs are joined first and
 * then written as one to four bytes. Bad input is replaced where it is found, so the loops need no
 * error path and always reach the end of the text. No state is kept between calls, so a sequence
 * split over two calls is not joined.
 */
#include "platform/utf.h"

#include <cstdint>

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at text[i], advancing i past it; a malformed sequence yields U+FFFD
// and advances by the bytes that belonged to it (at least one), so decoding always progresses.
char32_t DecodeUtf8(std::string_view text, size_t& i) {
  uint8_t lead = static_cast<uint8_t>(text[i++]);
  if (lead < 0x80) return lead;
  int extra;
  char32_t code;
  char32_t minimum;
  // The minimum is the smallest code point that needs this length. It catches overlong forms the
  // lead byte cannot reveal: E0 80 80 decodes to 0, below 0x800, and is replaced.
  if (lead >= 0xC2 && lead <= 0xDF) { extra = 1; code = lead & 0x1F; minimum = 0x80; }
  else if (lead >= 0xE0 && lead <= 0xEF) { extra = 2; code = lead & 0x0F; minimum = 0x800; }
  else if (lead >= 0xF0 && lead <= 0xF4) { extra = 3; code = lead & 0x07; minimum = 0x10000; }
  else return kReplacement;   // continuation byte, C0/C1 or F5..FF as a lead
  for (int k = 0; k < extra; ++k) {
    if (i >= text.size()) return kReplacement;
    uint8_t next = static_cast<uint8_t>(text[i]);
    // The offending byte is not consumed, so E2 82 41 gives U+FFFD followed by the letter A.
    if ((next & 0xC0) != 0x80) return kReplacement;   // the byte starts the next sequence
    code = (code << 6) | (next & 0x3F);
    ++i;
  }
  // By now all continuation bytes are consumed, so an encoded surrogate such as ED A0 80 yields a
  // single U+FFFD, not three.
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return kReplacement;
  return code;
}

}  // namespace

void AppendUtf16(std::u16string& out, char32_t code) {
  if (code > 0x10FFFF) code = kReplacement;
  if (code < 0x10000) {
    out.push_back(static_cast<char16_t>(code));
  } else {
    // The 20 bits left are split into two halves of ten: U+1F600 leaves 0xF600, which gives 0xD83D
    // and 0xDE00.
    code -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
  }
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = kReplacement;
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    // U+20AC, for example, becomes E2 82 AC.
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  // Enough for any input, since no byte yields more than one unit: four bytes give at most a pair.
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) AppendUtf16(out, DecodeUtf8(utf8, i));
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  // Only a starting size; one unit can take up to three bytes.
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t unit = utf16[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      // Reverses the split in AppendUtf16: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
      // U+1F600. The extra step of i below skips the second half.
      char32_t code = 0x10000 + ((unit - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      AppendUtf8(out, code);
      ++i;
    } else {
      AppendUtf8(out, unit);   // a lone surrogate becomes U+FFFD there
    }
  }
  return out;
}

std::u16string AsciiToUtf16(std::string_view ascii) {
  std::u16string out;
  out.reserve(ascii.size());
  // The cast through uint8_t stops sign extension where char is signed: byte E9 becomes 0x00E9,
  // not 0xFFE9.
  for (char c : ascii) out.push_back(static_cast<char16_t>(static_cast<uint8_t>(c)));
  return out;
}

}  // namespace platform
