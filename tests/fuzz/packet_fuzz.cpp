// Packets and the receive assembling under arbitrary bytes.
//
// Readers and writers: the input is the payload of a received packet, and its bytes read from
// the end choose a run of reads, writes and seeks; a plain model of the payload and the cursor
// says what every step must give. Receiving: the input after its first byte is what a server
// sends over a loopback connection, in pieces whose size the first byte picks; the messages
// the client assembles must be exactly those a whole-stream reading of the framing finds, the
// client closes exactly when a header announces more than the largest message, and nothing of
// the connection outlives its close.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "net/connection.h"
#include "net/packet.h"
#include "net/packet_internal.h"
#include "platform/tcp.h"
#include "platform/utf.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Check(bool condition) {
  if (!condition) abort();
}

uint64_t Le(const uint8_t* bytes, int count) {
  uint64_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

// --- Readers, writers and seeking ------------------------------------------------------------

struct Model {
  Bytes payload;
  size_t cursor = 0;

  bool Fits(size_t count) const { return payload.size() - cursor >= count; }
  void Write(const Bytes& bytes) {
    if (payload.size() < cursor + bytes.size()) payload.resize(cursor + bytes.size(), 0);
    std::memcpy(payload.data() + cursor, bytes.data(), bytes.size());
    cursor += bytes.size();
  }
  void SeekTo(int64_t target) {
    if (target < 0) target = 0;
    if (payload.size() < static_cast<size_t>(target)) payload.resize(static_cast<size_t>(target), 0);
    cursor = static_cast<size_t>(target);
  }
};

void CheckFixed(Model& model, int count, uint64_t got, uint64_t mask) {
  if (model.Fits(static_cast<size_t>(count))) {
    Check((got & mask) == Le(model.payload.data() + model.cursor, count));
    model.cursor += static_cast<size_t>(count);
  } else {
    Check(got == 0);
  }
}

// A text with a one-byte terminator: read up to the first zero after the cursor, if any.
void CheckNarrowText(Model& model, const std::u16string& got, bool utf8) {
  const uint8_t* start = model.payload.data() + model.cursor;
  const void* zero = model.payload.size() > model.cursor
                         ? std::memchr(start, 0, model.payload.size() - model.cursor) : nullptr;
  if (!zero) {
    Check(got.empty());
    return;
  }
  size_t length = static_cast<size_t>(static_cast<const uint8_t*>(zero) - start);
  if (utf8) {
    Check(got == platform::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(start), length)));
  } else {
    Check(got.size() == length);
    for (size_t i = 0; i < length; ++i) Check(got[i] == start[i]);
  }
  model.cursor += length + 1;
}

void CheckWideText(Model& model, const std::u16string& got) {
  for (size_t i = model.cursor; i + 1 < model.payload.size(); i += 2) {
    char16_t unit = static_cast<char16_t>(model.payload[i] | (model.payload[i + 1] << 8));
    if (unit == 0) {
      Check(got.size() == (i - model.cursor) / 2);
      for (size_t k = 0; k < got.size(); ++k)
        Check(got[k] == static_cast<char16_t>(model.payload[model.cursor + 2 * k] |
                                              (model.payload[model.cursor + 2 * k + 1] << 8)));
      model.cursor = i + 2;
      return;
    }
  }
  Check(got.empty());
}

struct TextCase {
  const char16_t* text;
  Bytes utf8;
};
const TextCase kTexts[] = {
    {u"", {0}},
    {u"a", {0x61, 0}},
    {u"\u00E9", {0xC3, 0xA9, 0}},
    {u"\U0001F600", {0xF0, 0x9F, 0x98, 0x80, 0}},
};

void FuzzReaders(const uint8_t* data, size_t size) {
  int32_t packet = net::CreatePacket(-1, -1);
  Check(packet != 0);
  Check(net::WritePacketData(packet, {data, size}) == static_cast<int32_t>(size));
  net::FinishReceivedPacket(packet);
  Model model;
  model.payload.assign(data, data + size);

  // The program: the input's bytes from the end, an operation and, where it takes one, its
  // argument.
  size_t next = size;
  auto take = [&]() -> uint8_t { return next > 0 ? data[--next] : 0; };
  for (int step = 0; step < 64 && next > 0; ++step) {
    switch (take() % 13) {
      case 0: CheckFixed(model, 1, static_cast<uint64_t>(net::ReadPacketByte(packet)), 0xFF); break;
      case 1: CheckFixed(model, 2, static_cast<uint64_t>(net::ReadPacketInt16(packet)), 0xFFFF); break;
      case 2: CheckFixed(model, 4, static_cast<uint64_t>(net::ReadPacketInt32(packet)), 0xFFFFFFFF); break;
      case 3: CheckFixed(model, 8, static_cast<uint64_t>(net::ReadPacketInt64(packet)), ~uint64_t{0}); break;
      case 4: {
        float value = net::ReadPacketFloat(packet);
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        CheckFixed(model, 4, bits, 0xFFFFFFFF);
        break;
      }
      case 5: CheckNarrowText(model, net::ReadPacketString(packet, net::kTextUtf8), true); break;
      case 6: CheckNarrowText(model, net::ReadPacketString(packet, net::kText8Bit), false); break;
      case 7: CheckWideText(model, net::ReadPacketString(packet, net::kTextUtf16)); break;
      case 8: {   // absolute, from a little before the start to a little past the end
        int32_t position = static_cast<int32_t>(take()) - 16;
        model.SeekTo(position);
        Check(net::SeekPacket(packet, position, 0) == static_cast<int32_t>(model.cursor));
        break;
      }
      case 9: {
        int32_t by = static_cast<int8_t>(take());
        model.SeekTo(static_cast<int64_t>(model.cursor) + by);
        Check(net::SeekPacket(packet, by, 1) == static_cast<int32_t>(model.cursor));
        break;
      }
      case 10: {
        uint8_t value = take();
        Check(net::WritePacketByte(packet, value | 0x1200) == 1);   // only the low 8 bits go out
        model.Write({value});
        break;
      }
      case 11: {
        Bytes bytes = {take(), take(), take(), take()};
        Check(net::WritePacketInt32(packet, static_cast<int32_t>(Le(bytes.data(), 4))) == 4);
        model.Write(bytes);
        break;
      }
      default: {
        const TextCase& text = kTexts[take() % 4];
        Check(net::WritePacketString(packet, text.text, net::kTextUtf8) == static_cast<int32_t>(text.utf8.size()));
        model.Write(text.utf8);
        break;
      }
    }
    Check(net::SeekPacket(packet, net::kSeekReport, 0) == static_cast<int32_t>(model.cursor));
    Check(net::PacketPayloadSize(packet) == static_cast<int32_t>(model.payload.size()));
  }
  std::span<const uint8_t> bytes = net::PacketBytes(packet);
  Check(bytes.size() == net::kPacketHeaderSize + model.payload.size());
  Check(Le(bytes.data(), 4) == bytes.size());
  Check(Bytes(bytes.begin() + net::kPacketHeaderSize, bytes.end()) == model.payload);
  net::FreePacket(packet);
}

// --- Receiving -----------------------------------------------------------------------------

// The framing read over the whole stream at once: every complete message's payload, and
// whether a header broke the stream or a message was left half received. A header below 12
// drops its first byte.
struct Framing {
  std::vector<Bytes> messages;
  bool broken = false;
  bool pending = false;
};

Framing ReadFraming(const uint8_t* stream, size_t size) {
  Framing framing;
  uint8_t header[12];
  int count = 0;
  size_t at = 0;
  for (;;) {
    while (count < 12 && at < size) header[count++] = stream[at++];
    if (count < 12) break;
    uint64_t length = Le(header, 4);
    if (length < 12) {
      std::memmove(header, header + 1, 11);
      count = 11;
      continue;
    }
    if (length > net::kMaxMessageLength) {
      framing.broken = true;
      break;
    }
    if (size - at < length - 12) {
      framing.pending = true;
      break;
    }
    framing.messages.emplace_back(stream + at, stream + at + (length - 12));
    at += length - 12;
    count = 0;
  }
  return framing;
}

// One listener for the whole run, on a port the system picks.
int ListenerPort(int* listenerOut) {
  static int listener = -1;
  static int port = 0;
  if (listener < 0) {
    listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    Check(bind(listener, reinterpret_cast<sockaddr*>(&address), length) == 0);
    Check(listen(listener, 16) == 0);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
  }
  *listenerOut = listener;
  return port;
}

struct Receiver {
  int32_t connection = 0;
  int32_t smallChunks = 0;
  std::vector<Bytes> messages;

  bool Alive() {
    uint8_t none = 0;
    return platform::TcpSend(connection, &none, 0) == 0;
  }
  // What the frame loop does while data waits; the state the poll ended with.
  platform::TcpPoll Drain() {
    for (;;) {
      platform::TcpPoll state = net::PollConnection(connection);
      if (state != platform::TcpPoll::Data) return state;
      int32_t packet = net::ReceivePacket(connection, smallChunks);
      if (packet == 0) continue;
      Check(net::SeekPacket(packet, net::kSeekReport, 0) == 0);
      Check(net::PacketFromHandle(packet)->Capacity == net::PacketDataLength(packet));
      std::span<const uint8_t> bytes = net::PacketBytes(packet);
      messages.emplace_back(bytes.begin() + net::kPacketHeaderSize, bytes.end());
      net::FreePacket(packet);
    }
  }
};

void FuzzReceiving(const uint8_t* data, size_t size) {
  if (size == 0) return;
  static const size_t kPieces[] = {1, 2, 3, 7, 12, 13, 100, 70000};
  const size_t piece = kPieces[(data[0] >> 1) % 8];
  const uint8_t* stream = data + 1;
  const size_t length = size - 1;
  const Framing framing = ReadFraming(stream, length);

  int listener = -1;
  int port = ListenerPort(&listener);
  Receiver receiver;
  receiver.smallChunks = data[0] & 1;
  receiver.connection = platform::TcpConnect("127.0.0.1", port, nullptr, nullptr);
  Check(receiver.connection != 0);
  int peer = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  Check(peer >= 0);

  // The server writes piece by piece; the client takes what has come after each.
  size_t sent = 0;
  bool open = true;
  while (open && sent < length) {
    size_t want = std::min(piece, length - sent);
    ssize_t now = send(peer, stream + sent, want, MSG_NOSIGNAL);
    if (now > 0) sent += static_cast<size_t>(now);
    else if (now < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) break;
    receiver.Drain();
    open = receiver.Alive();
  }
  // Then it stops writing; the client reads to the end of the stream or until it closes.
  shutdown(peer, SHUT_WR);
  for (int idle = 0; open && idle < 20000; ++idle) {
    if (receiver.Drain() == platform::TcpPoll::Disconnected) break;
    usleep(50);
  }
  open = receiver.Alive();

  Check(receiver.messages == framing.messages);
  Check(open == !framing.broken);
  Check(net::CountPackets() == (framing.pending ? 1u : 0u));   // the half-received message

  // A reset instead of an orderly close, so no end of the connection waits in TIME_WAIT and
  // millions of runs do not use up the loopback ports.
  linger reset{1, 0};
  setsockopt(peer, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  close(peer);
  net::CloseConnection(receiver.connection);
  std::lock_guard<platform::RecursiveMutex> lock(net::Registry().Mutex);
  Check(net::Registry().Partial.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzReaders(data, size);
  FuzzReceiving(data, size);
  Check(net::CountPackets() == 0);
  return 0;
}
