#include "net/connection.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

#include "net/packet.h"
#include "net/packet_internal.h"
#include "platform/clock.h"

namespace net {
namespace {

using Lock = std::lock_guard<platform::RecursiveMutex>;

uint32_t HeaderLength(const uint8_t* header) {
  return static_cast<uint32_t>(header[0]) | static_cast<uint32_t>(header[1]) << 8 |
         static_cast<uint32_t>(header[2]) << 16 | static_cast<uint32_t>(header[3]) << 24;
}

// Header phase: one receive of what the header still lacks. Returns false when the stream
// proved broken (the caller closes the connection).
bool ReceiveHeader(int32_t connection, PartialReceive& state) {
  int32_t got = platform::TcpReceive(connection, state.Header + state.HeaderCount,
                                     static_cast<size_t>(kPacketHeaderSize - state.HeaderCount));
  if (got <= 0) return true;   // nothing yet, or closed: the poll reports a loss
  state.HeaderCount += got;
  if (state.HeaderCount < kPacketHeaderSize) return true;
  uint32_t length = HeaderLength(state.Header);
  if (length < static_cast<uint32_t>(kPacketHeaderSize)) {
    // Try the next byte received as the last byte of a header that starts one byte later.
    std::memmove(state.Header, state.Header + 1, kPacketHeaderSize - 1);
    state.HeaderCount = kPacketHeaderSize - 1;
    return true;
  }
  if (length > kMaxMessageLength) return false;
  state.Packet = CreatePacket(-1, -1);
  state.TotalLength = length;
  return state.Packet != 0;
}

// Body phase: one receive of at most a chunk of what the message still lacks, straight into
// the packet, never past the message's end. False when the buffer cannot grow: the bytes
// would be lost and with them the message boundary.
bool ReceiveBody(int32_t connection, PartialReceive& state, int32_t smallChunks) {
  Packet* packet = PacketFromHandle(state.Packet);
  if (!packet) return false;
  int32_t have = DataLength(*packet);
  int64_t remaining = int64_t{state.TotalLength} - have;
  int32_t chunk = static_cast<int32_t>(
      std::min<int64_t>(remaining, smallChunks ? kSmallReceiveChunk : kReceiveChunk));
  if (chunk < 1) return true;
  if (!GrowPacketBuffer(*packet, int64_t{have} + chunk)) return false;
  int32_t got = platform::TcpReceive(connection, packet->Buffer.get() + have, static_cast<size_t>(chunk));
  if (got > 0) {
    SetDataLength(*packet, have + got);
    packet->Cursor = have + got;
  }
  return true;
}

}  // namespace

int32_t ReceivePacket(int32_t connection, int32_t smallChunks) {
  PacketRegistry& registry = Registry();
  Lock lock(registry.Mutex);
  PartialReceive& state = registry.Partial[connection];
  if (state.Packet == 0 && !ReceiveHeader(connection, state)) {
    CloseConnection(connection);
    return 0;
  }
  if (state.Packet != 0) {
    if (!ReceiveBody(connection, state, smallChunks)) {
      CloseConnection(connection);
      return 0;
    }
    if (static_cast<uint32_t>(PacketDataLength(state.Packet)) == state.TotalLength) {
      int32_t packet = state.Packet;
      registry.Partial.erase(connection);
      FinishReceivedPacket(packet);
      return packet;
    }
    return 0;
  }
  if (state.HeaderCount == 0) registry.Partial.erase(connection);   // nothing of a message yet
  return 0;
}

int32_t SendPacket(int32_t packet, int32_t connection, int32_t freeAfter) {
  PacketRegistry& registry = Registry();
  Lock lock(registry.Mutex);
  Packet* record = PacketFromHandle(packet);
  if (!record) return -1;
  const uint8_t* bytes = record->Buffer.get();
  int32_t length = DataLength(*record);
  int32_t sent = 0;
  // Real time, whatever clock the program runs on.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSendTimeoutMs);
  while (sent < length) {
    int32_t now = platform::TcpSend(connection, bytes + sent, static_cast<size_t>(length - sent));
    if (now < 0) break;
    sent += now;
    if (sent == length) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      CloseConnection(connection);   // the peer stopped reading: treated as lost
      break;
    }
    platform::SleepMs(1);
  }
  if (freeAfter) FreePacket(packet);
  return sent == length ? length : -1;
}

platform::TcpPoll PollConnection(int32_t connection) { return platform::TcpPollConnection(connection); }

void CloseConnection(int32_t connection) {
  if (connection == 0) return;
  PacketRegistry& registry = Registry();
  Lock lock(registry.Mutex);
  auto found = registry.Partial.find(connection);
  if (found != registry.Partial.end()) {
    if (found->second.Packet != 0) FreePacket(found->second.Packet);
    registry.Partial.erase(found);
  }
  platform::TcpClose(connection);
}

}  // namespace net
