// The game server connection: receiving framed messages without blocking, sending them, and the
// connection's life (polling, closing).
//
// The connection handle lives in ClientState.ServerConnection (app/settings.h; 0 = none). The
// frame loop, while a connection exists and no task is pending:
//   switch (PollConnection(connection))
//     Disconnected: CloseConnection(connection), report the loss, ServerConnection := 0
//     Data:         packet := ReceivePacket(connection, 0); when not 0: dispatch, FreePacket
//
// Receiving and sending run entirely under the packet registry's mutex (net/packet.h), so the
// main thread and the account workers never interleave on the connection.
#pragma once

#include <cstdint>

#include "platform/tcp.h"

namespace net {

constexpr uint32_t kMaxMessageLength = 1u << 20;   // a longer header is a broken stream
constexpr int32_t kReceiveChunk = 65536;           // bytes asked for per call at most
constexpr int32_t kSmallReceiveChunk = 2048;       // the same with small chunks
constexpr int32_t kSendTimeoutMs = 2000;           // a send still unfinished then loses the connection

// --- Receiving and sending ---------------------------------------------------------------------
// One step of assembling the connection's next message, never waiting: at most one receive for
// the header and one for the body. Returns the complete message (cursor at its type byte; the
// caller frees it) or 0. A header whose length is below 12 drops its first byte, so the next
// byte received completes a new candidate header; one whose length (read unsigned) is above
// kMaxMessageLength closes the connection, as does a message whose buffer cannot grow.
int32_t ReceivePacket(int32_t connection, int32_t smallChunks);
// Sends the packet's header and payload. After a partial send it pauses 1 ms and sends the
// rest; a send still unfinished after kSendTimeoutMs closes the connection. Returns the bytes
// sent or -1. With freeAfter 1 the packet is freed either way.
int32_t SendPacket(int32_t packet, int32_t connection, int32_t freeAfter);

// --- Connection state ----------------------------------------------------------------------------
platform::TcpPoll PollConnection(int32_t connection);   // without waiting
// Closes the connection and drops its half-received message, so nothing of it survives into a
// later connection. 0: nothing.
void CloseConnection(int32_t connection);

}  // namespace net
