// The shared table behind every kind of object addressed "by number or handle".
//
// Every live object gets a handle of 65536 or more from the slot table: (generation << 16) |
// slot index, generation 1..32767, so a handle is a positive int32 and fits every 32-bit field
// that carries it. A stale or made-up handle finds nothing (generation mismatch). On top of the
// handles sits the number table: numbers 0..65535 name at most one object each. An object
// created with number -1 has no number and is addressed by its handle alone; every operation
// accepts either form through Resolve().
//
// The table owns its objects. It takes no lock: a kind that is used from several threads
// guards its table with its own mutex.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

constexpr int32_t kMaxObjectNumber = 65535;   // numbers are 0..65535
constexpr int32_t kFirstHandle = 65536;       // handles are 65536 and above

inline bool IsObjectNumber(int64_t id) { return id >= 0 && id <= kMaxObjectNumber; }
inline bool IsObjectHandle(int64_t id) { return id >= kFirstHandle && id <= INT32_MAX; }

template <typename T>
class HandleTable {
 public:
  // --- Handles ---------------------------------------------------------------------------------
  // Takes ownership; returns the new handle, or 0 when all 65536 slots are in use.
  int32_t Add(std::unique_ptr<T> object) {
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else if (slots_.size() < kSlotCount) {
      index = static_cast<uint32_t>(slots_.size());
      slots_.emplace_back();
    } else {
      return 0;
    }
    Slot& slot = slots_[index];
    slot.object = std::move(object);
    ++live_;
    return static_cast<int32_t>((slot.generation << 16) | index);
  }

  // The object of a live handle, else null. Numbers are not looked at here.
  T* Get(int64_t handle) const {
    const Slot* slot = SlotOf(handle);
    return slot ? slot->object.get() : nullptr;
  }

  // Removes the object of a live handle and hands it back (null when the handle is not live).
  // The number that named it, if any, is cleared too. The slot's generation moves on, so the
  // old handle stays dead even when the slot is reused.
  std::unique_ptr<T> Take(int64_t handle) {
    Slot* slot = const_cast<Slot*>(SlotOf(handle));
    if (!slot) return nullptr;
    if (slot->number >= 0) numbers_[slot->number] = 0;
    slot->number = -1;
    std::unique_ptr<T> object = std::move(slot->object);
    slot->generation = slot->generation >= kMaxGeneration ? 1 : slot->generation + 1;
    free_.push_back(static_cast<uint32_t>(handle & 0xFFFF));
    --live_;
    return object;
  }

  bool Free(int64_t handle) { return Take(handle) != nullptr; }   // destroys the object

  // --- Numbers ---------------------------------------------------------------------------------
  // Names a live handle with a number (0..65535); an earlier object under the number keeps
  // living but loses the number. The number table grows to number + 1 entries.
  void SetNumber(int32_t number, int32_t handle) {
    Slot* slot = const_cast<Slot*>(SlotOf(handle));
    if (!IsObjectNumber(number) || !slot) return;
    ClearNumber(number);
    if (slot->number >= 0) numbers_[slot->number] = 0;
    if (numbers_.size() <= static_cast<size_t>(number)) numbers_.resize(static_cast<size_t>(number) + 1);
    numbers_[number] = handle;
    slot->number = number;
  }
  // The number names nothing afterwards; its object (if any) lives on, addressed by handle.
  void ClearNumber(int32_t number) {
    if (!IsObjectNumber(number) || static_cast<size_t>(number) >= numbers_.size()) return;
    if (Slot* old = const_cast<Slot*>(SlotOf(numbers_[number]))) old->number = -1;
    numbers_[number] = 0;
  }
  // The number that names a live handle, or -1.
  int32_t NumberOf(int64_t handle) const {
    const Slot* slot = SlotOf(handle);
    return slot ? slot->number : -1;
  }
  // The handle named by a number, or 0 when the number names nothing.
  int32_t HandleOfNumber(int64_t number) const {
    if (!IsObjectNumber(number) || static_cast<size_t>(number) >= numbers_.size()) return 0;
    return numbers_[number];
  }

  // --- Either form -----------------------------------------------------------------------------
  // 0..65535: the number table; 65536 and above: a live handle; anything else: 0.
  int32_t HandleOf(int64_t numberOrHandle) const {
    if (IsObjectNumber(numberOrHandle)) return HandleOfNumber(numberOrHandle);
    return Get(numberOrHandle) ? static_cast<int32_t>(numberOrHandle) : 0;
  }
  T* Resolve(int64_t numberOrHandle) const { return Get(HandleOf(numberOrHandle)); }

  // --- Whole table -----------------------------------------------------------------------------
  size_t Count() const { return live_; }
  // Calls visit(handle, object) for every live object in slot order (not creation order).
  // visit must not add or remove objects.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].object)
        visit(static_cast<int32_t>((slots_[i].generation << 16) | i), *slots_[i].object);
  }
  // Frees every object. The slots keep moving their generations on, so no handle given out
  // before the clear can name an object added after it.
  void Clear() {
    std::vector<std::unique_ptr<T>> doomed;   // destroyed last, with the table consistent
    for (size_t i = 0; i < slots_.size(); ++i) {
      Slot& slot = slots_[i];
      slot.number = -1;
      if (!slot.object) continue;
      doomed.push_back(std::move(slot.object));
      slot.generation = slot.generation >= kMaxGeneration ? 1 : slot.generation + 1;
      free_.push_back(static_cast<uint32_t>(i));
    }
    numbers_.clear();
    live_ = 0;
  }

 private:
  static constexpr uint32_t kSlotCount = 65536;
  static constexpr uint32_t kMaxGeneration = 32767;
  struct Slot {
    std::unique_ptr<T> object;
    uint32_t generation = 1;
    int32_t number = -1;             // the number naming it, -1 = none
  };

  const Slot* SlotOf(int64_t handle) const {
    if (!IsObjectHandle(handle)) return nullptr;
    uint32_t index = static_cast<uint32_t>(handle & 0xFFFF);
    uint32_t generation = static_cast<uint32_t>(handle >> 16);
    if (index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[index];
    if (!slot.object || slot.generation != generation) return nullptr;
    return &slot;
  }

  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;       // indexes of empty slots, reused last-in first-out
  std::vector<int32_t> numbers_;     // number -> handle, 0 = none
  size_t live_ = 0;
};

}  // namespace platform
