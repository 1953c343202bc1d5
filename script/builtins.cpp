/*
 * Start-up registration hands table rows to RegisterFunction one by one, with the caller's GUI
 * rows following the script library's three tables.
 */
#include "script/builtins.h"

#include <cassert>

#include "script/registry.h"

namespace script {

void RegisterBuiltinTable(std::span<const BuiltinRow> rows) {
  for (const BuiltinRow& row : rows) {
    // The call stays outside the assert, because NDEBUG removes the asserted expression and would
    // take the registration with it.
    const int32_t registered = RegisterFunction(row.name, row.procedure, row.signature);
    assert(registered && "a procedure's result type disagrees with its signature");
    (void)registered;
  }
}

void RegisterBuiltins(std::span<const BuiltinRow> guiState) {
  // The families in registration order; the GUI-state built-ins are the last family.
  const std::span<const BuiltinRow> families[] = {
      ControlBuiltins(),
      ValueBuiltins(),
      OperatorBuiltins(),
      guiState,
  };
  for (const std::span<const BuiltinRow> family : families) RegisterBuiltinTable(family);
}

}  // namespace script
