// The one UTF-8 <-> UTF-16 codec. Text inside the program is UTF-16; UTF-8 appears only at
// files, XML and the wire. Malformed input never fails: each bad sequence becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// --- Conversion --------------------------------------------------------------------------------
std::u16string Utf8ToUtf16(std::string_view utf8);     // bad/overlong/surrogate bytes -> U+FFFD
std::string Utf16ToUtf8(std::u16string_view utf16);    // unpaired surrogate -> U+FFFD

// --- Helpers -----------------------------------------------------------------------------------
void AppendUtf16(std::u16string& out, char32_t code);  // one code point (> U+10FFFF -> U+FFFD)
void AppendUtf8(std::string& out, char32_t code);      // one code point (> U+10FFFF -> U+FFFD)
std::u16string AsciiToUtf16(std::string_view ascii);   // byte-for-byte widening (for literals)

}  // namespace platform
