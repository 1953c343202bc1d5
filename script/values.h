// Script values: the value types, the slots that hold variables, the frames that hold slots and
// the name maps that give slots their names.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace script {

// ---- Types -------------------------------------------------------------------------------------
enum class ValueType : int32_t {
  None = 0,      // no type: never the type of a declared variable
  Integer = 1,   // 32-bit signed
  Float = 2,     // 32-bit IEEE
  String = 3,    // UTF-16 text
};

const char16_t* ValueTypeName(ValueType type);   // u"Integer", u"Float", u"String"; u"" for None
char ValueTypeLetter(ValueType type);            // 'i', 'f', 's'; 0 for None

// ---- Slots -------------------------------------------------------------------------------------
// One variable's storage. Only the field of the slot's type is meaningful. A link slot (the
// first slots of an item frame) refers to the slot it stands for; an unbound link reads and
// writes the slot itself, so a missing link never crashes.
struct ValueSlot {
  ValueType type = ValueType::None;
  int32_t integer = 0;
  float real = 0.0f;
  std::u16string text;
  ValueSlot* link = nullptr;   // link slots only: the linked slot in another frame
};

// ---- Frames ------------------------------------------------------------------------------------
// A growable array of slots whose slots never move: growing adds storage blocks and leaves the
// existing ones in place, so links into a frame stay valid. Copying copies every slot (texts and
// links as they are). A frame is addressed by its address ("frame handle").
struct ValueFrame {
  static constexpr int32_t kBlockShift = 4;                     // 16 slots per block
  static constexpr int32_t kBlockSize = 1 << kBlockShift;

  ValueFrame() = default;
  ValueFrame(const ValueFrame& other);
  ValueFrame& operator=(const ValueFrame& other);

  int32_t Size() const { return size; }
  // Index must be 0 <= index < Size().
  ValueSlot& Slot(int32_t index) {
    return blocks[uint32_t(index) >> kBlockShift][uint32_t(index) & (kBlockSize - 1)];
  }
  const ValueSlot& Slot(int32_t index) const {
    return blocks[uint32_t(index) >> kBlockShift][uint32_t(index) & (kBlockSize - 1)];
  }
  void GrowTo(int32_t count) {   // at least count slots; new slots are empty (type None)
    if (count > size) AddSlots(count);
  }
  void AddSlots(int32_t count);

  std::vector<std::unique_ptr<ValueSlot[]>> blocks;
  int32_t size = 0;
};

// ---- Name maps ---------------------------------------------------------------------------------
struct VariableEntry {
  ValueType type = ValueType::None;
  int32_t slot = 0;   // index in the frames of the scope
};

// Variable names of one scope (case-sensitive). A new name gets slot firstSlot + (count after
// adding) - 1; firstSlot is the number of link slots in front of the scope's own slots, fixed
// when the map is made.
struct NameMap {
  std::map<std::u16string, VariableEntry, std::less<>> entries;
  int32_t firstSlot = 0;

  int32_t SlotCount() const { return firstSlot + int32_t(entries.size()); }
  const VariableEntry* Find(std::u16string_view name) const;   // null when absent
};

}  // namespace script
