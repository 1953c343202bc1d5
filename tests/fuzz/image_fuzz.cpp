// Image decoding from memory. Input that starts with a PNG, JPEG or BMP signature goes to the
// decoders as it is; any other input has its first byte pick one of the three signatures, which
// then stands in its place, so every decoder sees bytes from the start. Since random bytes rarely
// carry a right CRC, a PNG is decoded once more with every chunk's CRC made to match, so the
// chunk bodies get explored. An image that results must keep to the platform's size caps and have
// every pixel readable, and freeing it must leave no image behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/digest.h"
#include "platform/image.h"

namespace {

const std::string kSignatures[] = {
    std::string("\x89PNG\r\n\x1A\n", 8),
    std::string("\xFF\xD8\xFF", 3),
    std::string("BM", 2),
};

bool HasSignature(const uint8_t* data, size_t size) {
  for (const std::string& signature : kSignatures)
    if (size >= signature.size() && std::memcmp(data, signature.data(), signature.size()) == 0)
      return true;
  return false;
}

uint32_t ReadU32Be(const std::string& data, size_t at) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = value << 8 | uint8_t(data[at + i]);
  return value;
}

// The same chunks with each CRC that the sizes let us reach written to match its kind and body.
std::string WithMatchingCrcs(std::string data) {
  size_t at = kSignatures[0].size();
  while (data.size() - at >= 12) {
    const uint32_t size = ReadU32Be(data, at);
    if (size > data.size() - at - 12) break;
    const uint32_t crc = platform::Crc32(data.data() + at + 4, size + 4);
    for (int i = 0; i < 4; ++i) data[at + 8 + size + i] = char(crc >> (24 - 8 * i));
    at += 12 + size;
  }
  return data;
}

void CheckImage(platform::ImageHandle image) {
  if (image == 0) return;
  const int64_t width = platform::ImageWidth(image), height = platform::ImageHeight(image);
  if (width < 1 || height < 1 || width > platform::kMaxImageSide ||
      height > platform::kMaxImageSide || width * height > int64_t{64} * 1024 * 1024)
    abort();
  const auto pixels = platform::ImagePixels(image);
  if (static_cast<int64_t>(pixels.size()) != width * height) abort();
  uint32_t mix = 0;
  for (uint32_t pixel : pixels) mix = (mix << 1 | mix >> 31) ^ pixel;
  volatile uint32_t sink = mix;
  (void)sink;
  platform::FreeImage(image);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int32_t images = platform::CountImages();
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!HasSignature(data, size) && size > 0)
    bytes = kSignatures[data[0] % 3] + bytes.substr(1);
  CheckImage(platform::DecodeImage(bytes));
  if (bytes.compare(0, kSignatures[0].size(), kSignatures[0]) == 0) {
    const std::string matched = WithMatchingCrcs(bytes);
    if (matched != bytes) CheckImage(platform::DecodeImage(matched));
  }
  if (platform::CountImages() != images) abort();
  return 0;
}
