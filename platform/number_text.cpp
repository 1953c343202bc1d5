#include "platform/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/utf.h"

namespace platform {
namespace {

template <typename Char>
int DigitValue(Char c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a') + 10;
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A') + 10;
  return 99;
}

template <typename Char>
int64_t ParseInt(std::basic_string_view<Char> text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') { base = 16; ++i; }
  else if (i < text.size() && text[i] == '%') { base = 2; ++i; }
  uint64_t value = 0;   // unsigned so that long digit runs wrap instead of overflowing
  for (; i < text.size(); ++i) {
    int digit = DigitValue(text[i]);
    if (digit >= base) break;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
  }
  if (negative) value = 0 - value;
  return static_cast<int64_t>(value);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Copies the longest decimal number prefix (after white space) into a plain buffer that
// from_chars accepts: it takes no "+" and would also read "inf", "nan" and hexadecimal.
double ParseDouble(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' ||
                             text[i] == '\r' || text[i] == '\f' || text[i] == '\v'))
    ++i;
  std::string number;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    if (text[i] == '-') number.push_back('-');
    ++i;
  }
  size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) { number.push_back(text[i++]); ++digits; }
  if (i < text.size() && text[i] == '.') {
    number.push_back(text[i++]);
    while (i < text.size() && IsDigit(text[i])) { number.push_back(text[i++]); ++digits; }
  }
  if (digits == 0) return 0.0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) exponent.push_back(text[j++]);
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) exponent.push_back(text[j++]);
      if (exponent[1] == '+') exponent.erase(1, 1);
      number += exponent;
    }
  }
  double value = 0.0;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  (void)end;
  if (error == std::errc::result_out_of_range) {
    // Too large gives infinity, too small zero, each with its sign.
    bool negative = number[0] == '-';
    size_t e = number.find('e');
    bool tiny = e != std::string::npos && number[e + 1] == '-';
    value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    if (negative) value = -value;
  }
  return value;
}

float DoubleToFloat(double value) {
  // A double beyond the float range would be undefined when converted; it becomes infinity.
  // Within half an ulp above FLT_MAX a value still rounds to FLT_MAX, as strtof does.
  const double kLimit = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
  if (std::fabs(value) >= kLimit)
    return value < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

std::string FloatText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "+Infinity" : "-Infinity";
  if (value == 0.0f) value = 0.0f;   // negative zero counts as zero
  std::string text = FixedToUtf8(static_cast<double>(value), 10);
  if (!text.empty() && text.back() == '0') {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  return text;
}

}  // namespace

int64_t TextToInt64(std::u16string_view text) { return ParseInt(text); }
int64_t TextToInt64(std::string_view text) { return ParseInt(text); }
int32_t TextToInt(std::u16string_view text) { return static_cast<int32_t>(ParseInt(text)); }
int32_t TextToInt(std::string_view text) { return static_cast<int32_t>(ParseInt(text)); }

double TextToDouble(std::string_view text) { return ParseDouble(text); }
float TextToFloat(std::string_view text) { return DoubleToFloat(ParseDouble(text)); }
float TextToFloat(std::u16string_view text) {
  // Only ASCII can belong to a number; the rest stops the prefix anyway.
  std::string narrow;
  narrow.reserve(text.size());
  for (char16_t c : text) narrow.push_back(c < 0x80 ? static_cast<char>(c) : '\x7f');
  return TextToFloat(std::string_view(narrow));
}

std::string IntToUtf8(int64_t value) {
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}
std::u16string IntToText(int64_t value) { return AsciiToUtf16(IntToUtf8(value)); }

std::string FixedToUtf8(double value, int decimals) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "+Infinity" : "-Infinity";
  if (decimals < 0) decimals = 0;
  if (decimals > 40) decimals = 40;
  char buffer[400];   // the largest double has 309 integer digits
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return std::string(buffer, result.ptr);
}

std::string FloatToUtf8(float value) { return FloatText(value); }
std::u16string FloatToText(float value) { return AsciiToUtf16(FloatText(value)); }

}  // namespace platform
