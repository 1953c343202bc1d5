// Image decoding from memory. Input that starts with a PNG, JPEG or BMP signature goes to the
// decoders as it is; any other input has its first byte pick one of the three signatures, which
// then stands in its place, so every decoder sees bytes from the start. An image that results must
// keep to the platform's size caps and have every pixel readable, and freeing it must leave no
// image behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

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
  if (platform::CountImages() != images) abort();
  return 0;
}
