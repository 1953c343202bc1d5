/*
 * Names value types, grows and deep-copies slot frames in blocks, and looks up variable entries by
 * name.
 */
#include "script/values.h"

namespace script {

const char16_t* ValueTypeName(ValueType type) {
  switch (type) {
    case ValueType::Integer: return u"Integer";
    case ValueType::Float: return u"Float";
    case ValueType::String: return u"String";
    default: return u"";
  }
}

char ValueTypeLetter(ValueType type) {
  switch (type) {
    case ValueType::Integer: return 'i';
    case ValueType::Float: return 'f';
    case ValueType::String: return 's';
    default: return 0;
  }
}

ValueFrame::ValueFrame(const ValueFrame& other) { *this = other; }

ValueFrame& ValueFrame::operator=(const ValueFrame& other) {
  if (this == &other) return *this;
  // Frees the old blocks, so links into this frame do not survive assignment; a self-copy would
  // lose its source here.
  blocks.clear();
  size = 0;
  GrowTo(other.size);
  for (int32_t i = 0; i < other.size; ++i) Slot(i) = other.Slot(i);
  return *this;
}

void ValueFrame::AddSlots(int32_t count) {
  if (count <= size) return;
  // Rounds up to whole blocks: count 17 needs two, leaving 15 spare slots for later growth.
  while (int32_t(blocks.size()) * kBlockSize < count)
    blocks.push_back(std::make_unique<ValueSlot[]>(kBlockSize));
  size = count;
}

const VariableEntry* NameMap::Find(std::u16string_view name) const {
  // The map's transparent comparator takes the view without building a string.
  auto it = entries.find(name);
  return it == entries.end() ? nullptr : &it->second;
}

}  // namespace script
