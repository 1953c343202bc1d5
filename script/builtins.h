// The built-in catalogue: every procedure a script can call, registered by name and signature.
//
// The catalogue is a handful of tables, one per family (assignment and control flow;
// conversions, mathematics, texts and lists; operators), each row {name, signature, procedure}.
// No name appears in two tables, and within a table a name's rows stand in the order in which
// the overload search must try them, so registering the tables one after another keeps every
// name's overloads in the catalogue's order. The built-ins that read and set GUI state live with
// the GUI engine and come in as one more table at the end.
#pragma once

#include <cstdint>
#include <span>

#include "script/code.h"

namespace script {

struct BuiltinRow {
  const char16_t* name;          // script name, case-sensitive
  const char* signature;         // result letter first (see registry.h)
  EvaluateProcedure procedure;   // none only for Set
};

// ---- Registration (once at start-up, main thread, before the first script is compiled) --------
// The script library's tables, then guiState (the GUI engine's table, or empty).
void RegisterBuiltins(std::span<const BuiltinRow> guiState = {});
void RegisterBuiltinTable(std::span<const BuiltinRow> rows);   // RegisterFunction per row, in order

// ---- The tables, for tests and listings --------------------------------------------------------
std::span<const BuiltinRow> ControlBuiltins();     // Set, SetGlobal/Local/Link, Compound, Get,
                                                   // If, While, Debug
std::span<const BuiltinRow> ValueBuiltins();       // Integer, Float, String, mathematics, Blend,
                                                   // Time, texts, lists
std::span<const BuiltinRow> OperatorBuiltins();    // Plus ... Not

}  // namespace script
