// Compiled scripts: evaluation records, evaluate procedures and the calling convention that every
// built-in follows.
//
// A compiled script is one block of records in depth-first order: the root record first; a call
// record is followed directly by one argument reference per argument, then come the complete
// records of its first argument, of its second, and so on.
//
//   kind       | type      | payload                      | evaluate
//   -----------+-----------+------------------------------+-------------------------------------
//   Integer    | Integer   | integer: the value           | EvalIntConstant
//   Float      | Float     | real: the value              | EvalFloatConstant
//   String     | String    | text: owned copy             | EvalStringConstant
//   Identifier | its type  | slot: slot index in scope    | EvalLocal*/EvalGlobal*/EvalLink*
//   Call       | result    | count: n arguments           | the built-in's procedure
//
// Calling convention of a built-in. The procedure gets its own call record. Argument(call, i)
// (i from 0 to ArgumentCount(call) - 1) is the i-th argument's record; its type is fixed by the
// chosen signature (conversions were inserted as calls at compile time), so the procedure calls
// EvaluateInt/EvaluateFloat/EvaluateText on it by that type, as often as it needs (once, never,
// or repeatedly for loops) and in the order it chooses. The assignment built-ins do not evaluate
// their first argument: VariableSlotIndex(Argument(call, 0)) is the variable's slot index, and
// LocalSlot/GlobalSlot/LinkSlot give the slot to write. A text result is a new value owned by
// the caller. Integer and float evaluation never allocates.
#pragma once

#include <cstdint>
#include <string>

#include "script/values.h"

namespace script {

struct CodeRecord;

// ---- Procedures --------------------------------------------------------------------------------
using IntProcedure = int32_t (*)(const CodeRecord& record);
using FloatProcedure = float (*)(const CodeRecord& record);
using TextProcedure = std::u16string (*)(const CodeRecord& record);

// Untagged pointer; the record's (or overload's) type says which member is set.
union ProcedurePointer {
  IntProcedure integer;
  FloatProcedure real;
  TextProcedure text;
};

// A procedure with its result type: what a built-in is registered with. Converts implicitly
// from any of the three procedure kinds; the default value is "no procedure".
struct EvaluateProcedure {
  ValueType type = ValueType::None;
  ProcedurePointer pointer = {nullptr};

  constexpr EvaluateProcedure() = default;
  constexpr EvaluateProcedure(IntProcedure p) : type(ValueType::Integer), pointer{.integer = p} {}
  constexpr EvaluateProcedure(FloatProcedure p) : type(ValueType::Float), pointer{.real = p} {}
  constexpr EvaluateProcedure(TextProcedure p) : type(ValueType::String), pointer{.text = p} {}

  bool IsNone() const { return type == ValueType::None || pointer.integer == nullptr; }
  bool operator==(const EvaluateProcedure& o) const {
    return type == o.type && pointer.integer == o.pointer.integer;
  }
};

// ---- Records -----------------------------------------------------------------------------------
enum class NodeKind : int32_t {
  None = 0,
  IntegerLiteral = 1,
  FloatLiteral = 2,
  StringLiteral = 3,
  Operator = 4,       // tokens only
  Punctuation = 5,    // tokens only
  Identifier = 6,     // a variable after analysis
  Call = 8,           // a conversion call is a call too
};

struct CodeRecord {
  NodeKind kind = NodeKind::None;
  ValueType type = ValueType::None;
  ProcedurePointer evaluate = {nullptr};
  union {
    int32_t integer;              // integer literal
    float real;                   // float literal
    const std::u16string* text;   // string literal (owned by the record)
    int32_t slot;                 // variable: slot index in its scope
    int32_t count;                // call: number of argument references that follow
  } payload = {0};
};

// ---- Calling convention ------------------------------------------------------------------------
inline int32_t EvaluateInt(const CodeRecord& r) { return r.evaluate.integer(r); }
inline float EvaluateFloat(const CodeRecord& r) { return r.evaluate.real(r); }
inline std::u16string EvaluateText(const CodeRecord& r) { return r.evaluate.text(r); }
void EvaluateAndDiscard(const CodeRecord& record);   // by the record's own type (Compound, While)

inline int32_t ArgumentCount(const CodeRecord& call) { return call.payload.count; }
// The index-th argument record (0-based); the references sit right behind the call record.
inline const CodeRecord& Argument(const CodeRecord& call, int32_t index) {
  return *reinterpret_cast<const CodeRecord* const*>(&call + 1)[index];
}
inline int32_t IntArgument(const CodeRecord& call, int32_t index) {
  return EvaluateInt(Argument(call, index));
}
inline float FloatArgument(const CodeRecord& call, int32_t index) {
  return EvaluateFloat(Argument(call, index));
}
inline std::u16string TextArgument(const CodeRecord& call, int32_t index) {
  return EvaluateText(Argument(call, index));
}

// ---- Variables during evaluation ---------------------------------------------------------------
// The frame that local and link variables read (set by every evaluation entry point, restored
// when it returns) and the global frame. Frames are padded to their scope's slot count before
// evaluation, so a compiled slot index is always inside the frame.
struct EvaluationState {
  ValueFrame* currentFrame = nullptr;
  ValueFrame* globalFrame = nullptr;
};
extern constinit EvaluationState evaluationState;

inline int32_t VariableSlotIndex(const CodeRecord& variable) { return variable.payload.slot; }
inline ValueSlot& LocalSlot(int32_t index) { return evaluationState.currentFrame->Slot(index); }
inline ValueSlot& GlobalSlot(int32_t index) { return evaluationState.globalFrame->Slot(index); }
inline ValueSlot& LinkSlot(int32_t index) {   // the linked slot (the slot itself when unbound)
  ValueSlot& s = evaluationState.currentFrame->Slot(index);
  return s.link ? *s.link : s;
}

// ---- Evaluate procedures of literals and variables ---------------------------------------------
int32_t EvalIntConstant(const CodeRecord& r);
float EvalFloatConstant(const CodeRecord& r);
std::u16string EvalStringConstant(const CodeRecord& r);
int32_t EvalLocalInt(const CodeRecord& r);
float EvalLocalFloat(const CodeRecord& r);
std::u16string EvalLocalString(const CodeRecord& r);
int32_t EvalGlobalInt(const CodeRecord& r);
float EvalGlobalFloat(const CodeRecord& r);
std::u16string EvalGlobalString(const CodeRecord& r);
int32_t EvalLinkInt(const CodeRecord& r);
float EvalLinkFloat(const CodeRecord& r);
std::u16string EvalLinkString(const CodeRecord& r);

// ---- Code blocks -------------------------------------------------------------------------------
void FreeCode(CodeRecord* code);   // releases the literal texts and the block; null does nothing
// A listing of the code from root: literals as values (floats with a trailing "f", texts in
// apostrophes), variables as L3/G0/K1 (local, global, link slot), calls as Name_sig(args...)
// named through the registry. For tests and debugging.
std::string ListCode(const CodeRecord* code);

}  // namespace script
