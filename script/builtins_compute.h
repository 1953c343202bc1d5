// The value computations behind the built-ins, free of records and frames, so that the
// procedures stay one-liners and the arithmetic rules live in one place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace script {

// ---- Truth -----------------------------------------------------------------------------------
inline int32_t TruthOf(int32_t value) { return value != 0; }
inline int32_t TruthOf(float value) { return value < 0.0f || value > 0.0f; }  // NaN is false
inline int32_t TruthOf(const std::u16string& value) { return !value.empty(); }

// ---- Integer arithmetic, wrapping modulo 2^32 (never signed overflow) ------------------------
inline int32_t WrapAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
inline int32_t WrapSub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
inline int32_t WrapMul(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }
inline int32_t WrapNeg(int32_t a) { return int32_t(0u - uint32_t(a)); }
int32_t IntDivide(int32_t a, int32_t b);  // truncated; b = 0 gives 0; INT32_MIN / -1 gives INT32_MIN
int32_t IntMod(int32_t a, int32_t b);     // sign of a; b = 0 gives 0; INT32_MIN mod -1 gives 0
int32_t IntPower(int32_t a, int32_t b);   // through 32-bit floats, rounded back to an integer
int32_t IntAbs(int32_t a);                // exact; INT32_MIN stays INT32_MIN

// ---- Float arithmetic (IEEE, 32-bit results) ---------------------------------------------------
float FloatPower(float a, float b);       // pow in double precision, rounded to 32 bits
float FloatMod(float a, float b);         // a - b * trunc(a / b); zero divisor gives NaN

// ---- Colours -----------------------------------------------------------------------------------
int32_t BlendColours(int32_t a, int32_t b, float t);  // $RRGGBB mixed from a toward b by t

// ---- Texts (positions count UTF-16 code units from 1) -----------------------------------------
std::u16string TextPart(const std::u16string& text, int32_t start);                 // to the end
std::u16string TextPart(const std::u16string& text, int32_t start, int32_t count);  // at most count
std::u16string TextSpace(int32_t count, const std::u16string& fill);  // count x fill's first unit
std::u16string TextField(const std::u16string& text, int32_t index, const std::u16string& separator);

// ---- List values: unit 2, items separated by unit 30, unit 3 ----------------------------------
constexpr char16_t kListStart = 2;
constexpr char16_t kListSeparator = 30;
constexpr char16_t kListEnd = 3;
int32_t ListCount(std::u16string_view list);                      // items of the outermost list
std::u16string ListTake(std::u16string_view list, int32_t index);  // item index (from 1), or ""

}  // namespace script
