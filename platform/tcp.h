// TCP client: connect to a host and port, poll, send, receive, close.
//
// A connection is a handle (65536 or more, see handle_table.h); a stale or made-up handle finds
// nothing, so every operation on it fails or reports a disconnect and never touches another
// socket. Sockets are non-blocking after the connect: polling, sending and receiving never wait,
// and sending never raises SIGPIPE. Only the connect waits, and only the caller's thread (the
// account workers), never the main thread. All procedures may be called from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Asked every few milliseconds while a connect waits; true gives the connect up.
using TcpCancelled = bool (*)(void* context);

enum class TcpPoll {
  Nothing,        // connected, no data waiting
  Data,           // at least one byte can be received
  Disconnected,   // the peer closed or reset, or the handle names no connection
};

// --- Opening and closing -----------------------------------------------------------------------
// Resolves host (name or address, UTF-8) and connects to each address in turn until one
// accepts. Waits as long as the system's own connect does, but asks cancelled (when not null)
// every few milliseconds and gives up when it answers true. Returns the handle, or 0.
int32_t TcpConnect(const std::string& host, int32_t port, TcpCancelled cancelled, void* context);
void TcpClose(int32_t connection);             // closes the socket; the handle dies (0: nothing)

// --- Without waiting ---------------------------------------------------------------------------
TcpPoll TcpPollConnection(int32_t connection);
// Bytes sent (0 when the send buffer is full), or -1 when the connection is broken or unknown.
int32_t TcpSend(int32_t connection, const void* data, size_t size);
// Bytes received (0 when none are waiting), or -1 when the peer closed, on an error, or for an
// unknown handle.
int32_t TcpReceive(int32_t connection, void* data, size_t size);

}  // namespace platform
