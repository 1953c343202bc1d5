// Conversions, mathematics, the colour mixer, the clock, texts and lists. The conversions that
// change a type are the compiler's own conversion procedures; the rest compute through
// builtins_compute.h. Where the order of evaluation is not first to last, it is written out.
#include <cmath>
#include <limits>

#include "platform/clock.h"
#include "script/builtins.h"
#include "script/builtins_internal.h"
#include "script/conversions.h"

namespace script {
namespace {

// ---- Conversions to the own type ---------------------------------------------------------------
int32_t Integer_ii(const CodeRecord& call) { return Arg<'i'>(call, 0); }
// An argument that already has the target type passes through unchanged, so each of the three
// conversion names also accepts its own type.
float Float_ff(const CodeRecord& call) { return Arg<'f'>(call, 0); }
std::u16string String_ss(const CodeRecord& call) { return Arg<'s'>(call, 0); }

// ---- Mathematics -------------------------------------------------------------------------------
float Sine(float angle) { return std::sin(angle); }
float Cosine(float angle) { return std::cos(angle); }
float Tangent(float angle) { return std::tan(angle); }

// An integer angle becomes a float before the call, so both rows of a function compute alike;
// angles are in radians. The plain wrappers above give the template one exact function, since
// std::sin and its siblings are overloaded.
template <char A, float (*Function)(float)>
float Trigonometric(const CodeRecord& call) {
  return Function(float(Arg<A>(call, 0)));
}

int32_t Abs_ii(const CodeRecord& call) { return IntAbs(Arg<'i'>(call, 0)); }
float Abs_ff(const CodeRecord& call) { return std::fabs(Arg<'f'>(call, 0)); }

int32_t Sign_ii(const CodeRecord& call) {
  const int32_t value = Arg<'i'>(call, 0);
  // Each comparison is 0 or 1, so -7 gives 0 - 1 = -1 and 0 gives 0. Nothing is negated, so the
  // smallest integer works too.
  return (value > 0) - (value < 0);
}

float Sign_ff(const CodeRecord& call) {
  const float value = Arg<'f'>(call, 0);
  // Negative zero and NaN fail both comparisons and give 0.
  return value > 0.0f ? 1.0f : value < 0.0f ? -1.0f : 0.0f;
}

int32_t Max_iii_(const CodeRecord& call) {
  // Starting at the smallest integer lets the first argument set the result whatever its value; a
  // call without arguments returns this start value.
  int32_t result = std::numeric_limits<int32_t>::min();
  const int32_t count = ArgumentCount(call);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t value = Arg<'i'>(call, i);
    if (value > result) result = value;
  }
  return result;
}

int32_t Min_iii_(const CodeRecord& call) {
  // The mirror of Max: the start is the largest integer, which is also the result without
  // arguments.
  int32_t result = std::numeric_limits<int32_t>::max();
  const int32_t count = ArgumentCount(call);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t value = Arg<'i'>(call, i);
    if (value < result) result = value;
  }
  return result;
}

// Crossed bounds (lower above upper): the lower bound wins.
template <char T>
typename ArgumentKind<T>::Type Limit(const CodeRecord& call) {
  // All three arguments are evaluated before the first comparison, even when the value is already
  // below the lower bound.
  const auto value = Arg<T>(call, 0);
  const auto lower = Arg<T>(call, 1);
  const auto upper = Arg<T>(call, 2);
  if (value < lower) return lower;
  if (value <= upper) return value;
  // Reached when the value is above the upper bound: (12, 0, 10) gives 10, while crossed bounds
  // (12, 10, 3) give 10, the lower one. A float NaN value also ends here, as it fails both tests.
  return lower <= upper ? upper : lower;
}

// The factor first, then the two colours.
int32_t Blend_iiif(const CodeRecord& call) {
  // Separate locals fix the order; written as arguments of one call, the evaluations could run in
  // any order.
  const float t = Arg<'f'>(call, 2);
  const int32_t a = Arg<'i'>(call, 0);
  const int32_t b = Arg<'i'>(call, 1);
  return BlendColours(a, b, t);
}

// The count is kept as a signed 32-bit number: 2147483648 ms comes out as -2147483648, and values
// repeat after 4294967296 ms, about 49.7 days.
int32_t Time_i(const CodeRecord&) { return int32_t(uint32_t(platform::NowMs())); }

// ---- Texts (arguments from the last to the first) ----------------------------------------------
int32_t Length_is(const CodeRecord& call) {
  // Counts UTF-16 units, so a character stored as a surrogate pair counts as 2.
  const size_t length = Arg<'s'>(call, 0).size();
  // The test is made in size_t, before narrowing, because a larger length could turn negative as
  // an int32_t.
  return length > size_t(std::numeric_limits<int32_t>::max())
             ? std::numeric_limits<int32_t>::max()
             : int32_t(length);
}

std::u16string Part_ssi(const CodeRecord& call) {
  // The order is visible to scripts: if the start expression assigns a variable that the text
  // argument reads, the text is taken from the new value.
  const int32_t start = Arg<'i'>(call, 1);
  const std::u16string text = Arg<'s'>(call, 0);
  return TextPart(text, start);
}

std::u16string Part_ssii(const CodeRecord& call) {
  const int32_t count = Arg<'i'>(call, 2);
  const int32_t start = Arg<'i'>(call, 1);
  const std::u16string text = Arg<'s'>(call, 0);
  return TextPart(text, start, count);
}

std::u16string Space_sis(const CodeRecord& call) {
  // The script passes the count first and the fill second, but the fill is evaluated first.
  const std::u16string fill = Arg<'s'>(call, 1);
  const int32_t count = Arg<'i'>(call, 0);
  return TextSpace(count, fill);
}

std::u16string StringField_ssis(const CodeRecord& call) {
  const std::u16string separator = Arg<'s'>(call, 2);
  const int32_t index = Arg<'i'>(call, 1);
  const std::u16string text = Arg<'s'>(call, 0);
  return TextField(text, index, separator);
}

// ---- Lists -------------------------------------------------------------------------------------
// The arguments arrive as texts: the compiler inserted their conversions.
std::u16string List_sS_(const CodeRecord& call) {
  // Builds start mark, items joined by separators, end mark. Without arguments only the two marks
  // remain. Unlike the text built-ins above, items are evaluated first to last.
  std::u16string list(1, kListStart);
  const int32_t count = ArgumentCount(call);
  for (int32_t i = 0; i < count; ++i) {
    if (i > 0) list += kListSeparator;
    list += Arg<'s'>(call, i);
  }
  list += kListEnd;
  return list;
}

int32_t Count_is(const CodeRecord& call) { return ListCount(Arg<'s'>(call, 0)); }

std::u16string Take_ssi(const CodeRecord& call) {
  // The list comes before the index here, the reverse of Part; swapping them would change scripts
  // whose index expression assigns a variable the list reads.
  const std::u16string list = Arg<'s'>(call, 0);
  const int32_t index = Arg<'i'>(call, 1);
  return ListTake(list, index);
}

constexpr BuiltinRow kValueRows[] = {
    {u"Integer", "ii", Integer_ii},
    {u"Integer", "if", Integer_if},
    {u"Integer", "is", Integer_is},
    {u"Float", "fi", Float_fi},
    {u"Float", "ff", Float_ff},
    {u"Float", "fs", Float_fs},
    {u"String", "si", String_si},
    {u"String", "sf", String_sf},
    {u"String", "ss", String_ss},
    {u"Sin", "fi", Trigonometric<'i', Sine>},
    {u"Sin", "ff", Trigonometric<'f', Sine>},
    {u"Cos", "fi", Trigonometric<'i', Cosine>},
    {u"Cos", "ff", Trigonometric<'f', Cosine>},
    {u"Tan", "fi", Trigonometric<'i', Tangent>},
    {u"Tan", "ff", Trigonometric<'f', Tangent>},
    {u"Abs", "ii", Abs_ii},
    {u"Abs", "ff", Abs_ff},
    {u"Sign", "ii", Sign_ii},
    {u"Sign", "ff", Sign_ff},
    {u"Max", "iii_", Max_iii_},
    {u"Min", "iii_", Min_iii_},
    {u"Limit", "ffff", Limit<'f'>},
    {u"Limit", "iiii", Limit<'i'>},
    {u"Length", "is", Length_is},
    {u"Part", "ssi", Part_ssi},
    {u"Part", "ssii", Part_ssii},
    {u"Space", "sis", Space_sis},
    {u"StringField", "ssis", StringField_ssis},
    {u"List", "sS_", List_sS_},
    {u"Count", "is", Count_is},
    {u"Take", "ssi", Take_ssi},
    {u"Blend", "iiif", Blend_iiif},
    {u"Time", "i", Time_i},
};

static_assert(std::size(kValueRows) == 33);
// Only the result letter is compared with the procedure's type. The argument letters must be
// matched by hand with what the procedure reads through Arg.
static_assert(RowsAgree(kValueRows));
}  // namespace

// The span points into a constant array with static storage, so it stays valid for the whole run.
std::span<const BuiltinRow> ValueBuiltins() { return kValueRows; }

}  // namespace script
