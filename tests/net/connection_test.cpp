// Receiving and sending over a loopback connection whose far end writes raw bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "net/connection.h"
#include "net/packet.h"
#include "net/packet_internal.h"
#include "platform/clock.h"
#include "platform/tcp.h"
#include "tests/net/loopback_peer.h"

using namespace net;
using platform::TcpPoll;

namespace {

using Clock = std::chrono::steady_clock;

std::vector<uint8_t> Frame(uint32_t length, std::vector<uint8_t> payload) {
  std::vector<uint8_t> bytes(12 + payload.size(), 0);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(length >> (8 * i));
  std::copy(payload.begin(), payload.end(), bytes.begin() + 12);
  return bytes;
}
std::vector<uint8_t> Message(std::vector<uint8_t> payload) {
  return Frame(static_cast<uint32_t>(12 + payload.size()), payload);
}

class ConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int port = peer_.Listen();
    ASSERT_GT(port, 0);
    connection_ = platform::TcpConnect("127.0.0.1", port, nullptr, nullptr);
    ASSERT_NE(connection_, 0);
    ASSERT_TRUE(peer_.Accept());
  }
  void TearDown() override {
    CloseConnection(connection_);
    EXPECT_EQ(CountPackets(), 0u) << "a packet outlived its test";
  }

  // Waits (bounded) until the poll reports something other than Nothing.
  TcpPoll WaitForPoll() {
    auto deadline = Clock::now() + std::chrono::seconds(10);
    TcpPoll state = PollConnection(connection_);
    while (state == TcpPoll::Nothing && Clock::now() < deadline) {
      platform::SleepMs(1);
      state = PollConnection(connection_);
    }
    return state;
  }

  // Writes the bytes, waits until they can be read and makes one receive step.
  int32_t WriteAndReceive(const std::vector<uint8_t>& bytes) {
    EXPECT_TRUE(peer_.Write(bytes));
    EXPECT_EQ(WaitForPoll(), TcpPoll::Data);
    return ReceivePacket(connection_, 0);
  }

  nettest::LoopbackPeer peer_;
  int32_t connection_ = 0;
};

}  // namespace

TEST_F(ConnectionTest, OneBytePerWriteIsAssembledOverManyCalls) {
  std::vector<uint8_t> message = Message({9, 0x68, 0x69, 0, 0x2A});   // type 9, text «hi», byte 42
  for (size_t i = 0; i + 1 < message.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(WriteAndReceive({message[i]}), 0);
    EXPECT_EQ(CountPackets(), i < 11 ? 0u : 1u);   // the packet exists once the header is whole
  }
  int32_t packet = WriteAndReceive({message.back()});
  ASSERT_NE(packet, 0);
  EXPECT_EQ(PacketPayloadSize(packet), 5);
  EXPECT_EQ(ReadPacketByte(packet), 9);
  EXPECT_EQ(ReadPacketString(packet, kTextUtf8), u"hi");
  EXPECT_EQ(ReadPacketByte(packet), 42);
  EXPECT_EQ(PacketFromHandle(packet)->Capacity, 17);   // shrunk to the message
  FreePacket(packet);
}

TEST_F(ConnectionTest, TwoMessagesInOneWriteComeOnTwoCalls) {
  std::vector<uint8_t> bytes = Message({5, 0x78, 0x56, 0x34, 0x12});
  std::vector<uint8_t> empty = Message({});   // length 12: no type byte
  bytes.insert(bytes.end(), empty.begin(), empty.end());
  int32_t first = WriteAndReceive(bytes);
  ASSERT_NE(first, 0);
  EXPECT_EQ(ReadPacketByte(first), 5);
  EXPECT_EQ(ReadPacketInt32(first), 0x12345678);
  EXPECT_EQ(ReadPacketByte(first), 0);   // nothing of the second message was read
  FreePacket(first);

  int32_t second = ReceivePacket(connection_, 0);
  ASSERT_NE(second, 0);
  EXPECT_EQ(PacketPayloadSize(second), 0);
  EXPECT_EQ(ReadPacketByte(second), 0);
  FreePacket(second);
  EXPECT_EQ(PollConnection(connection_), TcpPoll::Nothing);
}

TEST_F(ConnectionTest, HeaderAloneThenSilenceReturnsAtOnce) {
  std::vector<uint8_t> message = Message({7, 1, 2, 3});
  EXPECT_EQ(WriteAndReceive(std::vector<uint8_t>(message.begin(), message.begin() + 12)), 0);
  auto start = Clock::now();
  for (int i = 0; i < 100; ++i) EXPECT_EQ(ReceivePacket(connection_, 0), 0);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));   // nothing waited for the body
  EXPECT_EQ(WriteAndReceive({message[12], message[13]}), 0);
  int32_t packet = WriteAndReceive({message[14], message[15]});
  ASSERT_NE(packet, 0);
  EXPECT_EQ(ReadPacketByte(packet), 7);
  EXPECT_EQ(ReadPacketByte(packet), 1);
  FreePacket(packet);
}

TEST_F(ConnectionTest, SmallChunksTakeMoreCalls) {
  std::vector<uint8_t> payload(5000, 0x33);
  ASSERT_TRUE(peer_.Write(Message(payload)));
  // Receive whenever data waits, until the message is complete.
  int calls = 0;
  int32_t packet = 0;
  auto deadline = Clock::now() + std::chrono::seconds(10);
  while (!packet && Clock::now() < deadline) {
    if (PollConnection(connection_) != TcpPoll::Data) {
      platform::SleepMs(1);
      continue;
    }
    ++calls;
    packet = ReceivePacket(connection_, 1);
  }
  ASSERT_NE(packet, 0);
  EXPECT_GE(calls, 3);   // at most 2048 body bytes per call
  EXPECT_EQ(PacketPayloadSize(packet), 5000);
  EXPECT_EQ(PacketBytes(packet)[12 + 4999], 0x33);
  FreePacket(packet);
}

TEST_F(ConnectionTest, ShortLengthDropsOneByteAtATime) {
  // Length 5 is too short: the first byte is dropped and every further byte completes a new
  // candidate header. The second candidate (bytes 2..13) reads 0x01000000 and breaks the stream.
  std::vector<uint8_t> bytes = {5, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  for (size_t i = 0; i + 1 < bytes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(WriteAndReceive({bytes[i]}), 0);
    EXPECT_EQ(PollConnection(connection_), TcpPoll::Nothing);
  }
  EXPECT_EQ(WriteAndReceive({bytes.back()}), 0);
  EXPECT_EQ(PollConnection(connection_), TcpPoll::Disconnected);
  EXPECT_TRUE(peer_.SeesClose());
  EXPECT_EQ(CountPackets(), 0u);
}

TEST_F(ConnectionTest, LengthAboveOneMebibyteClosesWithoutAllocating) {
  for (uint32_t length : {0x00100001u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(length);
    if (length != 0x00100001u) {   // a fresh connection for each case
      peer_.Close();
      int port = peer_.Listen();
      connection_ = platform::TcpConnect("127.0.0.1", port, nullptr, nullptr);
      ASSERT_NE(connection_, 0);
      ASSERT_TRUE(peer_.Accept());
    }
    EXPECT_EQ(WriteAndReceive(Frame(length, {1, 2, 3})), 0);
    EXPECT_EQ(CountPackets(), 0u);
    EXPECT_EQ(PollConnection(connection_), TcpPoll::Disconnected);
    EXPECT_TRUE(peer_.SeesClose());
  }
}

TEST_F(ConnectionTest, HalfMessageDiesWithItsConnection) {
  // Exactly 1 MiB is accepted: the message is assembled as it comes.
  EXPECT_EQ(WriteAndReceive(Frame(1u << 20, {4, 4})), 0);
  EXPECT_EQ(CountPackets(), 1u);
  EXPECT_EQ(PollConnection(connection_), TcpPoll::Nothing);
  CloseConnection(connection_);
  EXPECT_EQ(CountPackets(), 0u);
  EXPECT_EQ(PollConnection(connection_), TcpPoll::Disconnected);
  EXPECT_EQ(ReceivePacket(connection_, 0), 0);

  // The next connection starts with a header of its own.
  peer_.Close();
  int port = peer_.Listen();
  connection_ = platform::TcpConnect("127.0.0.1", port, nullptr, nullptr);
  ASSERT_TRUE(peer_.Accept());
  int32_t packet = WriteAndReceive(Message({8}));
  ASSERT_NE(packet, 0);
  EXPECT_EQ(PacketPayloadSize(packet), 1);
  EXPECT_EQ(ReadPacketByte(packet), 8);
  FreePacket(packet);
}

TEST_F(ConnectionTest, SendDeliversTheMessageAndFailsOnceThePeerClosed) {
  int32_t packet = CreatePacket(-1, -1);
  WritePacketByte(packet, 3);
  WritePacketString(packet, u"é", kTextUtf8);
  std::vector<uint8_t> expected(PacketBytes(packet).begin(), PacketBytes(packet).end());
  EXPECT_EQ(SendPacket(packet, connection_, 1), 16);
  EXPECT_EQ(CountPackets(), 0u);   // freed after sending
  EXPECT_EQ(peer_.Read(expected.size()), expected);

  // Once the peer has gone, sending fails (without SIGPIPE) and still frees the packet.
  peer_.Close();
  EXPECT_EQ(WaitForPoll(), TcpPoll::Disconnected);
  int32_t result = 0;
  auto deadline = Clock::now() + std::chrono::seconds(5);
  while (result >= 0 && Clock::now() < deadline) {   // the first send may still be taken
    int32_t next = CreatePacket(-1, -1);
    WritePacketByte(next, 4);
    result = SendPacket(next, connection_, 1);
  }
  EXPECT_EQ(result, -1);
  EXPECT_EQ(CountPackets(), 0u);
  int32_t kept = CreatePacket(-1, -1);
  EXPECT_EQ(SendPacket(kept, 0, 0), -1);           // no connection; kept without the flag
  EXPECT_NE(PacketFromHandle(kept), nullptr);
  FreePacket(kept);
}

TEST_F(ConnectionTest, SendToAPeerThatStopsReadingGivesUpAfterTwoSeconds) {
  nettest::LoopbackPeer slow;
  int port = slow.Listen(4096);
  int32_t connection = platform::TcpConnect("127.0.0.1", port, nullptr, nullptr);
  ASSERT_TRUE(slow.Accept());
  int32_t packet = CreatePacket(-1, -1);
  std::vector<uint8_t> block(64u << 20, 0x11);   // far more than both socket buffers hold
  ASSERT_EQ(WritePacketData(packet, block), static_cast<int32_t>(block.size()));
  auto start = Clock::now();
  EXPECT_EQ(SendPacket(packet, connection, 1), -1);
  auto took = Clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(kSendTimeoutMs));
  EXPECT_LT(took, std::chrono::seconds(10));
  EXPECT_EQ(PollConnection(connection), TcpPoll::Disconnected);   // treated as lost
  EXPECT_EQ(CountPackets(), 0u);
}
