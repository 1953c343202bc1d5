/*
 * Builds and reads messages in one growable byte buffer per packet, with the header's length field
 * as the only record of how much data it holds. Writers, readers and sizing functions turn a
 * number or handle into a record through PacketFromHandle, then work from its one Cursor. Writing
 * goes through WriteAtCursor, which grows the buffer and raises the length; readers check that
 * length before they take anything. A received message goes through FinishReceivedPacket before
 * its fields are read.
 */
#include "net/packet.h"

#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <vector>

#include "net/packet_internal.h"
#include "platform/utf.h"

namespace net {
namespace {

using Lock = std::lock_guard<platform::RecursiveMutex>;

// No buffer grows beyond this, so every offset and length stays a positive int32.
constexpr int64_t kMaxCapacity = INT32_MAX - 4096;

// Starts at the highest byte and works down, so the result does not depend on the machine's byte
// order: 0C 08 00 00 gives 0x080C, which is 2060.
uint32_t LoadLe(const uint8_t* bytes, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

void StoreLe(uint8_t* bytes, uint64_t value, int count) {
  for (int i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Writes count bytes at the cursor after reserving room for them; false (nothing written)
// when the buffer cannot grow.
bool WriteAtCursor(Packet& packet, const void* bytes, int64_t count) {
  if (count > kMaxCapacity - packet.Cursor) return false;
  int64_t end = packet.Cursor + count;
  // Bytes from this packet's own buffer are copied first: growing frees the old buffer.
  std::vector<uint8_t> own;
  const uint8_t* from = static_cast<const uint8_t*>(bytes);
  const uint8_t* buffer = packet.Buffer.get();
  if (end > packet.Capacity && count > 0 && std::less_equal<>()(buffer, from) &&
      std::less<>()(from, buffer + packet.Capacity)) {
    own.assign(from, from + count);
    from = own.data();
  }
  if (!GrowPacketBuffer(packet, end)) return false;
  if (count > 0) std::memcpy(packet.Buffer.get() + packet.Cursor, from, static_cast<size_t>(count));
  packet.Cursor = static_cast<int32_t>(end);
  // Overwriting an earlier field after a seek back must not cut off the fields behind it, so the
  // length only rises here.
  if (end > DataLength(packet)) SetDataLength(packet, static_cast<int32_t>(end));
  return true;
}

// The count bytes at the cursor when they lie inside the data, else null; the cursor does not
// move here.
const uint8_t* FieldAt(const Packet& packet, int32_t count) {
  // With data length 20 and cursor 18 two bytes are left: an int16 fits, an int32 gives null.
  if (packet.Cursor < kPacketHeaderSize || DataLength(packet) - packet.Cursor < count) return nullptr;
  return packet.Buffer.get() + packet.Cursor;
}

}  // namespace

PacketRegistry& Registry() {
  static PacketRegistry registry;   // built on first use, not at start-up
  return registry;
}

size_t CountPackets() {
  Lock lock(Registry().Mutex);
  return Registry().Packets.Count();
}

// The length lives in the first four buffer bytes, so the header needs no finishing step before
// sending. While a message is being received it counts the bytes stored so far, not the announced
// total.
int32_t DataLength(const Packet& packet) {
  return static_cast<int32_t>(LoadLe(packet.Buffer.get(), 4));
}

void SetDataLength(Packet& packet, int32_t length) {
  StoreLe(packet.Buffer.get(), static_cast<uint32_t>(length), 4);
}

// Growth replaces the buffer, so pointers and spans taken from it earlier become invalid. Needing
// 2049 bytes with a capacity of 2048 allocates 4097.
bool GrowPacketBuffer(Packet& packet, int64_t needed) {
  if (needed <= packet.Capacity) return true;
  if (needed > kMaxCapacity) return false;
  int64_t capacity = needed + kPacketGrowthSlack;
  // Zeroed, so bytes that a seek or a reservation adds beyond the old capacity hold zeros and not
  // leftover memory.
  uint8_t* grown = new (std::nothrow) uint8_t[static_cast<size_t>(capacity)]();
  if (!grown) return false;   // the old buffer, capacity and cursor stay
  std::memcpy(grown, packet.Buffer.get(), static_cast<size_t>(packet.Capacity));
  packet.Buffer.reset(grown);
  packet.Capacity = static_cast<int32_t>(capacity);
  return true;
}

// --- Creating, finding and freeing -------------------------------------------------------------

int32_t CreatePacket(int32_t number, int32_t capacity) {
  if (number != -1 && !platform::IsObjectNumber(number)) return 0;
  if (capacity == -1) capacity = kDefaultPacketCapacity;
  if (capacity < kPacketHeaderSize) capacity = kPacketHeaderSize;
  if (capacity > kMaxCapacity) return 0;
  auto packet = std::make_unique<Packet>();
  packet->Buffer.reset(new (std::nothrow) uint8_t[static_cast<size_t>(capacity)]());
  if (!packet->Buffer) return 0;
  packet->Capacity = capacity;
  packet->Cursor = kPacketHeaderSize;
  SetDataLength(*packet, kPacketHeaderSize);

  PacketRegistry& registry = Registry();
  Lock lock(registry.Mutex);
  // The mutex is recursive, so FreePacket can take it again here. The old packet goes only after
  // the new buffer exists, so a failed buffer allocation leaves it in place.
  if (number != -1) FreePacket(number);
  Packet* record = packet.get();
  int32_t handle = registry.Packets.Add(std::move(packet));
  if (handle == 0) return 0;
  if (number == -1) {
    record->Number = handle;
  } else {
    record->Number = number;
    registry.Packets.SetNumber(number, handle);
  }
  return handle;
}

void FreePacket(int32_t packet) {
  PacketRegistry& registry = Registry();
  Lock lock(registry.Mutex);
  registry.Packets.Free(registry.Packets.HandleOf(packet));
}

// The lock covers only the lookup. The caller uses the pointer after it is released, so no other
// thread may free the packet meanwhile.
Packet* PacketFromHandle(int32_t packet) {
  PacketRegistry& registry = Registry();
  Lock lock(registry.Mutex);
  return registry.Packets.Resolve(packet);
}

// --- Writers -----------------------------------------------------------------------------------

int32_t WritePacketByte(int32_t packet, int32_t value) {
  Packet* p = PacketFromHandle(packet);
  // Keeps the low 8 bits: 300 is stored as 44, and -1 as 255, which ReadPacketByte returns as -1.
  uint8_t byte = static_cast<uint8_t>(value);
  return p && WriteAtCursor(*p, &byte, 1) ? 1 : 0;
}

int32_t WritePacketInt32(int32_t packet, int32_t value) {
  Packet* p = PacketFromHandle(packet);
  uint8_t bytes[4];
  StoreLe(bytes, static_cast<uint32_t>(value), 4);
  return p && WriteAtCursor(*p, bytes, 4) ? 4 : 0;
}

int32_t WritePacketFloat(int32_t packet, float value) {
  Packet* p = PacketFromHandle(packet);
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  uint8_t bytes[4];
  StoreLe(bytes, bits, 4);
  return p && WriteAtCursor(*p, bytes, 4) ? 4 : 0;
}

int32_t WritePacketString(int32_t packet, std::u16string_view text, int32_t format) {
  Packet* p = PacketFromHandle(packet);
  if (!p) return 0;
  size_t zero = text.find(u'\0');
  if (zero != std::u16string_view::npos) text = text.substr(0, zero);
  std::string bytes;
  if (format == kTextUtf8) {
    bytes = platform::Utf16ToUtf8(text);
    bytes.push_back('\0');
  } else if (format == kText8Bit) {
    for (char16_t unit : text) bytes.push_back(unit <= 0xFF ? static_cast<char>(unit) : '?');
    bytes.push_back('\0');
  } else if (format == kTextUtf16 || format == kTextDefault) {
    for (char16_t unit : text) {
      bytes.push_back(static_cast<char>(unit & 0xFF));
      bytes.push_back(static_cast<char>(unit >> 8));
    }
    bytes.append(2, '\0');
  } else {
    return 0;
  }
  if (!WriteAtCursor(*p, bytes.data(), static_cast<int64_t>(bytes.size()))) return 0;
  // The count includes the terminator, so even an empty text returns 1 or 2, and 0 still means
  // that nothing was written.
  return static_cast<int32_t>(bytes.size());
}

int32_t WritePacketData(int32_t packet, std::span<const uint8_t> block) {
  Packet* p = PacketFromHandle(packet);
  if (!p || block.size() > static_cast<size_t>(kMaxCapacity)) return 0;
  int64_t count = static_cast<int64_t>(block.size());
  return WriteAtCursor(*p, block.data(), count) ? static_cast<int32_t>(count) : 0;
}

// --- Readers -----------------------------------------------------------------------------------

namespace {

// The count-byte little-endian field at the cursor, advancing past it; 0 when it does not fit.
uint64_t ReadLe(int32_t packet, int32_t count) {
  Packet* p = PacketFromHandle(packet);
  if (!p) return 0;
  const uint8_t* bytes = FieldAt(*p, count);
  if (!bytes) return 0;
  uint64_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  p->Cursor += count;
  return value;
}

}  // namespace

// In these four readers the cast to the field's own width restores the sign: the byte FF becomes
// -1. A result of 0 may be a real value or a field that did not fit; only the cursor tells them
// apart.
int32_t ReadPacketByte(int32_t packet) { return static_cast<int8_t>(ReadLe(packet, 1)); }
int32_t ReadPacketInt16(int32_t packet) { return static_cast<int16_t>(ReadLe(packet, 2)); }
int32_t ReadPacketInt32(int32_t packet) { return static_cast<int32_t>(ReadLe(packet, 4)); }
int64_t ReadPacketInt64(int32_t packet) { return static_cast<int64_t>(ReadLe(packet, 8)); }

float ReadPacketFloat(int32_t packet) {
  uint32_t bits = static_cast<uint32_t>(ReadLe(packet, 4));
  float value;
  std::memcpy(&value, &bits, 4);
  return value;
}

std::u16string ReadPacketString(int32_t packet, int32_t format) {
  Packet* p = PacketFromHandle(packet);
  if (!p || p->Cursor < kPacketHeaderSize) return {};
  const uint8_t* start = p->Buffer.get() + p->Cursor;
  int32_t available = DataLength(*p) - p->Cursor;
  std::u16string text;
  if (format == kTextUtf8 || format == kText8Bit) {
    const void* zero = available > 0 ? std::memchr(start, 0, static_cast<size_t>(available)) : nullptr;
    if (!zero) return {};
    int32_t length = static_cast<int32_t>(static_cast<const uint8_t*>(zero) - start);
    if (format == kTextUtf8) {
      text = platform::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(start), static_cast<size_t>(length)));
    } else {
      text = platform::AsciiToUtf16(std::string_view(reinterpret_cast<const char*>(start), static_cast<size_t>(length)));
    }
    // Steps over the terminator too, so "Bob" moves the cursor by 4. An empty text moves it by 1,
    // which sets it apart from a missing terminator.
    p->Cursor += length + 1;
    return text;
  }
  if (format != kTextUtf16 && format != kTextDefault) return {};
  // Both bytes of a unit must lie inside the data, so an odd last byte is not read.
  for (int32_t i = 0; i + 1 < available; i += 2) {
    char16_t unit = static_cast<char16_t>(start[i] | (start[i + 1] << 8));
    if (unit == 0) {
      p->Cursor += i + 2;
      return text;
    }
    text.push_back(unit);
  }
  return {};   // no terminator inside the data
}

// --- Position and size ---------------------------------------------------------------------------

int32_t SeekPacket(int32_t packet, int32_t position, int32_t mode) {
  Packet* p = PacketFromHandle(packet);
  if (!p) return 0;
  if (position == kSeekReport && mode == 0) return p->Cursor - kPacketHeaderSize;
  // Summed in 64 bits, so a large position cannot overflow. A cursor at 20 moved by -100 gives
  // -80, is raised to 12 and returns 0.
  int64_t target = (mode == 1 ? int64_t{p->Cursor} : int64_t{kPacketHeaderSize}) + position;
  if (target < kPacketHeaderSize) target = kPacketHeaderSize;
  if (target > DataLength(*p)) {
    if (!GrowPacketBuffer(*p, target)) return p->Cursor - kPacketHeaderSize;
    // A seek past the end changes the message: on a new packet, position 5 puts cursor and data
    // length at 17, and the five skipped bytes are zero.
    SetDataLength(*p, static_cast<int32_t>(target));
  }
  p->Cursor = static_cast<int32_t>(target);
  return p->Cursor - kPacketHeaderSize;
}

int32_t PacketPayloadSize(int32_t packet) {
  Packet* p = PacketFromHandle(packet);
  return p ? DataLength(*p) - kPacketHeaderSize : 0;
}

int32_t PacketDataLength(int32_t packet) {
  Packet* p = PacketFromHandle(packet);
  return p ? DataLength(*p) : 0;
}

// The span points into the packet's own buffer, so it holds only until the packet grows, is
// finished or is freed.
std::span<const uint8_t> PacketBytes(int32_t packet) {
  Packet* p = PacketFromHandle(packet);
  if (!p) return {};
  return {p->Buffer.get(), static_cast<size_t>(DataLength(*p))};
}

int32_t ReservePacketSpace(int32_t packet, int32_t n) {
  Packet* p = PacketFromHandle(packet);
  if (!p || n < 0 || n > kMaxCapacity - p->Cursor) return 0;
  int64_t end = int64_t{p->Cursor} + n;
  if (!GrowPacketBuffer(*p, end)) return 0;
  // The cursor stays, so the next write fills the reserved bytes. Reserving 100 on a new packet
  // gives data length 112.
  if (end > DataLength(*p)) SetDataLength(*p, static_cast<int32_t>(end));
  return 1;
}

void FinishReceivedPacket(int32_t packet) {
  Packet* p = PacketFromHandle(packet);
  if (!p) return;
  int32_t length = DataLength(*p);
  if (length < p->Capacity) {
    uint8_t* exact = new (std::nothrow) uint8_t[static_cast<size_t>(length)];
    if (exact) {   // when even this fails, the larger buffer serves as well
      std::memcpy(exact, p->Buffer.get(), static_cast<size_t>(length));
      p->Buffer.reset(exact);
      p->Capacity = length;
    }
  }
  p->Cursor = kPacketHeaderSize;
}

}  // namespace net
