/*
 * Computes integer, float, colour, text and list results purely from the arguments, giving a fixed
 * result for zero integer divisors and out-of-range positions. Integer powers go through
 * FloatPower, and counting and taking list items share ScanList, so a change to either helper
 * reaches both of its uses.
 */
#include "script/builtins_compute.h"

#include <cmath>

#include "script/conversions.h"

namespace script {

int32_t IntDivide(int32_t a, int32_t b) {
  if (b == 0) return 0;
  // INT32_MIN / -1 overflows int32_t, which is undefined, so this divisor negates in unsigned
  // arithmetic instead.
  if (b == -1) return WrapNeg(a);
  return a / b;
}

int32_t IntMod(int32_t a, int32_t b) {
  if (b == 0 || b == -1) return 0;
  return a % b;
}

int32_t IntPower(int32_t a, int32_t b) {
  // A float holds 24 significant bits, so large values lose their low digits: 16777217 to the
  // power 1 gives 16777216.
  return IntegerFromFloat(FloatPower(float(a), float(b)));
}

int32_t IntAbs(int32_t a) { return a < 0 ? WrapNeg(a) : a; }

float FloatPower(float a, float b) { return float(std::pow(double(a), double(b))); }

float FloatMod(float a, float b) {
  const float quotient = std::trunc(a / b);
  const float product = b * quotient;
  return a - product;
}

int32_t BlendColours(int32_t a, int32_t b, float t) {
  // The mask keeps 255 - w from wrapping below zero. A t above 1 wraps rather than clamps: 2.0
  // gives 510, masked to 254.
  const uint32_t w = uint32_t(IntegerFromFloat(t * 255.0f)) & 0xFFu;
  uint32_t result = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t byteA = (uint32_t(a) >> shift) & 0xFFu;
    const uint32_t byteB = (uint32_t(b) >> shift) & 0xFFu;
    result |= ((byteB * w + byteA * (255u - w)) / 255u) << shift;
  }
  return int32_t(result);
}

std::u16string TextPart(const std::u16string& text, int32_t start) {
  if (start <= 1) return text;
  const size_t from = size_t(start) - 1;
  if (from >= text.size()) return {};
  return text.substr(from);
}

std::u16string TextPart(const std::u16string& text, int32_t start, int32_t count) {
  // A start below 1 means the first unit and does not shorten count: start -5 with count 2 on
  // "abc" gives "ab".
  const size_t from = start <= 1 ? 0 : size_t(start) - 1;
  if (count <= 0 || from >= text.size()) return {};
  return text.substr(from, size_t(count));
}

std::u16string TextSpace(int32_t count, const std::u16string& fill) {
  if (count <= 0 || fill.empty()) return {};
  return std::u16string(size_t(count), fill[0]);
}

std::u16string TextField(const std::u16string& text, int32_t index,
                         const std::u16string& separator) {
  if (index <= 0) return {};
  // An empty separator would be found at the same position each time, so the whole text counts as
  // field 1.
  if (separator.empty()) return index == 1 ? text : std::u16string();
  size_t from = 0;
  for (int32_t field = 1; field < index; ++field) {
    const size_t at = text.find(separator, from);
    if (at == std::u16string::npos) return {};
    from = at + separator.size();
  }
  const size_t end = text.find(separator, from);
  return text.substr(from, end == std::u16string::npos ? std::u16string::npos : end - from);
}

// Count and Take share one scan over the outermost list's items. The scan notes where item
// `index` starts and ends; with index 0 it only counts.
namespace {
struct ListScan {
  int32_t count = 0;
  size_t start = std::u16string_view::npos;
  size_t end = std::u16string_view::npos;
};

ListScan ScanList(std::u16string_view list, int32_t index) {
  ListScan scan;
  int64_t depth = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const char16_t unit = list[i];
    if (unit == kListStart) {
      ++depth;
      // Opening the outermost list already counts its first item, unless the end mark follows at
      // once: an empty list has 0 items.
      if (depth == 1 && (i + 1 >= list.size() || list[i + 1] != kListEnd)) {
        ++scan.count;
        if (scan.count == index) scan.start = i + 1;
      }
    } else if (unit == kListEnd) {
      --depth;
      if (depth == 0 && index > 0 && scan.count == index) {
        scan.end = i;
        return scan;
      }
    } else if (unit == kListSeparator && depth == 1) {
      ++scan.count;
      // The separator that starts item index + 1 ends item index. With items "a" and "b" and index
      // 1, start is 1 and the separator at 2 becomes end.
      if (index > 0 && int64_t(scan.count) == int64_t(index) + 1) {   // index may be INT32_MAX
        scan.end = i;
        return scan;
      }
      if (scan.count == index) scan.start = i + 1;
    }
  }
  return scan;
}
}  // namespace

int32_t ListCount(std::u16string_view list) { return ScanList(list, 0).count; }

std::u16string ListTake(std::u16string_view list, int32_t index) {
  if (index <= 0) return {};
  const ListScan scan = ScanList(list, index);
  // An index past the last item leaves start unset, and a list without its end mark can leave end
  // unset.
  if (scan.start == std::u16string_view::npos || scan.end == std::u16string_view::npos) return {};
  return std::u16string(list.substr(scan.start, scan.end - scan.start));
}

}  // namespace script
