// Ten typical design terms evaluated by our script engine and, as a peer, by Lua 5.4 as
// precompiled chunks over the same variables. Prints nanoseconds per evaluation for both and the
// ratio (ours / Lua) per term after the usual benchmark output.
//
// Lua is a benchmark-only dependency that the game never links: it is loaded at run time from
// Debian's liblua5.4 (headers from liblua5.4-dev), so the build needs no change; without it
// only our side runs.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <charconv>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/utf.h"
#include "script/builtins.h"
#include "script/builtins_compute.h"
#include "script/conversions.h"
#include "script/registry.h"
#include "script/script.h"

#if __has_include(<lua5.4/lua.h>)
#include <lua5.4/lauxlib.h>
#include <lua5.4/lua.h>
#include <lua5.4/lualib.h>
// Lua takes part only if two conditions hold: its headers were present at build time, which this
// macro records, and its library loads at run time, which haveLua in main records.
#define QUILL_HAVE_LUA 1
#else
#define QUILL_HAVE_LUA 0
#endif

namespace {

// The variables every term reads, as our declarations; the Lua globals carry the same values.
constexpr char16_t kScope[] =
    u"X.i = 100, Y.i = 40, Width.i = 300, Height.i = 48, MX.i = 250, Border.i = 6, "
    u"Columns.i = 4, Coins.i = 12345, Index.i = 3, Current.i = 2, Hover.i = 1, Selected.i = 1, "
    u"Alpha.f = 0.75, Fade.f = 0.3, Value.f = 1.7, Phase.f = 0.125";

// A term's index in kTerms ties everything together: it is the benchmark argument, the slot in
// ours.terms and luaChunks, and the row of the final table.
struct Term {
  const char* label;
  const char16_t* ours;
  const char* lua;   // Lua's own idiom for the same value (booleans for tests)
};

// Both texts of a row must give the same value, or the ratio compares different work. Lua needs //
// where whole numbers are divided, since its / always yields a float: column is (300 - 12) // 4 =
// 72. It also needs ~= 0 where a number serves as a condition, because 0 counts as true in Lua.
const Term kTerms[] = {
    {"centre", u"X + Width / 2", "return X + Width // 2"},
    {"inside", u"MX >= X & MX < X + Width", "return MX >= X and MX < X + Width"},
    {"caption", u"'Coins: ' + String(Coins)", "return 'Coins: ' .. Coins"},
    {"limit", u"Limit(Value, 0.0, 1.0)", "return Limit(Value, 0.0, 1.0)"},
    {"blend", u"Blend($FFFFFF, $40C0FF, Fade)", "return Blend(0xFFFFFF, 0x40C0FF, Fade)"},
    {"fade", u"Alpha * 0.5 + 0.25", "return Alpha * 0.5 + 0.25"},
    {"choice", u"If(Selected, $40C0FF, $FFFFFF)",
     "return Selected ~= 0 and 0x40C0FF or 0xFFFFFF"},
    {"wobble", u"Y + Sin(Phase * 6.2831855) * 4.0", "return Y + Sin(Phase * 6.2831855) * 4.0"},
    {"highlight", u"Index == Current | Hover", "return Index == Current or Hover ~= 0"},
    {"column", u"(Width - 2 * Border) / Columns", "return (Width - 2 * Border) // Columns"},
};
constexpr int kTermCount = int(sizeof(kTerms) / sizeof(kTerms[0]));

// ---- Our engine --------------------------------------------------------------------------------
struct Ours {
  script::Script* scope = nullptr;
  // The copy of the scope's variables that every evaluation of a term receives.
  script::ValueFrame* frame = nullptr;
  script::Script* terms[kTermCount] = {};
};
Ours ours;

bool SetUpOurs() {
  // The order matters: built-ins are registered before terms such as Limit and Blend are created,
  // and the scope exists before the terms that name it as their parent.
  script::RegisterBuiltins();
  ours.scope = script::CreateScript(-1, kScope, script::kRunOnce, nullptr);
  if (!ours.scope) return false;
  ours.frame = script::CloneScriptVariables(ours.scope);
  for (int i = 0; i < kTermCount; ++i) {
    ours.terms[i] = script::CreateScript(
        -1, kTerms[i].ours, script::kShareParentNames | script::kShareParentValues, ours.scope);
    if (!ours.terms[i]) {
      std::fprintf(stderr, "term %s: %s\n", kTerms[i].label,
                   platform::Utf16ToUtf8(script::GetScriptError()).c_str());
      return false;
    }
  }
  return true;
}

void OursBenchmark(benchmark::State& state) {
  script::Script* term = ours.terms[state.range(0)];
  // The result type is looked up once, outside the timed loops, so choosing the evaluator adds
  // nothing to the measured time.
  switch (script::ScriptResultType(term)) {
    case script::ValueType::Integer:
      for (auto _ : state) benchmark::DoNotOptimize(script::EvaluateScriptInt(term, ours.frame));
      break;
    case script::ValueType::Float:
      for (auto _ : state) benchmark::DoNotOptimize(script::EvaluateScriptFloat(term, ours.frame));
      break;
    default:
      for (auto _ : state) {
        // The string is built and destroyed in every iteration, so its cost belongs to the
        // measurement.
        std::u16string text = script::EvaluateScriptString(term, ours.frame);
        benchmark::DoNotOptimize(text.data());
      }
  }
  state.SetLabel(kTerms[state.range(0)].label);
}

// ---- Lua, loaded at run time -------------------------------------------------------------------
#if QUILL_HAVE_LUA
struct LuaApi {
  // Naming the functions inside decltype takes only their types and creates no link dependency.
  // Lua's shorthands such as lua_call and lua_pop are macros with no symbol to look up, hence
  // callk and settop here.
  decltype(&luaL_newstate) newstate;
  decltype(&luaL_openlibs) openlibs;
  decltype(&luaL_loadstring) loadstring;
  decltype(&luaL_ref) ref;
  decltype(&luaL_checknumber) checknumber;
  decltype(&luaL_checkinteger) checkinteger;
  decltype(&lua_callk) callk;
  decltype(&lua_settop) settop;
  decltype(&lua_rawgeti) rawgeti;
  decltype(&lua_tointegerx) tointegerx;
  decltype(&lua_tonumberx) tonumberx;
  decltype(&lua_toboolean) toboolean;
  decltype(&lua_tolstring) tolstring;
  decltype(&lua_pushinteger) pushinteger;
  decltype(&lua_pushnumber) pushnumber;
  decltype(&lua_pushcclosure) pushcclosure;
  decltype(&lua_setglobal) setglobal;
  decltype(&lua_getglobal) getglobal;
  decltype(&lua_getfield) getfield;
  decltype(&lua_type) type;
  decltype(&lua_close) close;
};
LuaApi lua;
lua_State* luaState = nullptr;
// Registry references to the compiled chunks, valid only in luaState.
int luaChunks[kTermCount];

template <typename T>
bool Find(void* library, T& pointer, const char* name) {
  // T is deduced from the member, so the symbol gets its proper function type. A missing symbol
  // gives false, which ends the && chain in SetUpLua.
  pointer = reinterpret_cast<T>(dlsym(library, name));
  return pointer != nullptr;
}

// The same host functions our built-ins are, as Lua C functions.
int LuaLimit(lua_State* L) {
  const double value = lua.checknumber(L, 1);
  const double lower = lua.checknumber(L, 2);
  const double upper = lua.checknumber(L, 3);
  // For 1.7 with limits 0 and 1 the first two tests fail and the upper limit, 1, results. When the
  // limits are crossed, as in 2 and 1, the result is the lower one, 2, for any value.
  lua.pushnumber(L, value < lower ? lower : value <= upper ? value : lower <= upper ? upper : lower);
  return 1;
}

int LuaBlend(lua_State* L) {
  const int32_t a = int32_t(lua.checkinteger(L, 1));
  const int32_t b = int32_t(lua.checkinteger(L, 2));
  const float t = float(lua.checknumber(L, 3));
  // Calls the engine's own BlendColours, so the arithmetic is identical and the host call around
  // it is what differs.
  lua.pushinteger(L, script::BlendColours(a, b, t));
  return 1;
}

bool SetUpLua() {
  // RTLD_LOCAL keeps Lua's symbols out of the program's global lookup. The library stays loaded,
  // because the pointers in lua lead into it.
  void* library = dlopen("liblua5.4.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!library) return false;
  const bool found =
      Find(library, lua.newstate, "luaL_newstate") && Find(library, lua.openlibs, "luaL_openlibs") &&
      Find(library, lua.loadstring, "luaL_loadstring") && Find(library, lua.ref, "luaL_ref") &&
      Find(library, lua.checknumber, "luaL_checknumber") &&
      Find(library, lua.checkinteger, "luaL_checkinteger") &&
      Find(library, lua.callk, "lua_callk") && Find(library, lua.settop, "lua_settop") &&
      Find(library, lua.rawgeti, "lua_rawgeti") && Find(library, lua.tointegerx, "lua_tointegerx") &&
      Find(library, lua.tonumberx, "lua_tonumberx") &&
      Find(library, lua.toboolean, "lua_toboolean") &&
      Find(library, lua.tolstring, "lua_tolstring") &&
      Find(library, lua.pushinteger, "lua_pushinteger") &&
      Find(library, lua.pushnumber, "lua_pushnumber") &&
      Find(library, lua.pushcclosure, "lua_pushcclosure") &&
      Find(library, lua.setglobal, "lua_setglobal") && Find(library, lua.getglobal, "lua_getglobal") &&
      Find(library, lua.getfield, "lua_getfield") && Find(library, lua.type, "lua_type") &&
      Find(library, lua.close, "lua_close");
  if (!found) return false;
  luaState = lua.newstate();
  lua.openlibs(luaState);
  // These values and the floats below repeat kScope; change both together.
  const std::pair<const char*, lua_Integer> integers[] = {
      {"X", 100}, {"Y", 40}, {"Width", 300}, {"Height", 48}, {"MX", 250}, {"Border", 6},
      {"Columns", 4}, {"Coins", 12345}, {"Index", 3}, {"Current", 2}, {"Hover", 1},
      {"Selected", 1}};
  for (const auto& [name, value] : integers) {
    lua.pushinteger(luaState, value);
    lua.setglobal(luaState, name);
  }
  // Floats as the 32-bit values our variables hold.
  const std::pair<const char*, float> floats[] = {
      {"Alpha", 0.75f}, {"Fade", 0.3f}, {"Value", 1.7f}, {"Phase", 0.125f}};
  for (const auto& [name, value] : floats) {
    // The float widens to Lua's double without regaining digits, so Fade stays the 32-bit
    // neighbour of 0.3.
    lua.pushnumber(luaState, value);
    lua.setglobal(luaState, name);
  }
  lua.pushcclosure(luaState, LuaLimit, 0);
  lua.setglobal(luaState, "Limit");
  lua.pushcclosure(luaState, LuaBlend, 0);
  lua.setglobal(luaState, "Blend");
  // Copying math.sin into a global spares the wobble term a table lookup on each call. It requires
  // openlibs to have run; settop then drops the math table still on the stack.
  lua.getglobal(luaState, "math");
  lua.getfield(luaState, -1, "sin");
  lua.setglobal(luaState, "Sin");
  lua.settop(luaState, 0);
  for (int i = 0; i < kTermCount; ++i) {
    // Compiles without running and leaves the function on the stack. ref pops it into the
    // registry, which also protects it from garbage collection.
    if (lua.loadstring(luaState, kTerms[i].lua) != LUA_OK) return false;
    luaChunks[i] = lua.ref(luaState, LUA_REGISTRYINDEX);
  }
  return true;
}

void LuaBenchmark(benchmark::State& state) {
  const int chunk = luaChunks[state.range(0)];
  // One untimed call finds out the result's type, which picks the way the loop below reads it.
  lua.rawgeti(luaState, LUA_REGISTRYINDEX, chunk);
  lua.callk(luaState, 0, 1, 0, nullptr);
  const int type = lua.type(luaState, -1);
  lua.settop(luaState, 0);
  for (auto _ : state) {
    lua.rawgeti(luaState, LUA_REGISTRYINDEX, chunk);
    lua.callk(luaState, 0, 1, 0, nullptr);
    switch (type) {
      case LUA_TBOOLEAN: benchmark::DoNotOptimize(lua.toboolean(luaState, -1)); break;
      case LUA_TSTRING: benchmark::DoNotOptimize(lua.tolstring(luaState, -1, nullptr)); break;
      default: benchmark::DoNotOptimize(lua.tonumberx(luaState, -1, nullptr));
    }
    // Without this each iteration would leave its result behind and the Lua stack would eventually
    // overflow.
    lua.settop(luaState, 0);
  }
  state.SetLabel(kTerms[state.range(0)].label);
}
#endif

// Keeps each run's time per iteration, to print the comparison at the end.
class ComparingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // With repetitions the median stands for the term; times are in the run's unit (ns).
    for (const Run& run : runs) {
      // With repetitions the single runs are stored first under the same name, and the median,
      // reported after them, overwrites the last one.
      const bool single = run.run_type == Run::RT_Iteration && run.iterations > 0;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (single || median) times[run.run_name.str()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

// Numbers for the table without the C locale.
std::string Fixed(double value, int decimals) {
  char buffer[64];
  // to_chars writes no terminating zero, so the string is built from the start and end pointers.
  // Fixed(12.345, 1) gives "12.3".
  const auto end = std::to_chars(buffer, buffer + sizeof(buffer), value,
                                 std::chars_format::fixed, decimals).ptr;
  return std::string(buffer, end);
}

}  // namespace

int main(int argc, char** argv) {
  if (!SetUpOurs()) return 1;
  for (int i = 0; i < kTermCount; ++i) {
    // Arg(i) makes the full name "Ours/0", "Ours/1" and so on, the keys looked up in
    // reporter.times below.
    benchmark::RegisterBenchmark("Ours", OursBenchmark)->Arg(i);
  }
  bool haveLua = false;
#if QUILL_HAVE_LUA
  haveLua = SetUpLua();
  if (haveLua) {
    for (int i = 0; i < kTermCount; ++i) benchmark::RegisterBenchmark("Lua", LuaBenchmark)->Arg(i);
  }
#endif
  if (!haveLua) std::printf("Lua 5.4 is not available: only our engine runs.\n");
  benchmark::Initialize(&argc, argv);
  ComparingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\n%-10s %-36s %10s %10s %8s\n", "term", "source", "ours ns", "Lua ns",
              "ours/Lua");
  for (int i = 0; i < kTermCount; ++i) {
    const std::string index = std::to_string(i);
    // A term left out by a benchmark filter has no entry, and the lookup then yields 0.0.
    const double mine = reporter.times[std::string("Ours/").append(index)];
    const double theirs = haveLua ? reporter.times[std::string("Lua/").append(index)] : 0.0;
    // A ratio above 1 means our engine is slower: 30 ns against 20 ns prints 1.50. A dash replaces
    // it when Lua has no time above 0, which also avoids dividing by zero.
    std::printf("%-10s %-36s %10s %10s %8s\n", kTerms[i].label,
                platform::Utf16ToUtf8(kTerms[i].ours).c_str(), Fixed(mine, 1).c_str(),
                haveLua ? Fixed(theirs, 1).c_str() : "-",
                haveLua && theirs > 0.0 ? Fixed(mine / theirs, 2).c_str() : "-");
  }
  benchmark::Shutdown();
  return 0;
}
