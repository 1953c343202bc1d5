#include "platform/tcp.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>

#include "platform/handle_table.h"
#include "platform/number_text.h"

namespace platform {
namespace {

struct Connection {
  int fd = -1;
};

// The table's own lock: workers add connections while the main thread polls. Socket calls on
// a connection are made under it too, so a close can never reuse a descriptor that another
// thread is about to read; they never wait, so holding it costs nothing.
struct TcpRegistry {
  std::mutex mutex;
  HandleTable<Connection> connections;
};

TcpRegistry& Registry() {
  static TcpRegistry registry;   // built on first use, not at start-up
  return registry;
}

using Lock = std::lock_guard<std::mutex>;

constexpr int kConnectSliceMs = 5;   // how often a waiting connect asks whether to give up

// Connects one socket to one address; the socket is non-blocking throughout. True when the
// connection stands.
bool ConnectOne(int fd, const addrinfo* address, TcpCancelled cancelled, void* context) {
  if (connect(fd, address->ai_addr, address->ai_addrlen) == 0) return true;
  if (errno != EINPROGRESS) return false;
  for (;;) {
    if (cancelled && cancelled(context)) return false;
    pollfd entry{fd, POLLOUT, 0};
    int ready = poll(&entry, 1, kConnectSliceMs);
    if (ready < 0 && errno != EINTR) return false;
    if (ready <= 0) continue;
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return false;
    return error == 0;
  }
}

}  // namespace

int32_t TcpConnect(const std::string& host, int32_t port, TcpCancelled cancelled, void* context) {
  if (port < 1 || port > 65535 || host.empty()) return 0;
  const std::string service = IntToUtf8(port);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0) return 0;
  int fd = -1;
  for (addrinfo* address = found; address; address = address->ai_next) {
    fd = socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                address->ai_protocol);
    if (fd < 0) continue;
    if (ConnectOne(fd, address, cancelled, context)) break;
    close(fd);
    fd = -1;
    if (cancelled && cancelled(context)) break;
  }
  freeaddrinfo(found);
  if (fd < 0) return 0;

  auto record = std::make_unique<Connection>();
  record->fd = fd;
  TcpRegistry& registry = Registry();
  Lock lock(registry.mutex);
  int32_t handle = registry.connections.Add(std::move(record));
  if (handle == 0) close(fd);
  return handle;
}

void TcpClose(int32_t connection) {
  TcpRegistry& registry = Registry();
  Lock lock(registry.mutex);
  std::unique_ptr<Connection> record = registry.connections.Take(connection);
  if (record) close(record->fd);
}

TcpPoll TcpPollConnection(int32_t connection) {
  TcpRegistry& registry = Registry();
  Lock lock(registry.mutex);
  Connection* record = registry.connections.Get(connection);
  if (!record) return TcpPoll::Disconnected;
  pollfd entry{record->fd, POLLIN, 0};
  int ready = poll(&entry, 1, 0);
  if (ready < 0) return errno == EINTR ? TcpPoll::Nothing : TcpPoll::Disconnected;
  if (ready == 0) return TcpPoll::Nothing;
  if (entry.revents & POLLIN) {
    // Readable also means an orderly close; data still waiting is reported first.
    char byte;
    ssize_t got = recv(record->fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (got > 0) return TcpPoll::Data;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return TcpPoll::Nothing;
    return TcpPoll::Disconnected;
  }
  return TcpPoll::Disconnected;   // POLLHUP, POLLERR or POLLNVAL without data
}

int32_t TcpSend(int32_t connection, const void* data, size_t size) {
  TcpRegistry& registry = Registry();
  Lock lock(registry.mutex);
  Connection* record = registry.connections.Get(connection);
  if (!record) return -1;
  if (size > INT32_MAX) size = INT32_MAX;
  ssize_t sent = send(record->fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
  if (sent >= 0) return static_cast<int32_t>(sent);
  return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
}

int32_t TcpReceive(int32_t connection, void* data, size_t size) {
  TcpRegistry& registry = Registry();
  Lock lock(registry.mutex);
  Connection* record = registry.connections.Get(connection);
  if (!record) return -1;
  if (size == 0) return 0;
  if (size > INT32_MAX) size = INT32_MAX;
  ssize_t got = recv(record->fd, data, size, MSG_DONTWAIT);
  if (got > 0) return static_cast<int32_t>(got);
  if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return 0;
  return -1;
}

}  // namespace platform
