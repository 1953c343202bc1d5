// The far end of a loopback connection for transport tests: listens on 127.0.0.1, accepts one
// client and writes or reads raw bytes. It knows nothing of the protocol; the bytes come from
// the tests' own tables. Every wait is bounded.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace nettest {

class LoopbackPeer {
 public:
  LoopbackPeer() = default;
  LoopbackPeer(const LoopbackPeer&) = delete;
  LoopbackPeer& operator=(const LoopbackPeer&) = delete;
  ~LoopbackPeer() {
    Close();
    if (listener_ >= 0) close(listener_);
  }

  // Listens on a port the system picks; receiveBuffer > 0 makes the accepted socket's receive
  // buffer that small (a peer that reads nothing then fills up quickly). Returns the port.
  int Listen(int receiveBuffer = 0) {
    if (listener_ >= 0) close(listener_);
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (receiveBuffer > 0)
      setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0) return 0;
    if (listen(listener_, 4) != 0) return 0;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
  }

  bool Accept() {
    pollfd entry{listener_, POLLIN, 0};
    if (poll(&entry, 1, kWaitMs) != 1) return false;
    peer_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    return peer_ >= 0;
  }

  bool Write(const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t sent = send(peer_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (sent <= 0) return false;
      done += static_cast<size_t>(sent);
    }
    return true;
  }

  // Reads exactly count bytes; fewer when the client closes or the bound runs out.
  std::vector<uint8_t> Read(size_t count) {
    std::vector<uint8_t> bytes;
    while (bytes.size() < count) {
      pollfd entry{peer_, POLLIN, 0};
      if (poll(&entry, 1, kWaitMs) != 1) break;
      uint8_t chunk[4096];
      size_t want = std::min(sizeof chunk, count - bytes.size());
      ssize_t got = recv(peer_, chunk, want, 0);
      if (got <= 0) break;
      bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return bytes;
  }

  // True once the client has closed its end (end of stream within the bound).
  bool SeesClose() {
    for (;;) {
      pollfd entry{peer_, POLLIN, 0};
      if (poll(&entry, 1, kWaitMs) != 1) return false;
      uint8_t chunk[4096];
      ssize_t got = recv(peer_, chunk, sizeof chunk, 0);
      if (got <= 0) return true;
    }
  }

  void Close() {
    if (peer_ >= 0) close(peer_);
    peer_ = -1;
  }

 private:
  static constexpr int kWaitMs = 10000;
  int listener_ = -1;
  int peer_ = -1;
};

}  // namespace nettest
