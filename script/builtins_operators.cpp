// Operator built-ins: arithmetic, comparisons and logic. Design terms run these for every visible
// control in every frame, so they allocate nothing (except text concatenation) and evaluate
// their operands in a fixed order, each operand once.
#include <cmath>

#include "script/builtins.h"
#include "script/builtins_internal.h"
#include "script/conversions.h"

namespace script {
namespace {

// ---- Arithmetic --------------------------------------------------------------------------------
float AddFloats(float a, float b) { return a + b; }
float SubtractFloats(float a, float b) { return a - b; }
float MultiplyFloats(float a, float b) { return a * b; }
float DivideFloats(float a, float b) { return a / b; }

// Integer operands: a first, then b.
template <int32_t (*Operation)(int32_t, int32_t)>
int32_t IntArithmetic(const CodeRecord& call) {
  const int32_t a = Arg<'i'>(call, 0);
  const int32_t b = Arg<'i'>(call, 1);
  return Operation(a, b);
}

// Float or mixed operands (an integer operand becomes a float): a first, then b.
template <char A, char B, float (*Operation)(float, float)>
float FloatArithmetic(const CodeRecord& call) {
  const float a = float(Arg<A>(call, 0));
  const float b = float(Arg<B>(call, 1));
  return Operation(a, b);
}

// Power and the float Mod evaluate b before a.
template <char A, char B, float (*Operation)(float, float)>
float FloatArithmeticSecondFirst(const CodeRecord& call) {
  const float b = float(Arg<B>(call, 1));
  const float a = float(Arg<A>(call, 0));
  return Operation(a, b);
}

int32_t Power_iii(const CodeRecord& call) {
  const int32_t b = Arg<'i'>(call, 1);
  const int32_t a = Arg<'i'>(call, 0);
  return IntPower(a, b);
}

std::u16string Plus_sss(const CodeRecord& call) {
  std::u16string a = Arg<'s'>(call, 0);
  a += Arg<'s'>(call, 1);
  return a;
}

int32_t Minus_ii(const CodeRecord& call) { return WrapNeg(Arg<'i'>(call, 0)); }
float Minus_ff(const CodeRecord& call) { return -Arg<'f'>(call, 0); }

// ---- Comparisons -------------------------------------------------------------------------------
enum class Relation { Equal, Unequal, Less, Greater, LessEqual, GreaterEqual };

template <Relation R, typename T>
int32_t Holds(const T& a, const T& b) {
  switch (R) {
    case Relation::Equal: return a == b;
    case Relation::Unequal: return a != b;
    case Relation::Less: return a < b;
    case Relation::Greater: return a > b;
    case Relation::LessEqual: return a <= b;
    case Relation::GreaterEqual: return a >= b;
  }
  return 0;
}

template <Relation R>
int32_t Compare_iii(const CodeRecord& call) {
  const int32_t a = Arg<'i'>(call, 0);
  const int32_t b = Arg<'i'>(call, 1);
  return Holds<R>(a, b);
}

// An integer first operand decides: the float is rounded to an integer.
template <Relation R>
int32_t Compare_iif(const CodeRecord& call) {
  const int32_t a = Arg<'i'>(call, 0);
  const int32_t b = IntegerFromFloat(Arg<'f'>(call, 1));
  return Holds<R>(a, b);
}

// A float first operand decides: the integer takes part with its exact value, which a double
// holds and a float may not (16777217).
template <Relation R>
int32_t Compare_ifi(const CodeRecord& call) {
  const double a = Arg<'f'>(call, 0);
  const double b = Arg<'i'>(call, 1);
  return Holds<R>(a, b);
}

template <Relation R>
int32_t Compare_iff(const CodeRecord& call) {
  const float a = Arg<'f'>(call, 0);
  const float b = Arg<'f'>(call, 1);
  return Holds<R>(a, b);
}

template <Relation R>
int32_t Compare_iss(const CodeRecord& call) {
  const std::u16string a = Arg<'s'>(call, 0);
  const std::u16string b = Arg<'s'>(call, 1);
  return Holds<R>(a, b);
}

// ---- Logic -------------------------------------------------------------------------------------
template <char A, char B>
int32_t And(const CodeRecord& call) {
  if (!TruthOf(Arg<A>(call, 0))) return 0;
  return TruthOf(Arg<B>(call, 1));
}

template <char A, char B>
int32_t Or(const CodeRecord& call) {
  if (TruthOf(Arg<A>(call, 0))) return 1;
  return TruthOf(Arg<B>(call, 1));
}

template <char A, char B>
int32_t XOr(const CodeRecord& call) {
  const int32_t a = TruthOf(Arg<A>(call, 0));
  const int32_t b = TruthOf(Arg<B>(call, 1));
  return a != b;
}

// A text negates its truth like a number does: «!''» is 1.
template <char A>
int32_t Not(const CodeRecord& call) {
  return !TruthOf(Arg<A>(call, 0));
}

// The nine operand pairs of a logic built-in, in the catalogue's order.
#define QUILL_LOGIC_ROWS(NAME)                                                         \
  {u"" #NAME, "iii", NAME<'i', 'i'>}, {u"" #NAME, "iif", NAME<'i', 'f'>},               \
  {u"" #NAME, "ifi", NAME<'f', 'i'>}, {u"" #NAME, "iff", NAME<'f', 'f'>},               \
  {u"" #NAME, "iis", NAME<'i', 's'>}, {u"" #NAME, "ifs", NAME<'f', 's'>},               \
  {u"" #NAME, "isi", NAME<'s', 'i'>}, {u"" #NAME, "isf", NAME<'s', 'f'>},               \
  {u"" #NAME, "iss", NAME<'s', 's'>}

// The four number pairs of a comparison.
#define QUILL_COMPARE_ROWS(NAME)                                                       \
  {u"" #NAME, "iii", Compare_iii<Relation::NAME>},                                      \
  {u"" #NAME, "iif", Compare_iif<Relation::NAME>},                                      \
  {u"" #NAME, "ifi", Compare_ifi<Relation::NAME>},                                      \
  {u"" #NAME, "iff", Compare_iff<Relation::NAME>}

// The four number pairs of an arithmetic built-in with a plain float operation.
#define QUILL_ARITHMETIC_ROWS(NAME, INT_OPERATION, FLOAT_OPERATION)                    \
  {u"" #NAME, "iii", IntArithmetic<INT_OPERATION>},                                     \
  {u"" #NAME, "fif", FloatArithmetic<'i', 'f', FLOAT_OPERATION>},                       \
  {u"" #NAME, "ffi", FloatArithmetic<'f', 'i', FLOAT_OPERATION>},                       \
  {u"" #NAME, "fff", FloatArithmetic<'f', 'f', FLOAT_OPERATION>}

constexpr BuiltinRow kOperatorRows[] = {
    QUILL_ARITHMETIC_ROWS(Plus, WrapAdd, AddFloats),
    {u"Plus", "sss", Plus_sss},
    QUILL_ARITHMETIC_ROWS(Minus, WrapSub, SubtractFloats),
    {u"Minus", "ii", Minus_ii},
    {u"Minus", "ff", Minus_ff},
    QUILL_ARITHMETIC_ROWS(Times, WrapMul, MultiplyFloats),
    QUILL_ARITHMETIC_ROWS(Divide, IntDivide, DivideFloats),
    {u"Power", "iii", Power_iii},
    {u"Power", "fif", FloatArithmeticSecondFirst<'i', 'f', FloatPower>},
    {u"Power", "ffi", FloatArithmeticSecondFirst<'f', 'i', FloatPower>},
    {u"Power", "fff", FloatArithmeticSecondFirst<'f', 'f', FloatPower>},
    {u"Mod", "iii", IntArithmetic<IntMod>},
    {u"Mod", "fif", FloatArithmeticSecondFirst<'i', 'f', FloatMod>},
    {u"Mod", "ffi", FloatArithmeticSecondFirst<'f', 'i', FloatMod>},
    {u"Mod", "fff", FloatArithmeticSecondFirst<'f', 'f', FloatMod>},
    QUILL_COMPARE_ROWS(Equal),
    {u"Equal", "iss", Compare_iss<Relation::Equal>},
    QUILL_COMPARE_ROWS(Unequal),
    {u"Unequal", "iss", Compare_iss<Relation::Unequal>},
    QUILL_COMPARE_ROWS(Less),
    QUILL_COMPARE_ROWS(Greater),
    QUILL_COMPARE_ROWS(LessEqual),
    QUILL_COMPARE_ROWS(GreaterEqual),
    QUILL_LOGIC_ROWS(And),
    QUILL_LOGIC_ROWS(Or),
    QUILL_LOGIC_ROWS(XOr),
    {u"Not", "ii", Not<'i'>},
    {u"Not", "if", Not<'f'>},
    {u"Not", "is", Not<'s'>},
};

#undef QUILL_LOGIC_ROWS
#undef QUILL_COMPARE_ROWS
#undef QUILL_ARITHMETIC_ROWS

static_assert(std::size(kOperatorRows) == 83);
static_assert(RowsAgree(kOperatorRows));
}  // namespace

std::span<const BuiltinRow> OperatorBuiltins() { return kOperatorRows; }

}  // namespace script
