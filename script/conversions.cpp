/*
 * Turns integers, floats and texts into one another, with the plain rules first and thin
 * procedures over them that evaluate argument 0 of a call and pass its value on. Both ways from a
 * real number to an integer share one rounding, and number texts are read and written by the
 * platform helpers. ConversionProcedure picks the procedure for a pair of types and gives an empty
 * one when there is nothing to convert.
 */
#include "script/conversions.h"

#include <cmath>

#include "platform/number_text.h"

namespace script {

int32_t IntegerFromDouble(double value) {
  // Halves go to the even neighbour: nearbyint in the default rounding mode does exactly that.
  double rounded = std::nearbyint(value);
  // The test runs on the rounded value: 2147483647.4 becomes 2147483647 and fits, while
  // 2147483647.5 goes to the even 2147483648 and gives INT32_MIN. Casting a value outside the
  // range would be undefined.
  if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) return INT32_MIN;   // NaN too
  return int32_t(rounded);
}

// A double holds each float exactly, so widening adds no second rounding.
int32_t IntegerFromFloat(float value) { return IntegerFromDouble(double(value)); }

int32_t IntegerFromText(std::u16string_view text) { return platform::TextToInt(text); }

namespace {

bool SameIgnoringCase(std::u16string_view text, std::u16string_view word) {
  if (text.size() != word.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t a = text[i], b = word[i];
    if (a >= u'A' && a <= u'Z') a = char16_t(a - u'A' + u'a');
    if (b >= u'A' && b <= u'Z') b = char16_t(b - u'A' + u'a');
    if (a != b) return false;
  }
  return true;
}

}  // namespace

float FloatFromText(std::u16string_view text) {
  if (SameIgnoringCase(text, u"+Infinity")) return INFINITY;
  if (SameIgnoringCase(text, u"-Infinity")) return -INFINITY;
  if (SameIgnoringCase(text, u"NaN")) return NAN;
  // Only the first 1023 units take part, as a bounded read of outside text.
  return platform::TextToFloat(text.substr(0, 1023));
}

std::u16string TextFromInteger(int32_t value) { return platform::IntToText(value); }
std::u16string TextFromFloat(float value) { return platform::FloatToText(value); }

int32_t Integer_if(const CodeRecord& call) { return IntegerFromFloat(FloatArgument(call, 0)); }
int32_t Integer_is(const CodeRecord& call) { return IntegerFromText(TextArgument(call, 0)); }
// A float has 24 significant bits, so large integers lose their low digits: 16777217 becomes
// 16777216.
float Float_fi(const CodeRecord& call) { return float(IntArgument(call, 0)); }
float Float_fs(const CodeRecord& call) { return FloatFromText(TextArgument(call, 0)); }
std::u16string String_si(const CodeRecord& call) { return TextFromInteger(IntArgument(call, 0)); }
std::u16string String_sf(const CodeRecord& call) { return TextFromFloat(FloatArgument(call, 0)); }

EvaluateProcedure ConversionProcedure(ValueType from, ValueType to) {
  using T = ValueType;
  if (to == T::Integer && from == T::Float) return Integer_if;
  if (to == T::Integer && from == T::String) return Integer_is;
  if (to == T::Float && from == T::Integer) return Float_fi;
  if (to == T::Float && from == T::String) return Float_fs;
  if (to == T::String && from == T::Integer) return String_si;
  if (to == T::String && from == T::Float) return String_sf;
  return {};
}

}  // namespace script
