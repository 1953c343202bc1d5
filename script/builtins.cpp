#include "script/builtins.h"

#include <string_view>

#include "script/registry.h"

namespace script {

void RegisterBuiltinTable(std::span<const BuiltinRow> rows) {
  for (const BuiltinRow& row : rows) RegisterFunction(row.name, row.procedure, row.signature);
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
