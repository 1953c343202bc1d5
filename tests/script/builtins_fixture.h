// Shared by the built-in tests: the catalogue registered, a few global variables to assign in
// arguments (x, y integers, f float, t text, imin the smallest integer), and Eval, which
// compiles a source text in its own scope and runs it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <span>
#include <string>

#include "platform/utf.h"
#include "script/builtins.h"
#include "script/registry.h"
#include "script/script.h"

namespace script_test {

using script::ValueType;

struct Result {
  bool compiled = false;
  ValueType type = ValueType::None;   // the root's type
  std::u16string text;                // the value as text (floats with ten decimals)
  std::u16string error;               // the compile message
};

// "[a|b]" reads as a list value: [ is the unit 2, | the unit 30, ] the unit 3.
inline std::u16string ListText(std::string_view text) {
  std::u16string out = platform::Utf8ToUtf16(text);
  for (char16_t& unit : out) {
    if (unit == u'[') unit = 2;
    else if (unit == u'|') unit = 30;
    else if (unit == u']') unit = 3;
  }
  return out;
}

// Printable form of a result text for failure messages.
inline std::string Shown(const std::u16string& text) {
  std::u16string out;
  for (char16_t unit : text) {
    if (unit == 2) out += u'[';
    else if (unit == 30) out += u'|';
    else if (unit == 3) out += u']';
    else out += unit;
  }
  return platform::Utf16ToUtf8(out);
}

inline const char* TypeName(ValueType type) {
  switch (type) {
    case ValueType::Integer: return "integer";
    case ValueType::Float: return "float";
    case ValueType::String: return "string";
    default: return "none";
  }
}

// One row of a value table: the source evaluates to a value of this type with this text.
struct ValueRow {
  const char* source;
  ValueType type;
  const char* expected;   // list units written as [ | ]
};

// One row of an effect table: after the source runs from x = y = 0, f = 0.0, t = '', the
// result and the global named by variable have these texts.
struct EffectRow {
  const char* source;
  const char* expected;
  const char16_t* variable;
  const char* variableAfter;
};

class BuiltinsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    script::ClearFunctionRegistry();
    script::RegisterBuiltins();
    ResetGlobals();
  }
  void TearDown() override {
    script::ShutdownScriptEngine();
    script::ClearFunctionRegistry();
  }

  static void ResetGlobals() {
    script::SetVariableInt(nullptr, u"x", 0, nullptr);
    script::SetVariableInt(nullptr, u"y", 0, nullptr);
    script::DefineFloatVariable(nullptr, u"f", 0.0f, nullptr);
    script::SetVariableString(nullptr, u"t", u"", nullptr);
    script::SetVariableInt(nullptr, u"imin", std::numeric_limits<int32_t>::min(), nullptr);
  }

  static Result Eval(std::string_view source) {
    Result result;
    script::Script* compiled =
        script::CreateScript(-1, platform::Utf8ToUtf16(source), 0, nullptr);
    if (!compiled) {
      result.error = script::GetScriptError();
      return result;
    }
    result.compiled = true;
    result.type = script::ScriptResultType(compiled);
    result.text = script::RunScript(compiled, nullptr, false, 0);
    script::FreeScript(compiled);
    return result;
  }

  static std::string Global(const char16_t* name) {
    return platform::Utf16ToUtf8(script::GetGlobalText(name));
  }

  static void CheckValues(std::span<const ValueRow> rows) {
    for (const ValueRow& row : rows) {
      const Result result = Eval(row.source);
      if (!result.compiled) {
        ADD_FAILURE() << row.source << " does not compile: "
                      << platform::Utf16ToUtf8(result.error);
        continue;
      }
      EXPECT_STREQ(TypeName(result.type), TypeName(row.type)) << row.source;
      EXPECT_EQ(Shown(result.text), Shown(ListText(row.expected))) << row.source;
    }
  }

  static void CheckEffects(std::span<const EffectRow> rows) {
    for (const EffectRow& row : rows) {
      ResetGlobals();
      const Result result = Eval(row.source);
      if (!result.compiled) {
        ADD_FAILURE() << row.source << " does not compile: "
                      << platform::Utf16ToUtf8(result.error);
        continue;
      }
      EXPECT_EQ(Shown(result.text), row.expected) << row.source;
      EXPECT_EQ(Global(row.variable), row.variableAfter) << row.source;
    }
  }
};

}  // namespace script_test
