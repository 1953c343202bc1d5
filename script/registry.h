// The function registry: every built-in a script can call, by name, with its overloads.
//
// Signature letters: the first is the result ("i", "f", "s"), each further one a parameter:
// "i", "f", "s" an argument of exactly that type; "I", "F", "S" any type, converted by an
// inserted conversion call; "*" any type unchanged; a trailing "_" repeats the letter before it
// (from (parameter letters before "_") - 1 arguments upward). Overloads are tried in
// registration order and the first that fits wins.
//
// Registration runs once at start-up, before the first script is compiled, on the main thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "script/code.h"

namespace script {

struct FunctionOverload {
  EvaluateProcedure procedure;   // none unless the signature's first letter is i, f or s
  std::string signature;
};

struct FunctionRegistry {
  std::map<std::u16string, std::vector<FunctionOverload>, std::less<>> functions;
};

// Appends an overload to the name (no duplicate check). The procedure is kept only when the
// signature starts with "i", "f" or "s"; a procedure whose result type differs from that letter
// is refused (result 0, nothing registered). Returns 1 when registered.
int32_t RegisterFunction(std::u16string_view name, EvaluateProcedure procedure,
                         std::string_view signature);
const std::vector<FunctionOverload>* FindFunction(std::u16string_view name);   // null if absent
const FunctionRegistry& GetFunctionRegistry();
int32_t RegisteredNameCount();
int32_t RegisteredOverloadCount();
void ClearFunctionRegistry();   // tests only

// "Name_sig" ("*" written "x") of a registered or conversion procedure, for listings; "?" when
// unknown.
std::string ProcedureName(EvaluateProcedure procedure);

}  // namespace script
