// Digests: MD5 for the password digest, CRC-32 for texture font checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

std::string Md5Hex(std::u16string_view text);        // MD5 of the text's UTF-8 bytes, 32 lower-case hex digits
std::string Md5HexBytes(std::string_view bytes);     // MD5 of raw bytes, same form
uint32_t Crc32(const void* data, size_t size);       // the zlib/PNG CRC-32 of a memory block

}  // namespace platform
