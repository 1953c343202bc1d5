// Shared by the built-in families: typed argument access by signature letter, so that one
// template serves every overload of a family and the letters in its name say what it reads.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "script/builtins.h"
#include "script/builtins_compute.h"
#include "script/code.h"

namespace script {

template <char Letter> struct ArgumentKind;
template <> struct ArgumentKind<'i'> {
  using Type = int32_t;
  static int32_t Get(const CodeRecord& r) { return EvaluateInt(r); }
};
template <> struct ArgumentKind<'f'> {
  using Type = float;
  static float Get(const CodeRecord& r) { return EvaluateFloat(r); }
};
template <> struct ArgumentKind<'s'> {
  using Type = std::u16string;
  static std::u16string Get(const CodeRecord& r) { return EvaluateText(r); }
};

// Evaluates argument index (from 0) of call as the type of Letter.
template <char Letter>
inline typename ArgumentKind<Letter>::Type Arg(const CodeRecord& call, int32_t index) {
  return ArgumentKind<Letter>::Get(Argument(call, index));
}

// For static_assert on each table: every procedure returns what its signature's first letter
// says, and only the empty signature has no procedure.
constexpr bool RowsAgree(std::span<const BuiltinRow> rows) {
  for (const BuiltinRow& row : rows) {
    const char result = row.signature[0];
    const ValueType type = row.procedure.type;
    const bool agrees = (result == 'i' && type == ValueType::Integer) ||
                        (result == 'f' && type == ValueType::Float) ||
                        (result == 's' && type == ValueType::String) ||
                        (result == 0 && type == ValueType::None);
    if (!agrees) return false;
  }
  return true;
}

}  // namespace script
