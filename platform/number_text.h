// Numbers to and from text without the C locale (a desktop locale may write "0,5").
// Every reader takes the longest number prefix and never fails: no number gives 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// --- Text to integer ---------------------------------------------------------------------------
// Leading spaces and tabs are skipped, then one optional "-" or "+", then "$" and hexadecimal
// digits, "%" and binary digits, or decimal digits, up to the first non-digit. The value is
// accumulated in 64 bits (wrapping, never overflowing), negated for "-"; no digits give 0.
// «  42» 42, «-$FF» -255, «%101» 5, «12abc» 12, «1.9» 1, «0x1F» 0, «$-1» 0.
int64_t TextToInt64(std::u16string_view text);
int64_t TextToInt64(std::string_view text);
int32_t TextToInt(std::u16string_view text);     // low 32 bits of TextToInt64
int32_t TextToInt(std::string_view text);

// --- Text to float -----------------------------------------------------------------------------
// Leading white space, optional sign, decimal digits with "." as the point, optional fraction,
// optional exponent; rounded to float. No number gives 0.0; beyond the float range +-infinity.
// The words "Infinity"/"NaN" are not read here (the script conversion handles them itself).
float TextToFloat(std::u16string_view text);
float TextToFloat(std::string_view text);
double TextToDouble(std::string_view text);      // the same rules, double precision

// --- Integer to text ---------------------------------------------------------------------------
std::u16string IntToText(int64_t value);         // decimal, leading "-" when negative
std::string IntToUtf8(int64_t value);

// --- Float to text -----------------------------------------------------------------------------
// Ten decimals of the value widened to double, correctly rounded, "." as the point; then, only
// when the last character is "0", trailing zeros and then a bare point are removed. Negative
// zero counts as zero; infinities give "+Infinity"/"-Infinity", not a number "NaN".
// 1.5 «1.5», 2.0 «2», 0.1f «0.1000000015».
std::u16string FloatToText(float value);
std::string FloatToUtf8(float value);
std::string FixedToUtf8(double value, int decimals);   // plain fixed notation, no trimming

}  // namespace platform
