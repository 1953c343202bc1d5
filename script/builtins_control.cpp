// Assignment, conditions, loops and sequences. Their power is on-demand evaluation: each decides
// which argument records it evaluates and how often.
#include "script/builtins.h"
#include "script/builtins_internal.h"
#include "script/conversions.h"

namespace script {
namespace {

// ---- Assignment --------------------------------------------------------------------------------
// The first argument is the variable's record, never evaluated: its payload names the slot in
// the scope of SlotOf. The value is evaluated before the slot is looked up, and the result is
// what the slot holds afterwards, so «(n.i = 2.5) + 1» is 3.
template <ValueSlot& (*SlotOf)(int32_t)>
int32_t Set_iii(const CodeRecord& call) {
  const int32_t value = Arg<'i'>(call, 1);
  ValueSlot& slot = SlotOf(VariableSlotIndex(Argument(call, 0)));
  slot.integer = value;
  return slot.integer;
}

template <ValueSlot& (*SlotOf)(int32_t)>
int32_t Set_iif(const CodeRecord& call) {
  const int32_t value = IntegerFromFloat(Arg<'f'>(call, 1));
  ValueSlot& slot = SlotOf(VariableSlotIndex(Argument(call, 0)));
  slot.integer = value;
  return slot.integer;
}

template <ValueSlot& (*SlotOf)(int32_t)>
float Set_ffi(const CodeRecord& call) {
  const float value = float(Arg<'i'>(call, 1));
  ValueSlot& slot = SlotOf(VariableSlotIndex(Argument(call, 0)));
  slot.real = value;
  return slot.real;
}

template <ValueSlot& (*SlotOf)(int32_t)>
float Set_fff(const CodeRecord& call) {
  const float value = Arg<'f'>(call, 1);
  ValueSlot& slot = SlotOf(VariableSlotIndex(Argument(call, 0)));
  slot.real = value;
  return slot.real;
}

template <ValueSlot& (*SlotOf)(int32_t)>
std::u16string Set_sss(const CodeRecord& call) {
  std::u16string value = Arg<'s'>(call, 1);
  ValueSlot& slot = SlotOf(VariableSlotIndex(Argument(call, 0)));
  slot.text = std::move(value);
  return slot.text;
}

// ---- Conditions and loops ----------------------------------------------------------------------
// Only the chosen branch is evaluated.
template <char Condition, char Result>
typename ArgumentKind<Result>::Type If(const CodeRecord& call) {
  if (TruthOf(Arg<Condition>(call, 0))) return Arg<Result>(call, 1);
  return Arg<Result>(call, 2);
}

// No round limit: the body is expected to change what the condition reads.
template <char Condition, char Body>
int32_t While(const CodeRecord& call) {
  const CodeRecord& body = Argument(call, 1);
  while (TruthOf(Arg<Condition>(call, 0))) ArgumentKind<Body>::Get(body);
  return 0;
}

// A sequence is worth 0, never its last element's value.
int32_t Compound_ixx_(const CodeRecord& call) {
  const int32_t count = ArgumentCount(call);
  for (int32_t i = 0; i < count; ++i) EvaluateAndDiscard(Argument(call, i));
  return 0;
}

int32_t Debug_ii(const CodeRecord& call) { return Arg<'i'>(call, 0); }

// No script value stands for a text, so the argument is evaluated for its effects only; it is
// never taken as an address.
std::u16string Get_si(const CodeRecord& call) {
  Arg<'i'>(call, 0);
  return {};
}

#define QUILL_SET_ROWS(NAME, SLOT_OF)                                                  \
  {u"" #NAME, "iii", Set_iii<SLOT_OF>}, {u"" #NAME, "iif", Set_iif<SLOT_OF>},           \
  {u"" #NAME, "ffi", Set_ffi<SLOT_OF>}, {u"" #NAME, "fff", Set_fff<SLOT_OF>},           \
  {u"" #NAME, "sss", Set_sss<SLOT_OF>}

constexpr BuiltinRow kControlRows[] = {
    {u"Set", "", EvaluateProcedure()},   // renamed by scope before any overload is searched
    QUILL_SET_ROWS(SetGlobal, GlobalSlot),
    QUILL_SET_ROWS(SetLocal, LocalSlot),
    QUILL_SET_ROWS(SetLink, LinkSlot),
    {u"Compound", "i**_", Compound_ixx_},
    {u"Get", "si", Get_si},
    // Condition type, then result type: integer, float and text conditions.
    {u"If", "iiii", If<'i', 'i'>},
    {u"If", "fiff", If<'i', 'f'>},
    {u"If", "siss", If<'i', 's'>},
    {u"If", "ifii", If<'f', 'i'>},
    {u"If", "ffff", If<'f', 'f'>},
    {u"If", "sfss", If<'f', 's'>},
    {u"If", "isii", If<'s', 'i'>},
    {u"If", "fsff", If<'s', 'f'>},
    {u"If", "ssss", If<'s', 's'>},
    // Condition type, then body type.
    {u"While", "iii", While<'i', 'i'>},
    {u"While", "iif", While<'i', 'f'>},
    {u"While", "iis", While<'i', 's'>},
    {u"While", "ifi", While<'f', 'i'>},
    {u"While", "iff", While<'f', 'f'>},
    {u"While", "ifs", While<'f', 's'>},
    {u"While", "isi", While<'s', 'i'>},
    {u"While", "isf", While<'s', 'f'>},
    {u"While", "iss", While<'s', 's'>},
    {u"Debug", "ii", Debug_ii},
};

#undef QUILL_SET_ROWS

static_assert(std::size(kControlRows) == 37);
static_assert(RowsAgree(kControlRows));
}  // namespace

std::span<const BuiltinRow> ControlBuiltins() { return kControlRows; }

}  // namespace script
