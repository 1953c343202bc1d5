// Script objects, scopes, the global scope and the host variable interface (script.h).
#include "script/script.h"

#include <cassert>
#include <unordered_map>

#include "platform/handle_table.h"
#include "script/compiler.h"
#include "script/conversions.h"

namespace script {

namespace {

// The two flags say whether the script's name map and frame were made for it and go with it. A
// borrowed one belongs to the parent or the engine and must survive FreeScript.
struct ScriptBook {   // what the engine keeps per live script besides the public record
  int32_t handle = 0;
  bool ownsNames = false;
  bool ownsValues = false;
};

// The single owner of scripts, name maps and frames. The tables are keyed by raw address, so
// releasing an object means erasing its entry. The handle table and the live table must change
// together: CreateScript fills both and FreeScript empties both.
struct ScriptEngine {
  platform::HandleTable<Script> scripts;                 // owns the scripts; numbers 0..65535
  std::unordered_map<const Script*, ScriptBook> live;    // validates Script pointers
  std::unordered_map<const NameMap*, std::unique_ptr<NameMap>> nameMaps;      // owned maps
  std::unordered_map<const ValueFrame*, std::unique_ptr<ValueFrame>> frames;  // script frames
  std::unordered_map<const ValueFrame*, std::unique_ptr<ValueFrame>> clones;  // host-owned
  NameMap globalNames;
  ValueFrame globalValues;
  std::u16string scriptError;
  std::u16string scriptResult;
  ValueType lastVariableType = ValueType::None;
};

// Constant initialisation makes this null before any static constructor runs, so a script may be
// created from one.
constinit ScriptEngine* engineRecord = nullptr;

ScriptEngine& Engine() {
  if (!engineRecord) {
    // Made on first use and kept to the very end, so that hosts may still free scripts from
    // their own static destructors; ShutdownScriptEngine empties it.
    engineRecord = new ScriptEngine;
    // Running code reaches the global variables through this pointer. It stays good after a
    // shutdown, which assigns an empty frame in place and does not move or delete the record.
    evaluationState.globalFrame = &engineRecord->globalValues;
  }
  return *engineRecord;
}

// Only the address is compared and nothing is read through it, so a pointer to a freed script may
// be passed in.
bool IsLive(const Script* script) { return script && Engine().live.count(script) != 0; }

NameMap* NewNameMap(const NameMap* copyOf) {
  auto map = copyOf ? std::make_unique<NameMap>(*copyOf) : std::make_unique<NameMap>();
  // Read before the move, which leaves the unique_ptr null. The map sits on the heap, so its
  // address holds when the table rehashes.
  NameMap* raw = map.get();
  Engine().nameMaps.emplace(raw, std::move(map));
  return raw;
}

// The list passed in decides the lifetime: an entry of frames goes with its script, an entry of
// clones stays until ReleaseScriptFrame or shutdown.
ValueFrame* NewFrame(const ValueFrame* copyOf, int32_t size,
                     std::unordered_map<const ValueFrame*, std::unique_ptr<ValueFrame>>& list) {
  auto frame = copyOf ? std::make_unique<ValueFrame>(*copyOf) : std::make_unique<ValueFrame>();
  frame->GrowTo(size);
  ValueFrame* raw = frame.get();
  list.emplace(raw, std::move(frame));
  return raw;
}

// Grows the frame (and the global frame) to what the script's scope needs, so that every slot
// index compiled into its code lies inside.
ValueFrame* PaddedFrame(Script* script, ValueFrame* frame) {
  ScriptEngine& e = Engine();
  // Names may have been added since the frame was made, by the host or by another script on the
  // same map, so the sizes are brought up to date before each evaluation.
  e.globalValues.GrowTo(e.globalNames.SlotCount());
  if (!frame) frame = script->localValues;
  // A shared or copied map does not start its slots behind the links, so its own count can be
  // lower than linkCount; the larger one covers both.
  frame->GrowTo(std::max(script->localNames->SlotCount(), script->linkCount));
  return frame;
}

// Sets the current frame for one evaluation and restores the previous one afterwards.
struct FrameScope {
  // The frame of the evaluation that was running when this one began. Putting it back lets a
  // script run inside another, and the destructor does so on early returns and exceptions too.
  ValueFrame* saved;
  explicit FrameScope(ValueFrame* frame) : saved(evaluationState.currentFrame) {
    evaluationState.currentFrame = frame;
  }
  ~FrameScope() { evaluationState.currentFrame = saved; }
  // A copy would restore the saved frame a second time, perhaps in the middle of a later
  // evaluation.
  FrameScope(const FrameScope&) = delete;
  FrameScope& operator=(const FrameScope&) = delete;
};

// A root without a result type gives empty text and is not evaluated here; ExecuteScript passes on
// a root of whatever type.
std::u16string RootAsText(const CodeRecord& root) {
  switch (root.type) {
    case ValueType::Integer: return TextFromInteger(EvaluateInt(root));
    case ValueType::Float: return TextFromFloat(EvaluateFloat(root));
    case ValueType::String: return EvaluateText(root);
    default: return {};
  }
}

// Writes the member that belongs to the value's type and leaves slot.type alone, so the caller
// must have matched the two types first.
void StoreInto(ValueSlot& slot, const CodeRecord& value) {
  switch (value.type) {
    case ValueType::Integer: slot.integer = EvaluateInt(value); break;
    case ValueType::Float: slot.real = EvaluateFloat(value); break;
    case ValueType::String: slot.text = EvaluateText(value); break;
    default: break;
  }
}

// ---- Scopes for the variable interface ---------------------------------------------------------

struct Scope {
  // Both pointers are set or both are null, which is why callers test names alone.
  NameMap* names = nullptr;
  ValueFrame* frame = nullptr;
};

// script null: the global scope. A dead script gives an empty scope.
Scope ScopeOf(Script* script, ValueFrame* frame) {
  ScriptEngine& e = Engine();
  if (!script) return {&e.globalNames, &e.globalValues};
  if (!IsLive(script)) return {};
  // A frame from the host replaces the values only. The names stay the script's own, so the frame
  // must follow that script's slot numbering.
  return {script->localNames, frame ? frame : script->localValues};
}

// The declared variable's entry and slot, without messages; null when absent or untyped.
ValueSlot* LookUp(const Scope& scope, std::u16string_view name, ValueType* type) {
  if (!scope.names) return nullptr;
  const VariableEntry* entry = scope.names->Find(name);
  if (!entry || entry->type == ValueType::None) return nullptr;
  // The frame can be older than the declaration. Slots count from 0, so slot 4 needs a length of
  // 5.
  scope.frame->GrowTo(entry->slot + 1);
  *type = entry->type;
  return &scope.frame->Slot(entry->slot);
}

// The middle part carries its own trailing space: DefineVariable passes "bereits ", FindVariable
// an empty text.
std::u16string TypeClash(std::u16string_view name, const char16_t* middle, ValueType existing) {
  return u"Die Variable \"" + std::u16string(name) + u"\" wurde " + middle +
         u"mit einem anderen Typen (" + ValueTypeName(existing) + u") definiert.";
}

}  // namespace

// ---- Script objects ----------------------------------------------------------------------------

Script* FreedScriptMarker() {
  // A non-null result that stands for success with the script already freed. It is never entered
  // in the live table, so RunScript and FreeScript ignore it.
  static Script marker;
  return &marker;
}

// The argument checks come first, so a refused call leaves the present holder of the number alone.
// Once they pass, that holder is freed, even if the new source then fails to compile. Names are
// set up before values because the size and links of the frame depend on them, and both must stand
// before compilation resolves variables to slots.
Script* CreateScript(int32_t number, std::u16string_view source, int32_t flags, Script* parent) {
  ScriptEngine& e = Engine();
  // The number -1 asks for none; the script then carries its handle as its number.
  if (number != -1 && !platform::IsObjectNumber(number)) return nullptr;
  constexpr int32_t kNeedsParent =
      kShareParentNames | kCopyParentNames | kLinkParentNames | kShareParentValues | kCopyParentValues;
  if (parent && !IsLive(parent)) return nullptr;
  if ((flags & kNeedsParent) && !parent) return nullptr;
  // Taking over the parent's number would free the parent on the next line, while its names and
  // values are still needed below.
  if (number >= 0 && parent && ScriptFromNumber(number) == parent) return nullptr;   // keep the parent
  if (number >= 0) FreeScript(number);

  auto owned = std::make_unique<Script>();
  Script* script = owned.get();
  int32_t handle = e.scripts.Add(std::move(owned));
  if (!handle) return nullptr;
  if (number >= 0) e.scripts.SetNumber(number, handle);
  // The reference holds during the setup because an unordered_map does not move its elements.
  // FreeScript erases the entry, so book must not be used after compilation.
  ScriptBook& book = e.live[script];
  book.handle = handle;
  script->number = number >= 0 ? number : handle;
  script->flags = flags;
  // Links are inherited from the parent by default; kLinkParentNames below replaces them with the
  // parent's own names.
  if (parent) {
    script->linkNames = parent->linkNames;
    script->linkCount = parent->linkCount;
  }

  // If several name flags are set, the first in this chain wins, and the value flags below work
  // the same way. Shared maps and frames are plain pointers without a count, so the parent must
  // outlive a script that borrows from it.
  if (flags & kShareParentNames) {
    script->localNames = parent->localNames;
  } else if (flags & kCopyParentNames) {
    script->localNames = NewNameMap(parent->localNames);
    book.ownsNames = true;
  } else if (flags & kShareGlobalNames) {
    script->localNames = &e.globalNames;
  } else if (flags & kCopyGlobalNames) {
    script->localNames = NewNameMap(&e.globalNames);
    book.ownsNames = true;
  } else {
    script->localNames = NewNameMap(nullptr);
    book.ownsNames = true;
  }
  if (flags & kLinkParentNames) {
    script->linkNames = parent->localNames;
    // Counted once, at creation. Slots that the parent adds later are not linked into this
    // script's frame.
    script->linkCount = parent->localNames->SlotCount();
  }
  bool newMap = book.ownsNames && !(flags & (kCopyParentNames | kCopyGlobalNames));
  // With 3 linked slots the first own variable gets slot 3, leaving 0 to 2 for the parent's. A
  // copied map keeps its numbering, since its entries already have slots.
  if (newMap) script->localNames->firstSlot = script->linkCount;   // own slots follow the links

  if (flags & kShareParentValues) {
    script->localValues = parent->localValues;
  } else if (flags & kCopyParentValues) {
    script->localValues = NewFrame(parent->localValues, 0, e.frames);
    book.ownsValues = true;
  } else if (flags & kShareGlobalValues) {
    script->localValues = &e.globalValues;
  } else if (flags & kCopyGlobalValues) {
    script->localValues = NewFrame(&e.globalValues, 0, e.frames);
    book.ownsValues = true;
  } else {
    // Borrowed names already have slot numbers, so the new frame starts as long as the frame those
    // names came with, but with fresh values.
    int32_t size = 0;
    if (flags & (kShareParentNames | kCopyParentNames | kLinkParentNames))
      size = parent->localValues->Size();
    else if (flags & (kShareGlobalNames | kCopyGlobalNames))
      size = e.globalValues.Size();
    script->localValues = NewFrame(nullptr, size, e.frames);
    book.ownsValues = true;
  }
  // Links are written only into a frame this script owns; in a shared one they would change the
  // slots of its other users too.
  if ((flags & kLinkParentNames) && book.ownsValues)
    LinkFrameSlots(*script->localValues, *parent->localValues, script->linkCount);

  ScriptCompiler compiler;
  compiler.source = std::u16string(source);
  compiler.script = script;
  // With several result flags set, Integer goes before Float and Float before String.
  compiler.resultType = (flags & kResultInteger) ? ValueType::Integer
                        : (flags & kResultFloat) ? ValueType::Float
                        : (flags & kResultString) ? ValueType::String
                                                  : ValueType::None;
  script->code = CompileScript(compiler);
  // Written after success as well, which replaces the message of an earlier script. It is copied
  // here because the compiler state ends with this call.
  e.scriptError = compiler.error;
  if (!script->code) {
    FreeScript(script);
    return nullptr;
  }
  // Runs before the release below, so both flags together execute the source once and keep no
  // script.
  if (flags & kRunOnce) RunScript(script, nullptr, false, 0);
  if (flags & kFreeAfterCompile) {
    FreeScript(script);
    return FreedScriptMarker();
  }
  return script;
}

// Works in two modes. Without assign it returns the root's value as text and remembers it. With
// assign it stores values into consecutive slots and returns empty text: the source «7, 'a'» with
// firstSlot 2 puts 7 into slot 2 and 'a' into slot 3, provided those slots are typed Integer and
// String.
std::u16string RunScript(Script* script, ValueFrame* frame, bool assign, int32_t firstSlot) {
  ScriptEngine& e = Engine();
  if (!IsLive(script) || !script->code) return {};
  frame = PaddedFrame(script, frame);
  FrameScope scope(frame);
  e.scriptResult.clear();
  const CodeRecord& root = *script->code;
  if (!assign) {
    e.scriptResult = RootAsText(root);
    return e.scriptResult;
  }
  // The arguments of a call at the root are evaluated one by one and the call's own procedure is
  // not run. A root of another kind counts as a single value.
  bool list = root.kind == NodeKind::Call;
  int32_t count = list ? ArgumentCount(root) : 1;
  for (int32_t k = 0; k < count; ++k) {
    const CodeRecord& value = list ? Argument(root, k) : root;
    // Added in 64 bits, so a firstSlot near the int32_t limit cannot wrap to a valid index.
    int64_t index = int64_t(firstSlot) + k;
    if (index < 0 || index >= frame->Size()) break;
    ValueSlot& slot = frame->Slot(int32_t(index));
    // An untyped slot ends the assignment silently, a slot of another type leaves a message that
    // counts parameters from 1. Values stored before that point stay.
    if (value.type != slot.type) {
      if (slot.type != ValueType::None)
        e.scriptError = u"Der " + TextFromInteger(k + 1) + u". Parameter wurde mit einem anderen Typen (" +
                        ValueTypeName(slot.type) + u") definiert!";
      break;
    }
    StoreInto(slot, value);
  }
  return {};
}

std::u16string RunScript(int32_t numberOrHandle, ValueFrame* frame, bool assign, int32_t firstSlot) {
  return RunScript(ScriptFromNumber(numberOrHandle), frame, assign, firstSlot);
}

// Does nothing for null or for a script already freed. The record itself goes last, because its
// code, names and values pointers are read until then.
void FreeScript(Script* script) {
  ScriptEngine& e = Engine();
  auto it = e.live.find(script);
  if (it == e.live.end()) return;
  // Copied, because erasing the entry on the next line destroys the original.
  ScriptBook book = it->second;
  e.live.erase(it);
  FreeCode(script->code);
  script->code = nullptr;
  if (book.ownsNames) e.nameMaps.erase(script->localNames);
  if (book.ownsValues) e.frames.erase(script->localValues);
  e.scripts.Free(book.handle);   // clears its number too; destroys the record
}

void FreeScript(int32_t numberOrHandle) { FreeScript(ScriptFromNumber(numberOrHandle)); }

void FreeScriptIfPresent(Script* script) {
  if (script) FreeScript(script);
}

Script* ScriptFromNumber(int32_t numberOrHandle) { return Engine().scripts.Resolve(numberOrHandle); }

// The value is a number or a handle, as for ScriptFromNumber, and not an address.
Script* FindScriptByPointer(int32_t value) { return ScriptFromNumber(value); }

ValueFrame* ScriptValueArray(Script* script) { return IsLive(script) ? script->localValues : nullptr; }

// Counts the names in the script's own map; slots linked from a parent count only in
// ScriptSlotCount.
int32_t ScriptVariableCount(const Script* script) {
  if (!script) return int32_t(Engine().globalNames.entries.size());
  return IsLive(script) ? int32_t(script->localNames->entries.size()) : 0;
}

int32_t ScriptSlotCount(const Script* script) {
  if (!script) return Engine().globalNames.SlotCount();
  if (!IsLive(script)) return 0;
  return std::max(script->localNames->SlotCount(), script->linkCount);
}

ValueType ScriptResultType(const Script* script) {
  return IsLive(script) && script->code ? script->code->type : ValueType::None;
}

std::u16string GetScriptError() { return Engine().scriptError; }

// The copy belongs to the host and outlives the script. It is made long enough for the names and
// links known now.
ValueFrame* CloneScriptVariables(Script* script) {
  if (!IsLive(script)) return nullptr;
  return NewFrame(script->localValues, ScriptSlotCount(script), Engine().clones);
}

// Only clones are searched, so passing a script's own frame or an unknown address changes nothing.
void ReleaseScriptFrame(ValueFrame* frame) { Engine().clones.erase(frame); }

void LinkFrameSlots(ValueFrame& frame, ValueFrame& target, int32_t count) {
  // Linking a frame to itself would make its slots point at themselves.
  if (count <= 0 || &frame == &target) return;
  frame.GrowTo(count);
  target.GrowTo(count);
  for (int32_t i = 0; i < count; ++i) {
    ValueSlot* to = &target.Slot(i);
    // If the parent's slot 0 already links to a grandparent's slot, the child links straight to
    // the grandparent. One step is enough because links made here already end at a final slot.
    if (to->link) to = to->link;   // link to the final slot, never to another link
    frame.Slot(i).link = to;
  }
}

// ---- Evaluation entry points -------------------------------------------------------------------

int32_t EvaluateScriptInt(Script* script, ValueFrame* frame) {
  // The assertion is gone in builds with NDEBUG, so the caller must pass a live script. RunScript,
  // in contrast, returns empty text for a dead one.
  assert(IsLive(script));
  if (!script->code) return 0;
  FrameScope scope(PaddedFrame(script, frame));
  const CodeRecord& root = *script->code;
  switch (root.type) {
    case ValueType::Integer: return EvaluateInt(root);
    // The result follows the same rules as conversions inside a script: a root of 2.5 gives 2, the
    // even neighbour.
    case ValueType::Float: return IntegerFromFloat(EvaluateFloat(root));
    case ValueType::String: return IntegerFromText(EvaluateText(root));
    default: return 0;
  }
}

float EvaluateScriptFloat(Script* script, ValueFrame* frame) {
  assert(IsLive(script));
  if (!script->code) return 0.0f;
  FrameScope scope(PaddedFrame(script, frame));
  const CodeRecord& root = *script->code;
  switch (root.type) {
    case ValueType::Integer: return float(EvaluateInt(root));
    case ValueType::Float: return EvaluateFloat(root);
    case ValueType::String: return FloatFromText(EvaluateText(root));
    default: return 0.0f;
  }
}

std::u16string EvaluateScriptString(Script* script, ValueFrame* frame) {
  assert(IsLive(script));
  ScriptEngine& e = Engine();
  if (!script->code) {
    e.scriptResult.clear();
    return {};
  }
  FrameScope scope(PaddedFrame(script, frame));
  // Evaluated into a local first: a script run during the evaluation may overwrite scriptResult,
  // and the outer result has to be the one that remains.
  std::u16string result = RootAsText(*script->code);
  e.scriptResult = result;
  return result;
}

// Evaluates for the effects only and leaves the remembered result text as it was.
void ExecuteScript(Script* script, ValueFrame* frame) {
  assert(IsLive(script));
  if (!script->code) return;
  FrameScope scope(PaddedFrame(script, frame));
  EvaluateAndDiscard(*script->code);
}

// ---- Variables by name -------------------------------------------------------------------------

ValueSlot* DefineVariable(Script* script, std::u16string_view name, ValueType type, ValueFrame* frame) {
  ScriptEngine& e = Engine();
  Scope scope = ScopeOf(script, frame);
  if (!scope.names) return nullptr;
  auto it = scope.names->entries.find(name);
  if (it == scope.names->entries.end()) {
    if (type == ValueType::None) return nullptr;   // a variable never has type None
    // With firstSlot 3 and two names present, the new variable gets slot 5. This holds only while
    // names are never removed singly, as a removal would give out a slot already in use.
    int32_t slot = scope.names->firstSlot + int32_t(scope.names->entries.size());
    scope.names->entries.emplace(std::u16string(name), VariableEntry{type, slot});
    scope.frame->GrowTo(slot + 1);
    scope.frame->Slot(slot).type = type;
    return &scope.frame->Slot(slot);
  }
  VariableEntry& entry = it->second;
  // Type None asks for the variable as it is, and its type is reported through lastVariableType.
  if (type == ValueType::None) {
    if (entry.type == ValueType::None) return nullptr;
    e.lastVariableType = entry.type;
  } else if (entry.type == ValueType::None) {
    // The name was entered without a type, and the first typed definition settles it.
    entry.type = type;
  } else if (entry.type != type) {
    e.scriptError = TypeClash(name, u"bereits ", entry.type);
    return nullptr;
  }
  scope.frame->GrowTo(entry.slot + 1);
  ValueSlot& slot = scope.frame->Slot(entry.slot);
  // The name may have been declared through another frame, so the slot in this one receives the
  // type as well.
  slot.type = entry.type;
  return &slot;
}

// Never declares anything. An undeclared name gives null without a message, a type other than the
// requested one null with a message; type None accepts what is found.
ValueSlot* FindVariable(Script* script, std::u16string_view name, ValueType type, ValueFrame* frame) {
  ScriptEngine& e = Engine();
  ValueType found = ValueType::None;
  ValueSlot* slot = LookUp(ScopeOf(script, frame), name, &found);
  if (!slot) return nullptr;
  if (type == ValueType::None) {
    e.lastVariableType = found;
  } else if (type != found) {
    e.scriptError = TypeClash(name, u"", found);
    return nullptr;
  }
  return slot;
}

// The result 0 stands for the first slot and also for an unknown name or a dead script.
int32_t FindVariableSlot(Script* script, std::u16string_view name) {
  Scope scope = ScopeOf(script, nullptr);
  const VariableEntry* entry = scope.names ? scope.names->Find(name) : nullptr;
  return entry ? entry->slot : 0;
}

std::u16string GetVariableText(Script* script, std::u16string_view name, ValueFrame* frame) {
  ScriptEngine& e = Engine();
  ValueType type = ValueType::None;
  ValueSlot* slot = LookUp(ScopeOf(script, frame), name, &type);
  std::u16string text;
  if (slot) {
    e.lastVariableType = type;
    text = type == ValueType::Integer ? TextFromInteger(slot->integer)
           : type == ValueType::Float ? TextFromFloat(slot->real)
                                      : slot->text;
  }
  // Stored for a missing variable too, so the remembered result then becomes empty.
  e.scriptResult = text;
  return text;
}

int32_t SetVariableFromText(Script* script, std::u16string_view name, std::u16string_view text,
                            ValueFrame* frame) {
  ValueType type = ValueType::None;
  ValueSlot* slot = LookUp(ScopeOf(script, frame), name, &type);
  if (!slot) return 0;   // undeclared: nothing is made
  Engine().lastVariableType = type;
  // The declared type decides how the text is read: "$1F" sets an Integer variable to 31, while a
  // String variable keeps the three characters.
  if (type == ValueType::Integer) slot->integer = IntegerFromText(text);
  else if (type == ValueType::Float) slot->real = FloatFromText(text);
  else slot->text = std::u16string(text);
  return 1;
}

int32_t SetGlobalFromText(std::u16string_view name, std::u16string_view text) {
  return SetVariableFromText(nullptr, name, text, nullptr);
}

std::u16string GetGlobalText(std::u16string_view name) { return GetVariableText(nullptr, name, nullptr); }

// Declares the variable if it is missing, unlike SetVariableFromText. A variable of another type
// keeps its value, and the result is 0 with the message from DefineVariable.
int32_t DefineFloatVariable(Script* script, std::u16string_view name, float value, ValueFrame* frame) {
  ValueSlot* slot = DefineVariable(script, name, ValueType::Float, frame);
  if (!slot) return 0;
  slot->real = value;
  return 1;
}

int32_t SetVariableInt(Script* script, std::u16string_view name, int32_t value, ValueFrame* frame) {
  ValueSlot* slot = DefineVariable(script, name, ValueType::Integer, frame);
  if (!slot) return 0;
  slot->integer = value;
  return 1;
}

int32_t SetVariableString(Script* script, std::u16string_view name, std::u16string_view text,
                          ValueFrame* frame) {
  ValueSlot* slot = DefineVariable(script, name, ValueType::String, frame);
  if (!slot) return 0;
  slot->text = std::u16string(text);
  return 1;
}

// Reads without converting: a Float variable gives 0 here, not its rounded value. Neither the
// error nor lastVariableType changes.
int32_t GetVariableInt(Script* script, std::u16string_view name, ValueFrame* frame) {
  ValueType type = ValueType::None;
  ValueSlot* slot = LookUp(ScopeOf(script, frame), name, &type);
  return slot && type == ValueType::Integer ? slot->integer : 0;
}

float GetVariableFloat(Script* script, std::u16string_view name, ValueFrame* frame) {
  ValueType type = ValueType::None;
  ValueSlot* slot = LookUp(ScopeOf(script, frame), name, &type);
  return slot && type == ValueType::Float ? slot->real : 0.0f;
}

std::u16string GetVariableString(Script* script, std::u16string_view name, ValueFrame* frame) {
  ValueType type = ValueType::None;
  ValueSlot* slot = LookUp(ScopeOf(script, frame), name, &type);
  return slot && type == ValueType::String ? slot->text : std::u16string();
}

// ---- Engine ------------------------------------------------------------------------------------

NameMap& GlobalVariableNames() { return Engine().globalNames; }
ValueFrame& GlobalVariableValues() { return Engine().globalValues; }

void ShutdownScriptEngine() {
  ScriptEngine& e = Engine();
  // Collected first, because FreeScript erases from the live table and would invalidate the
  // iterator of a loop over it.
  std::vector<Script*> all;
  for (const auto& [script, book] : e.live) all.push_back(const_cast<Script*>(script));
  for (Script* script : all) FreeScript(script);
  e.scripts.Clear();
  e.clones.clear();
  e.frames.clear();
  e.nameMaps.clear();
  // The globals are emptied in place and the engine record stays, so scripts can be created again
  // after a shutdown.
  e.globalNames = NameMap();
  e.globalValues = ValueFrame();
  e.scriptError.clear();
  e.scriptResult.clear();
  e.lastVariableType = ValueType::None;
  // The frame it pointed to may just have been destroyed.
  evaluationState.currentFrame = nullptr;
}

}  // namespace script
