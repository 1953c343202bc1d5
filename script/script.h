// Script objects: compiled code plus the scopes it was compiled against, the global scope, and
// the operations with which hosts create, run and free scripts, evaluate them against value
// frames and read and write variables by name. Main thread only.
//
// Scopes of a script: its local names with its local values (at evaluation: the frame passed
// in), the global scope, and its link names (a parent's local names, whose slots come first in
// a linking frame and hold links to the parent's slots).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "script/code.h"
#include "script/values.h"

namespace script {

// ---- CreateScript flags ------------------------------------------------------------------------
// Names are taken by the first of 0x100, 0x200, 0x1, 0x2 (else a new empty map); values by the
// first of 0x1000, 0x2000, 0x10, 0x20 (else a new frame sized like the parent's or the global
// one, by where the names come from). 0x100, 0x200, 0x400, 0x1000, 0x2000 need a parent.
constexpr int32_t kShareGlobalNames = 0x1;
constexpr int32_t kCopyGlobalNames = 0x2;
constexpr int32_t kShareGlobalValues = 0x10;
constexpr int32_t kCopyGlobalValues = 0x20;
constexpr int32_t kShareParentNames = 0x100;
constexpr int32_t kCopyParentNames = 0x200;
constexpr int32_t kLinkParentNames = 0x400;     // link names := the parent's local names
constexpr int32_t kShareParentValues = 0x1000;
constexpr int32_t kCopyParentValues = 0x2000;
constexpr int32_t kResultInteger = 0x10000;     // requested result type (first set wins)
constexpr int32_t kResultFloat = 0x20000;
constexpr int32_t kResultString = 0x40000;
constexpr int32_t kRunOnce = 0x100000;          // run once after compiling, result discarded
constexpr int32_t kNoEffect = 0x200000;
constexpr int32_t kFreeAfterCompile = 0x400000; // freed after compiling (and the run)

// ---- Script objects ----------------------------------------------------------------------------
struct Script {
  int32_t number = -1;            // 0..65535, or the script's handle (>= 65536) for number -1
  int32_t flags = 0;
  CodeRecord* code = nullptr;     // root record, or null
  NameMap* localNames = nullptr;
  ValueFrame* localValues = nullptr;
  NameMap* linkNames = nullptr;   // or null
  int32_t linkCount = 0;          // link slots in front of the own slots, fixed at creation
};

// Compiles source. number: -1 gives a new script addressed by handle, 0..65535 takes that
// table slot (freeing its old script), anything else returns null at once. parent: a live
// script or null. Returns the script, or null on failure (GetScriptError() has the message;
// a parent-requiring flag without a parent and a bad number leave it unchanged). With
// kFreeAfterCompile a success returns FreedScriptMarker(), which only reports success.
Script* CreateScript(int32_t number, std::u16string_view source, int32_t flags, Script* parent);
Script* FreedScriptMarker();   // non-null, never a live script; every operation ignores it

// Without assign: evaluates the root and returns its value as text (also ScriptResult).
// With assign: stores the root call's arguments (or the root itself) into frame slots
// firstSlot, firstSlot + 1, ... while the types agree (a clash sets the parameter message and
// stops; the frame's end stops silently) and returns "". frame null: the script's own values.
// A script without code, or a dead one, gives "".
std::u16string RunScript(Script* script, ValueFrame* frame, bool assign, int32_t firstSlot);
std::u16string RunScript(int32_t numberOrHandle, ValueFrame* frame, bool assign,
                         int32_t firstSlot);

void FreeScript(Script* script);             // code, owned names and frame, number slot
void FreeScript(int32_t numberOrHandle);     // nothing when no live script has it
void FreeScriptIfPresent(Script* script);    // null does nothing
Script* ScriptFromNumber(int32_t numberOrHandle);   // validated; null when none
Script* FindScriptByPointer(int32_t value);         // the script whose number or handle it is
ValueFrame* ScriptValueArray(Script* script);       // its local values
int32_t ScriptVariableCount(const Script* script);  // names in its local map
int32_t ScriptSlotCount(const Script* script);      // slots a frame of its scope needs
ValueType ScriptResultType(const Script* script);   // the root record's type; None without code
std::u16string GetScriptError();                    // last compile or run message

// A new frame holding a copy of the script's local values, owned by the caller until
// ReleaseScriptFrame. The item host then calls LinkFrameSlots to bind the link slots.
ValueFrame* CloneScriptVariables(Script* script);
void ReleaseScriptFrame(ValueFrame* frame);   // frees a clone; anything else does nothing
// Slots 0..count-1 of frame become links to the same slots of target (target grows as needed).
void LinkFrameSlots(ValueFrame& frame, ValueFrame& target, int32_t count);

// ---- Evaluation entry points -------------------------------------------------------------------
// Evaluate the script's root against frame (null: its own values). A root of another type is
// converted by the conversion rules. The frame is padded to the scope's slot count first; the
// previous current frame is restored afterwards, so these may nest.
int32_t EvaluateScriptInt(Script* script, ValueFrame* frame);
float EvaluateScriptFloat(Script* script, ValueFrame* frame);
std::u16string EvaluateScriptString(Script* script, ValueFrame* frame);   // also ScriptResult
void ExecuteScript(Script* script, ValueFrame* frame);

// ---- Variables by name -------------------------------------------------------------------------
// script null: the global scope (frame ignored, always the global frame). frame null: the
// script's own values. A variable never has type None: type None finds, never declares.

// Declares (a new name gets the next slot, the frame grows) or re-finds a variable; another
// type than the existing one sets the declaration message and gives null.
ValueSlot* DefineVariable(Script* script, std::u16string_view name, ValueType type,
                          ValueFrame* frame);
// The slot of a declared name (type None accepts any type), else null; a type clash sets the
// message.
ValueSlot* FindVariable(Script* script, std::u16string_view name, ValueType type,
                        ValueFrame* frame);
int32_t FindVariableSlot(Script* script, std::u16string_view name);   // 0 when absent

std::u16string GetVariableText(Script* script, std::u16string_view name, ValueFrame* frame);
// Converts text by the variable's type and stores it: 1, or 0 (nothing done) when undeclared.
int32_t SetVariableFromText(Script* script, std::u16string_view name, std::u16string_view text,
                            ValueFrame* frame);
int32_t SetGlobalFromText(std::u16string_view name, std::u16string_view text);
std::u16string GetGlobalText(std::u16string_view name);

int32_t DefineFloatVariable(Script* script, std::u16string_view name, float value,
                            ValueFrame* frame);                       // 1, or 0 on a type clash
int32_t SetVariableInt(Script* script, std::u16string_view name, int32_t value,
                       ValueFrame* frame);                            // declares as integer
int32_t SetVariableString(Script* script, std::u16string_view name, std::u16string_view text,
                          ValueFrame* frame);                         // declares as string
int32_t GetVariableInt(Script* script, std::u16string_view name, ValueFrame* frame);
float GetVariableFloat(Script* script, std::u16string_view name, ValueFrame* frame);
std::u16string GetVariableString(Script* script, std::u16string_view name, ValueFrame* frame);

// ---- Engine ------------------------------------------------------------------------------------
NameMap& GlobalVariableNames();
ValueFrame& GlobalVariableValues();
// Frees every script, frame and name map and empties the global scope (end of run, tests).
void ShutdownScriptEngine();

}  // namespace script
