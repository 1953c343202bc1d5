// Packets: writers byte for byte, readers at the data's end, growth, seeking and numbering.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "net/packet.h"
#include "net/packet_internal.h"

using namespace net;

namespace {

std::string Hex(std::span<const uint8_t> bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t byte : bytes) {
    if (!text.empty()) text += ' ';
    text += digits[byte >> 4];
    text += digits[byte & 15];
  }
  return text;
}

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> bytes;
  for (int value : values) bytes.push_back(static_cast<uint8_t>(value));
  return bytes;
}

// A packet whose payload is the given bytes, cursor at the payload start, as a received one.
int32_t Received(const std::vector<uint8_t>& payload) {
  int32_t packet = CreatePacket(-1, -1);
  WritePacketData(packet, payload);
  FinishReceivedPacket(packet);
  return packet;
}

class PacketTest : public ::testing::Test {
 protected:
  void TearDown() override {
    std::vector<int32_t> all;
    Registry().Packets.ForEach([&](int32_t handle, const Packet&) { all.push_back(handle); });
    for (int32_t handle : all) FreePacket(handle);
  }
};

}  // namespace

TEST_F(PacketTest, WritersByteForByte) {
  const std::string header = "00 00 00 00 00 00 00 00";   // the reserved bytes
  struct Case {
    const char* name;
    std::function<int32_t(int32_t)> write;   // returns the sum of the writers' results
    int32_t written;
    std::string bytes;                        // the whole packet
  } cases[] = {
      {"byte, int32 and text ab",
       [](int32_t p) { return WritePacketByte(p, 7) + WritePacketInt32(p, 0x01020304) + WritePacketString(p, u"ab", kTextUtf8); },
       8, "14 00 00 00 " + header + " 07 04 03 02 01 61 62 00"},
      {"byte keeps the low 8 bits", [](int32_t p) { return WritePacketByte(p, 0x1FF) + WritePacketByte(p, -2); },
       2, "0e 00 00 00 " + header + " ff fe"},
      {"negative int32", [](int32_t p) { return WritePacketInt32(p, -2); }, 4, "10 00 00 00 " + header + " fe ff ff ff"},
      {"float", [](int32_t p) { return WritePacketFloat(p, 1.5f); }, 4, "10 00 00 00 " + header + " 00 00 c0 3f"},
      {"UTF-8 é", [](int32_t p) { return WritePacketString(p, u"é", kTextUtf8); }, 3, "0f 00 00 00 " + header + " c3 a9 00"},
      {"8-bit é and Ā", [](int32_t p) { return WritePacketString(p, u"éĀ", kText8Bit); }, 3, "0f 00 00 00 " + header + " e9 3f 00"},
      {"UTF-16 é", [](int32_t p) { return WritePacketString(p, u"é", kTextUtf16); }, 4, "10 00 00 00 " + header + " e9 00 00 00"},
      {"default format is UTF-16", [](int32_t p) { return WritePacketString(p, u"A", kTextDefault); }, 4, "10 00 00 00 " + header + " 41 00 00 00"},
      {"empty text", [](int32_t p) { return WritePacketString(p, u"", kTextUtf8); }, 1, "0d 00 00 00 " + header + " 00"},
      {"text ends at a zero character", [](int32_t p) { return WritePacketString(p, std::u16string(u"a\0b", 3), kTextUtf8); },
       2, "0e 00 00 00 " + header + " 61 00"},
      {"unknown format writes nothing", [](int32_t p) { return WritePacketString(p, u"ab", 3); }, 0, "0c 00 00 00 " + header},
      {"raw data", [](int32_t p) { return WritePacketData(p, Bytes({0, 0xAB, 1})); }, 3, "0f 00 00 00 " + header + " 00 ab 01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t packet = CreatePacket(-1, -1);
    EXPECT_EQ(c.write(packet), c.written);
    EXPECT_EQ(Hex(PacketBytes(packet)), c.bytes);
    EXPECT_EQ(PacketPayloadSize(packet), PacketDataLength(packet) - 12);
    FreePacket(packet);
  }
}

TEST_F(PacketTest, ReadersDecodeAndStopAtTheEnd) {
  // FF, int16 -2, int32 -3, int64 with both words, float 1.5, «é» as UTF-8.
  int32_t packet = Received(Bytes({0xFF, 0xFE, 0xFF, 0xFD, 0xFF, 0xFF, 0xFF, 0x01, 0, 0, 0, 0x02, 0, 0, 0x80,
                                   0, 0, 0xC0, 0x3F, 0xC3, 0xA9, 0}));
  EXPECT_EQ(ReadPacketByte(packet), -1);
  EXPECT_EQ(ReadPacketInt16(packet), -2);
  EXPECT_EQ(ReadPacketInt32(packet), -3);
  EXPECT_EQ(ReadPacketInt64(packet), static_cast<int64_t>(0x8000000200000001ull));
  EXPECT_EQ(ReadPacketFloat(packet), 1.5f);
  EXPECT_EQ(ReadPacketString(packet, kTextUtf8), u"é");
  EXPECT_EQ(SeekPacket(packet, kSeekReport, 0), PacketPayloadSize(packet));
  // Past the end: every reader gives its zero and the cursor stays.
  EXPECT_EQ(ReadPacketByte(packet), 0);
  EXPECT_EQ(ReadPacketInt64(packet), 0);
  EXPECT_EQ(ReadPacketFloat(packet), 0.0f);
  EXPECT_EQ(ReadPacketString(packet, kTextUtf8), u"");
  EXPECT_EQ(SeekPacket(packet, kSeekReport, 0), PacketPayloadSize(packet));

  // An int32 with only 3 bytes left gives 0; the next byte read is the first of those.
  int32_t shorter = Received(Bytes({0x11, 0x22, 0x33}));
  EXPECT_EQ(ReadPacketInt32(shorter), 0);
  EXPECT_EQ(SeekPacket(shorter, kSeekReport, 0), 0);
  EXPECT_EQ(ReadPacketByte(shorter), 0x11);

  // Texts whose terminator is missing read as empty and leave the cursor, in every format.
  for (int32_t format : {kTextUtf8, kText8Bit, kTextUtf16}) {
    SCOPED_TRACE(format);
    int32_t open = Received(Bytes({0x61, 0x62, 0x63}));
    EXPECT_EQ(ReadPacketString(open, format), u"");
    EXPECT_EQ(SeekPacket(open, kSeekReport, 0), 0);
    EXPECT_EQ(ReadPacketByte(open), 0x61);
  }
  // The other formats read back what they wrote; malformed UTF-8 becomes U+FFFD.
  int32_t texts = Received(Bytes({0xE9, 0x00, 0xE9, 0x00, 0x00, 0x00, 0xFF, 0x61, 0x00}));
  EXPECT_EQ(ReadPacketString(texts, kText8Bit), u"é");
  EXPECT_EQ(ReadPacketString(texts, kTextUtf16), u"é");
  EXPECT_EQ(ReadPacketString(texts, kTextUtf8), u"\uFFFDa");
}

TEST_F(PacketTest, EmptyPayloadHasNoTypeByte) {
  int32_t packet = Received({});
  EXPECT_EQ(PacketPayloadSize(packet), 0);
  EXPECT_EQ(ReadPacketByte(packet), 0);
  EXPECT_EQ(SeekPacket(packet, kSeekReport, 0), 0);
}

TEST_F(PacketTest, GrowthAndFinishing) {
  int32_t packet = CreatePacket(-1, -1);
  Packet* record = PacketFromHandle(packet);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->Capacity, 2048);
  std::vector<uint8_t> block(3000, 0x5A);
  EXPECT_EQ(WritePacketData(packet, block), 3000);
  EXPECT_EQ(record->Capacity, 12 + 3000 + 2048);   // grown once, with the slack
  EXPECT_EQ(PacketDataLength(packet), 3012);
  EXPECT_EQ(PacketBytes(packet)[3011], 0x5A);

  // Writing after a backward seek overwrites without shortening the message.
  SeekPacket(packet, 0, 0);
  EXPECT_EQ(WritePacketInt32(packet, 0), 4);
  EXPECT_EQ(PacketDataLength(packet), 3012);
  EXPECT_EQ(Hex(PacketBytes(packet).subspan(12, 5)), "00 00 00 00 5a");

  FinishReceivedPacket(packet);
  EXPECT_EQ(record->Capacity, 3012);
  EXPECT_EQ(SeekPacket(packet, kSeekReport, 0), 0);

  // Bytes taken from the packet's own buffer stay readable while the buffer grows under them.
  int32_t self = CreatePacket(-1, 16);
  WritePacketInt32(self, 0x04030201);   // the buffer is full
  EXPECT_EQ(WritePacketData(self, PacketBytes(self)), 16);
  EXPECT_EQ(Hex(PacketBytes(self).subspan(12)), "01 02 03 04 10 00 00 00 00 00 00 00 00 00 00 00 01 02 03 04");
}

TEST_F(PacketTest, SeekingAndReserving) {
  int32_t packet = Received(Bytes({1, 2, 3, 4}));
  EXPECT_EQ(SeekPacket(packet, 2, 0), 2);
  EXPECT_EQ(SeekPacket(packet, kSeekReport, 0), 2);       // reports without moving
  EXPECT_EQ(SeekPacket(packet, 1, 1), 3);                 // relative
  EXPECT_EQ(SeekPacket(packet, -10, 1), 0);               // not before the payload start
  EXPECT_EQ(SeekPacket(packet, -5, 0), 0);
  EXPECT_EQ(ReadPacketByte(packet), 1);
  // Past the data end the data grows with zero bytes, and the buffer with it.
  EXPECT_EQ(SeekPacket(packet, 5000, 0), 5000);
  EXPECT_EQ(PacketPayloadSize(packet), 5000);
  EXPECT_GE(PacketFromHandle(packet)->Capacity, 5012);
  EXPECT_EQ(PacketBytes(packet)[12 + 4999], 0);

  int32_t fresh = CreatePacket(-1, 16);
  EXPECT_EQ(ReservePacketSpace(fresh, 10), 1);
  EXPECT_EQ(PacketPayloadSize(fresh), 10);                // the data length is raised
  EXPECT_EQ(PacketFromHandle(fresh)->Capacity, 12 + 10 + 2048);
  EXPECT_EQ(ReservePacketSpace(fresh, -1), 0);
  EXPECT_EQ(ReservePacketSpace(fresh, INT32_MAX), 0);      // cannot grow: nothing changes
  EXPECT_EQ(PacketPayloadSize(fresh), 10);
  EXPECT_EQ(SeekPacket(fresh, INT32_MAX, 0), 0);           // cursor stays where it was
}

TEST_F(PacketTest, NumbersAndHandles) {
  EXPECT_EQ(CreatePacket(70000, -1), 0);
  EXPECT_EQ(CreatePacket(-2, -1), 0);
  EXPECT_EQ(CountPackets(), 0u);

  int32_t first = CreatePacket(3, -1);
  WritePacketByte(3, 9);                                   // by number
  int32_t second = CreatePacket(3, -1);                    // frees the first
  EXPECT_EQ(PacketFromHandle(first), nullptr);
  EXPECT_EQ(PacketFromHandle(3), PacketFromHandle(second));
  EXPECT_EQ(PacketFromHandle(3)->Number, 3);
  EXPECT_EQ(PacketPayloadSize(3), 0);
  EXPECT_EQ(CountPackets(), 1u);

  int32_t anonymous = CreatePacket(-1, -1);
  EXPECT_GE(anonymous, 65536);
  EXPECT_EQ(PacketFromHandle(anonymous)->Number, anonymous);
  FreePacket(anonymous);
  EXPECT_EQ(PacketFromHandle(anonymous), nullptr);
  // A stale or made-up handle does nothing.
  EXPECT_EQ(WritePacketByte(anonymous, 1), 0);
  EXPECT_EQ(ReadPacketInt32(anonymous + 1), 0);
  FreePacket(anonymous);
  FreePacket(3);
  EXPECT_EQ(PacketFromHandle(3), nullptr);
  EXPECT_EQ(CountPackets(), 0u);
}
