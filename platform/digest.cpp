/*
 * Computes MD5 text through GLib and CRC-32 through zlib; text is hashed as UTF-8.
 */
#include "platform/digest.h"

#include <glib.h>
#include <zlib.h>

#include <climits>

#include "platform/utf.h"

namespace platform {

std::string Md5HexBytes(std::string_view bytes) {
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_MD5);
  if (!checksum) return "";
  g_checksum_update(checksum, reinterpret_cast<const guchar*>(bytes.data()),
                    static_cast<gssize>(bytes.size()));
  // The returned string belongs to the checksum, so it is copied before the free.
  std::string hex = g_checksum_get_string(checksum);   // lower-case hexadecimal
  g_checksum_free(checksum);
  return hex;
}

std::string Md5Hex(std::u16string_view text) { return Md5HexBytes(Utf16ToUtf8(text)); }

uint32_t Crc32(const void* data, size_t size) {
  uLong crc = crc32(0L, Z_NULL, 0);
  const Bytef* bytes = static_cast<const Bytef*>(data);
  while (size > 0) {   // zlib takes the length as uInt
    uInt chunk = size > UINT_MAX ? UINT_MAX : static_cast<uInt>(size);
    // Each chunk continues from the previous result, so splitting does not change the checksum.
    // Empty input skips the loop and gives 0.
    crc = crc32(crc, bytes, chunk);
    bytes += chunk;
    size -= chunk;
  }
  return static_cast<uint32_t>(crc);
}

}  // namespace platform
