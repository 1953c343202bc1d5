// Script text, as UTF-8, compiled against the whole built-in catalogue (the GUI-state
// built-ins find no controls) and listed; when its run is bounded, it is evaluated once for its
// value in its own frame and once assigning its arguments into a copy of that frame. The text
// is compiled again as a child of the first script (linking to it the way items link to their
// control, or sharing or copying a scope) and evaluated in a frame of its own; a bounded one
// also under a number (twice, the second replacing the first) and once run once and freed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string_view>

#include "gui/builtins_gui.h"
#include "platform/clock.h"
#include "platform/utf.h"
#include "script/code.h"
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

// How the second script takes its scope from the first.
constexpr int32_t kChildScopes[] = {
    script::kLinkParentNames,
    script::kShareParentNames | script::kShareParentValues,
    script::kCopyParentNames | script::kCopyParentValues,
    script::kShareGlobalNames | script::kShareGlobalValues,
    script::kCopyGlobalNames | script::kCopyGlobalValues | script::kLinkParentNames,
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::SetTestClock(1000);
  gui::RegisterAllBuiltins();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxSource) return -1;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::u16string source = platform::Utf8ToUtf16(text);
  const int32_t flags = kResultFlags[size % 4];
  script::Script* parent = script::CreateScript(-1, source, flags, nullptr);
  if (parent) {
    script::ListCode(parent->code);
    const bool run = RunIsBounded(text);
    if (run) {
      script::RunScript(parent, nullptr, false, 0);
      script::ValueFrame* copy = script::CloneScriptVariables(parent);
      script::RunScript(parent, copy, true, 0);
      script::ReleaseScriptFrame(copy);
    }
    const int32_t scope = kChildScopes[(size / 4) % std::size(kChildScopes)];
    script::Script* child = script::CreateScript(-1, source, scope | flags, parent);
    if (child && run) {
      script::ValueFrame* frame = script::CloneScriptVariables(child);
      script::LinkFrameSlots(*frame, *script::ScriptValueArray(parent), child->linkCount);
      script::EvaluateScriptString(child, frame);
      script::ReleaseScriptFrame(frame);
    }
  }
  if (parent && RunIsBounded(text)) {
    // Numbered scripts, the second replacing the first, and a script run once and freed.
    const int32_t number = int32_t(size % 3);
    script::CreateScript(number, source, flags, nullptr);
    if (script::CreateScript(number, source, flags, nullptr))
      script::RunScript(number, nullptr, false, 0);
    script::Script* once = script::CreateScript(
        -1, source, script::kRunOnce | script::kFreeAfterCompile | flags, nullptr);
    if (once != script::FreedScriptMarker() || !script::RunScript(once, nullptr, false, 0).empty())
      abort();
  }
  script::ShutdownScriptEngine();
  return 0;
}
