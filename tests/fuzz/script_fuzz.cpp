// Script text, as UTF-8, compiled against the whole built-in catalogue and, when its run is
// bounded, evaluated: once for its value in its own frame, once assigning its arguments into a
// copy of that frame, and once more as a child that links to it, the way items link to their
// control.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/clock.h"
#include "platform/utf.h"
#include "script/builtins.h"
#include "script/script.h"

namespace {

// The tree passes recurse once per nesting level; longer texts only repeat what these reach.
constexpr size_t kMaxSource = 4096;

// A loop may never end, a Space may ask for gigabytes, and each assignment may double a text.
// Such texts are compiled but not run.
bool RunIsBounded(std::string_view text) {
  if (text.find("While") != std::string_view::npos) return false;
  if (text.find("Space") != std::string_view::npos) return false;
  int32_t assignments = 0;
  for (size_t at = text.find("Set"); at != std::string_view::npos; at = text.find("Set", at + 1))
    ++assignments;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '=') continue;
    const bool compared = (i > 0 && std::string_view("!=<>").find(text[i - 1]) !=
                                        std::string_view::npos) ||
                          (i + 1 < text.size() && text[i + 1] == '=');
    if (!compared) ++assignments;
  }
  return assignments <= 12 && text.size() <= 1024;
}

constexpr int32_t kResultFlags[] = {0, script::kResultInteger, script::kResultFloat,
                                    script::kResultString};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::SetTestClock(1000);
  script::RegisterBuiltins();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxSource) return -1;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::u16string source = platform::Utf8ToUtf16(text);
  const int32_t flags = kResultFlags[size % 4];
  script::Script* parent = script::CreateScript(-1, source, flags, nullptr);
  if (parent) {
    const bool run = RunIsBounded(text);
    if (run) {
      script::RunScript(parent, nullptr, false, 0);
      script::ValueFrame* copy = script::CloneScriptVariables(parent);
      script::RunScript(parent, copy, true, 0);
      script::ReleaseScriptFrame(copy);
    }
    script::Script* child =
        script::CreateScript(-1, source, script::kLinkParentNames | flags, parent);
    if (child && run) {
      script::ValueFrame* frame = script::CloneScriptVariables(child);
      script::LinkFrameSlots(*frame, *script::ScriptValueArray(parent), child->linkCount);
      script::EvaluateScriptString(child, frame);
      script::ReleaseScriptFrame(frame);
    }
  }
  script::ShutdownScriptEngine();
  return 0;
}
