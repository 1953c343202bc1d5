// Value conversions: the rules that turn integers, floats and texts into each other, and the six
// conversion procedures that the compiler inserts where a signature asks for a converted argument
// (also registered as the built-ins Integer, Float and String).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "script/code.h"

namespace script {

// ---- Rules -------------------------------------------------------------------------------------
int32_t IntegerFromFloat(float value);                 // nearest, halves to even; NaN/out of range
                                                       // gives -2147483648
int32_t IntegerFromDouble(double value);               // the same rule for a double (the one
                                                       // rounding every module uses)
int32_t IntegerFromText(std::u16string_view text);     // blanks, sign, $hex / %binary / decimal,
                                                       // 64-bit accumulation, low 32 bits
float FloatFromText(std::u16string_view text);         // "+Infinity", "-Infinity", "NaN" (any case,
                                                       // whole text), else decimal prefix or 0.0
std::u16string TextFromInteger(int32_t value);         // decimal
std::u16string TextFromFloat(float value);             // ten decimals, trailing zeros trimmed

// ---- Conversion procedures (one argument) ------------------------------------------------------
int32_t Integer_if(const CodeRecord& call);
int32_t Integer_is(const CodeRecord& call);
float Float_fi(const CodeRecord& call);
float Float_fs(const CodeRecord& call);
std::u16string String_si(const CodeRecord& call);
std::u16string String_sf(const CodeRecord& call);

// The procedure converting from one type to another; none for equal types or None.
EvaluateProcedure ConversionProcedure(ValueType from, ValueType to);

}  // namespace script
