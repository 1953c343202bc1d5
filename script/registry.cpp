/*
 * Holds one process-wide map from a case-sensitive name to its overloads, kept in the order they
 * were registered. RegisterFunction appends to a name's list, FindFunction hands out that list
 * itself, and ProcedureName searches the other way, from a procedure to a printable name. The map
 * has no lock, so registration and lookups must not overlap on different threads.
 */
#include "script/registry.h"

#include "script/conversions.h"

namespace script {

namespace {

FunctionRegistry& Registry() {
  static FunctionRegistry registry;   // filled at start-up, never in a global constructor
  return registry;
}

ValueType ResultTypeOfLetter(char letter) {
  switch (letter) {
    case 'i': return ValueType::Integer;
    case 'f': return ValueType::Float;
    case 's': return ValueType::String;
    default: return ValueType::None;
  }
}

}  // namespace

int32_t RegisterFunction(std::u16string_view name, EvaluateProcedure procedure,
                         std::string_view signature) {
  ValueType result = signature.empty() ? ValueType::None : ResultTypeOfLetter(signature[0]);
  FunctionOverload overload;
  overload.signature = std::string(signature);
  if (result != ValueType::None) {
    // A procedure of another result type would be called through the wrong pointer type.
    if (!procedure.IsNone() && procedure.type != result) return 0;
    overload.procedure = procedure;
  }
  auto& functions = Registry().functions;
  // The map's transparent comparison finds a view directly; a string for the key is built only
  // when the name is new.
  auto it = functions.find(name);
  if (it == functions.end()) it = functions.emplace(std::u16string(name), std::vector<FunctionOverload>{}).first;
  it->second.push_back(std::move(overload));
  return 1;
}

// The pointer leads into the map and survives later registrations, though these may move the
// overloads inside the list. ClearFunctionRegistry makes it invalid.
const std::vector<FunctionOverload>* FindFunction(std::u16string_view name) {
  const auto& functions = Registry().functions;
  auto it = functions.find(name);
  return it == functions.end() ? nullptr : &it->second;
}

const FunctionRegistry& GetFunctionRegistry() { return Registry(); }

int32_t RegisteredNameCount() { return int32_t(Registry().functions.size()); }

int32_t RegisteredOverloadCount() {
  size_t count = 0;
  for (const auto& [name, overloads] : Registry().functions) count += overloads.size();
  return int32_t(count);
}

void ClearFunctionRegistry() { Registry().functions.clear(); }

std::string ProcedureName(EvaluateProcedure procedure) {
  if (procedure.IsNone()) return "?";
  struct Named { EvaluateProcedure procedure; const char* name; };
  // Checked before the registry, so the conversions have a name even while nothing is registered.
  static const Named kConversions[] = {
      {Integer_if, "Integer_if"}, {Integer_is, "Integer_is"}, {Float_fi, "Float_fi"},
      {Float_fs, "Float_fs"},     {String_si, "String_si"},   {String_sf, "String_sf"},
  };
  for (const Named& n : kConversions)
    if (n.procedure == procedure) return n.name;
  for (const auto& [name, overloads] : Registry().functions) {
    for (const FunctionOverload& o : overloads) {
      // The first match wins, in name order and then registration order, when one procedure stands
      // under several names.
      if (!(o.procedure == procedure)) continue;
      std::string text;
      for (char16_t c : name) text += char(c);
      text += '_';
      // With the name Plus, the signature "iii" gives "Plus_iii" and "i**" gives "Plus_ixx".
      for (char c : o.signature) text += c == '*' ? 'x' : c;
      return text;
    }
  }
  return "?";
}

}  // namespace script
