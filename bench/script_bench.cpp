// Compile time per term and evaluations per second for ten typical design terms (integer,
// float and text; variables, calls, conditions, an assignment), compiled in one control scope
// and evaluated against a control frame cloned from it.
#include <benchmark/benchmark.h>

#include <iterator>

#include "script/builtins.h"
#include "script/script.h"

namespace {

using namespace script;

// The benchmark argument is an index into this table. A term may use only builtins and the names
// set up in Scope(); one that fails to compile makes BM_Evaluate skip with an error.
const char16_t* const kTerms[] = {
    u"X + Width / 2",
    u"If(Hover & !Disable, $FFFFFF, $808080)",
    u"Limit(Time * 2.0, 0.0, 1.0)",
    u"Blend($FF0000, $0000FF, Time)",
    u"Caption + ' (' + String(Count) + ')'",
    u"Mx > X & Mx < X + Width & My > Y & My < Y + Height",
    u"Y + Height * Sin(Time * Pi)",
    u"If(Length(Caption) > 10, Part(Caption, 1, 10) + '...', Caption)",
    u"Max(0, Width - 2 * Border, Height)",
    u"Alpha = Alpha + (1.0 - Alpha) * 0.1",
};

struct Setup {
  Script* scope = nullptr;
  ValueFrame* frame = nullptr;
};

// The static initialiser runs once, on the first call, so both benchmarks share one scope and one
// frame. The builtins and Pi are registered before the scope is compiled, and the frame is cloned
// last because it copies the variables the scope declares.
Setup& Scope() {
  static Setup setup = [] {
    Setup s;
    RegisterBuiltins();
    DefineFloatVariable(nullptr, u"Pi", 3.14159274f, nullptr);
    s.scope = CreateScript(-1,
                           u"X.i = 10, Y.i = 20, Width.i = 200, Height.i = 40, Border.i = 4, "
                           u"Hover.i = 1, Disable.i = 0, Count.i = 7, Time.f = 0.5, Alpha.f = 0, "
                           u"Mx.i = 50, My.i = 30, Caption.s = 'Spielen'",
                           kRunOnce, nullptr);
    s.frame = CloneScriptVariables(s.scope);
    return s;
  }();
  return setup;
}

// Each script is freed inside the timed loop to keep memory from growing with the iteration count,
// so the measured time includes the freeing.
void BM_Compile(benchmark::State& state) {
  Setup& s = Scope();
  const char16_t* term = kTerms[state.range(0)];
  for (auto _ : state) {
    Script* script = CreateScript(-1, term, kShareParentNames | kShareParentValues, s.scope);
    benchmark::DoNotOptimize(script);
    FreeScript(script);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Evaluate(benchmark::State& state) {
  Setup& s = Scope();
  Script* script = CreateScript(-1, kTerms[state.range(0)], kShareParentNames | kShareParentValues, s.scope);
  if (!script) {
    state.SkipWithError("term does not compile");
    return;
  }
  // The result type is chosen once outside the loops, which keeps the switch out of the measured
  // time.
  switch (ScriptResultType(script)) {
    case ValueType::Integer:
      for (auto _ : state) benchmark::DoNotOptimize(EvaluateScriptInt(script, s.frame));
      break;
    case ValueType::Float:
      for (auto _ : state) benchmark::DoNotOptimize(EvaluateScriptFloat(script, s.frame));
      break;
    default:
      for (auto _ : state) benchmark::DoNotOptimize(EvaluateScriptString(script, s.frame));
      break;
  }
  state.SetItemsProcessed(state.iterations());
  FreeScript(script);
}

// DenseRange includes its upper bound, hence the minus one: ten terms give arguments 0 to 9.
BENCHMARK(BM_Compile)->DenseRange(0, std::size(kTerms) - 1);
BENCHMARK(BM_Evaluate)->DenseRange(0, std::size(kTerms) - 1);

}  // namespace
