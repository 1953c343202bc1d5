// The UTF-8 codec and the number readers and writers. Checks what must hold for any bytes:
// decoding gives well-formed UTF-16 that survives a round trip through UTF-8 unchanged, the
// readers agree between the UTF-8 and UTF-16 forms, and every written number reads back.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/number_text.h"
#include "platform/utf.h"

namespace {

bool WellFormed(std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xD800 && unit < 0xDC00) {
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] >= 0xE000) return false;
      ++i;
    } else if (unit >= 0xDC00 && unit < 0xE000) {
      return false;
    }
  }
  return true;
}

void Check(bool condition) {
  if (!condition) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const std::u16string wide = platform::Utf8ToUtf16(bytes);
  Check(WellFormed(wide));
  const std::string narrow = platform::Utf16ToUtf8(wide);
  Check(platform::Utf8ToUtf16(narrow) == wide);

  // The input's units taken as UTF-16 as they stand, unpaired surrogates and all.
  std::u16string units(size / 2, u'\0');
  if (!units.empty()) std::memcpy(units.data(), data, units.size() * 2);
  const std::string encoded = platform::Utf16ToUtf8(units);
  Check(WellFormed(platform::Utf8ToUtf16(encoded)));

  // The readers see the same number in both forms of the text.
  Check(platform::TextToInt64(bytes) == platform::TextToInt64(wide));
  Check(platform::TextToInt(bytes) == platform::TextToInt(wide));
  const float narrowFloat = platform::TextToFloat(bytes);
  const float wideFloat = platform::TextToFloat(wide);
  Check(std::memcmp(&narrowFloat, &wideFloat, sizeof narrowFloat) == 0 ||
        (std::isnan(narrowFloat) && std::isnan(wideFloat)));
  platform::TextToDouble(bytes);

  // Written numbers read back: integers exactly, floats to the ten decimals they are written with.
  const int64_t whole = platform::TextToInt64(bytes);
  Check(platform::TextToInt64(platform::IntToText(whole)) == whole);
  Check(platform::IntToUtf8(whole) == platform::Utf16ToUtf8(platform::IntToText(whole)));
  if (size >= 4) {
    float value;
    std::memcpy(&value, data, sizeof value);
    const std::string written = platform::FloatToUtf8(value);
    Check(written == platform::Utf16ToUtf8(platform::FloatToText(value)));
    if (std::isfinite(value) && std::fabs(value) < 1e30f) {
      const double back = platform::TextToDouble(written);
      Check(std::fabs(back - double(value)) <= 0.5e-10 * 1.0001 + std::fabs(double(value)) * 1e-15);
    }
    platform::FixedToUtf8(double(value), int(data[0] % 20));
  }
  return 0;
}
