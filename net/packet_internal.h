// The packet layer's registry, shared by the packets and the connection code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

#include "net/packet.h"
#include "platform/handle_table.h"
#include "platform/threads.h"

namespace net {

// A message of one connection in progress.
struct PartialReceive {
  int32_t Packet = 0;               // handle of the packet being filled, 0 while in the header
  uint32_t TotalLength = 0;         // the header's length field once the header is complete
  uint8_t Header[kPacketHeaderSize] = {};
  int32_t HeaderCount = 0;          // header bytes received, 0..12
};

struct PacketRegistry {
  platform::RecursiveMutex Mutex;   // creating, freeing, receiving and sending
  platform::HandleTable<Packet> Packets;   // owns the packets; numbers name handles
  std::map<int32_t, PartialReceive> Partial;   // by connection handle
};

PacketRegistry& Registry();         // built on first use
size_t CountPackets();              // live packets, for tests

// Makes the buffer hold at least needed bytes (growth rule of ReservePacketSpace); the data
// length is not changed. False when it cannot grow.
bool GrowPacketBuffer(Packet& packet, int64_t needed);
int32_t DataLength(const Packet& packet);
void SetDataLength(Packet& packet, int32_t length);

}  // namespace net
