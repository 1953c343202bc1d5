// Packets: one message of the game server protocol, built field by field before it is sent or
// read field by field after it was received.
//
// Wire format of one message (all integers little-endian):
//
//   offset  size              field
//   0       4                 total length: int32, the 12 header bytes plus the payload (>= 12)
//   4       8                 reserved: written as zero, ignored on receipt
//   12      1                 message type (numbered separately for each direction)
//   13      total length - 13 the fields, one after the other, no padding, tags or alignment
//
// Field encodings: byte = low 8 bits of an integer, read back as signed -128..127; int16, int32,
// int64 signed little-endian (int64 low word first); float = IEEE single, little-endian; text =
// its bytes in one of the text formats below and the format's terminator. Every text on the
// wire uses kTextUtf8.
//
// A packet's buffer holds the header and the payload; the header's length field is the
// packet's data length: writing past it raises it, reading never passes it. A read that does
// not fit before the data end gives 0, 0.0 or an empty text and leaves the cursor.
//
// Packets are addressed by number (0..65535) or by handle (65536 or more). Creating and freeing
// take the registry mutex, which also serialises receiving and sending (net/connection.h); the
// writers and readers take no lock, since one packet is used by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace net {

constexpr int32_t kPacketHeaderSize = 12;        // the payload starts here
constexpr int32_t kDefaultPacketCapacity = 2048;
constexpr int32_t kPacketGrowthSlack = 2048;     // extra bytes allocated whenever a buffer grows

// Text formats of WritePacketString and ReadPacketString.
constexpr int32_t kTextUtf8 = 2;        // UTF-8, one zero byte
constexpr int32_t kText8Bit = 24;       // one byte per character (above U+00FF written as '?'), one zero byte
constexpr int32_t kTextUtf16 = 25;      // UTF-16 little-endian, two zero bytes
constexpr int32_t kTextDefault = -1;    // the same as kTextUtf16

struct Packet {
  int32_t Number = 0;          // the number it was created under (0..65535), else its own handle
  std::unique_ptr<uint8_t[]> Buffer;    // header and payload
  int32_t Capacity = 0;                 // bytes allocated for Buffer
  int32_t Cursor = kPacketHeaderSize;   // offset of the next field written or read
};

// --- Creating, finding and freeing -------------------------------------------------------------
// number -1: a packet addressed by its handle alone; 0..65535: the packet of that number (one
// already there is freed first); anything else creates nothing. capacity -1 means
// kDefaultPacketCapacity. The new packet has data length 12 and its cursor at the payload start.
// Returns the handle, or 0.
int32_t CreatePacket(int32_t number, int32_t capacity);
void FreePacket(int32_t packet);
Packet* PacketFromHandle(int32_t packet);        // number or handle -> the packet, or null

// --- Writers: at the cursor, which advances; they return the bytes written, or 0 when the
// --- buffer cannot grow (nothing is written then) ----------------------------------------------
int32_t WritePacketByte(int32_t packet, int32_t value);      // low 8 bits; 1
int32_t WritePacketInt32(int32_t packet, int32_t value);     // 4
int32_t WritePacketFloat(int32_t packet, float value);       // 4
// The text up to its first zero character (a zero would end the field early on the wire) and
// the format's terminator; another format writes nothing.
int32_t WritePacketString(int32_t packet, std::u16string_view text, int32_t format);
int32_t WritePacketData(int32_t packet, std::span<const uint8_t> block);   // the bytes unchanged

// --- Readers: at the cursor; a field that does not fit leaves it --------------------------------
int32_t ReadPacketByte(int32_t packet);          // signed byte
int32_t ReadPacketInt16(int32_t packet);
int32_t ReadPacketInt32(int32_t packet);
int64_t ReadPacketInt64(int32_t packet);
float ReadPacketFloat(int32_t packet);
// Up to the terminator, which must lie inside the data; else empty and the cursor stays.
// Malformed UTF-8 reads as U+FFFD.
std::u16string ReadPacketString(int32_t packet, int32_t format);

// --- Position and size ---------------------------------------------------------------------------
constexpr int32_t kSeekReport = -65535;          // SeekPacket(p, kSeekReport, 0) only reports
// Returns the cursor counted from the payload start. mode 1 moves by position, any other mode
// sets the cursor to the payload start plus position; a cursor before the payload start goes
// to the payload start; past the data end the data (and the buffer) is extended to the cursor,
// and when the buffer cannot grow the cursor stays.
int32_t SeekPacket(int32_t packet, int32_t position, int32_t mode);
int32_t PacketPayloadSize(int32_t packet);       // data length - 12 (0 for no packet)
int32_t PacketDataLength(int32_t packet);        // header and payload bytes (0 for no packet)
std::span<const uint8_t> PacketBytes(int32_t packet);   // the data: header and payload
// Room for n bytes at the cursor: the buffer grows to cursor + n + kPacketGrowthSlack when
// too small, and the data length becomes at least cursor + n. 1, or 0 when it cannot grow.
int32_t ReservePacketSpace(int32_t packet, int32_t n);
// After the last byte of a received message: the buffer shrinks to the data length and the
// cursor goes to the payload start, where the message type is.
void FinishReceivedPacket(int32_t packet);

}  // namespace net
