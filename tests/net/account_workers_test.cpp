// The login and registration workers against the scripted test server.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/settings.h"
#include "app/tasks.h"
#include "net/account_workers.h"
#include "net/connection.h"
#include "net/packet.h"
#include "net/packet_internal.h"
#include "platform/clock.h"
#include "platform/digest.h"
#include "platform/utf.h"
#include "tests/net/server_process.h"

using namespace net;
using Clock = std::chrono::steady_clock;

namespace {

// Upper limit for each polling loop here; when it runs out, the loop ends and a later check
// reports the failure instead of the test hanging.
constexpr auto kBound = std::chrono::seconds(10);

// The digest as the main thread queues it.
std::u16string Digest(std::u16string_view password) {
  // Hex digits are plain ASCII, so widening them is lossless; SendTaskString takes 16-bit text.
  return platform::AsciiToUtf16(platform::Md5Hex(password));
}

// Sockets to 127.0.0.1:port that are still waiting for the connect's answer (SYN_SENT).
int ConnectsWaitingOn(int port) {
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);   // column titles
  int count = 0;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    fields >> slot >> local >> remote >> state;
    if (state == "02" && remote.size() > 9 && std::stoi(remote.substr(9), nullptr, 16) == port) ++count;
  }
  return count;
}

class AccountWorkersTest : public ::testing::Test {
 protected:
  void SetUp() override { app::ResetClientState(); }

  void TearDown() override {
    app::FreeTask(-1);
    for (int32_t handle : handles_) {   // every worker thread has ended and is removed
      // No frame loop runs in a test, so RunDueTasks is called here until the handle no longer
      // reports a stop request.
      auto deadline = Clock::now() + kBound;
      while (app::TaskStopRequested(handle) && Clock::now() < deadline) {
        app::RunDueTasks();
        platform::SleepMs(1);
      }
      EXPECT_EQ(app::TaskStopRequested(handle), 0) << "a worker did not end";
    }
    // Done only after the wait for the workers, since a running one could still store a
    // connection. exchange takes the handle and clears the field in one step.
    CloseConnection(app::ClientState.ServerConnection.exchange(0));
    EXPECT_EQ(CountPackets(), 0u);
    if (started_) {
      EXPECT_EQ(server_.Finish(), 0) << "the test server's checks failed";
    }
  }

  void StartServer(const std::string& scenario) {
    ASSERT_TRUE(server_.Start(scenario));
    // Reached only if the start succeeded, so TearDown doesn't ask for the result of a server that
    // never ran.
    started_ = true;
  }

  // Creates the worker task and queues its inputs as the account handlers do.
  void StartWorker(int32_t number, app::TaskProcedure procedure, int port, const std::u16string& name,
                   const std::u16string& digest, const std::u16string* mail = nullptr) {
    // The task comes first because the inputs are addressed to its number. They are queued in the
    // order host, port, name, digest and, for registration only, mail.
    int32_t handle = app::CreateTask(number, procedure, app::kTaskThread, 0, app::kTaskFromNow);
    ASSERT_NE(handle, 0);
    handles_.push_back(handle);
    app::SendTaskString(number, u"127.0.0.1");
    app::SendTaskValue(number, port);
    app::SendTaskString(number, name);
    app::SendTaskString(number, digest);
    if (mail) app::SendTaskString(number, *mail);
  }

  // What the frame loop does: once the thread has ended, the posted value; then the task goes.
  int32_t WorkerResult(int32_t number) {
    auto deadline = Clock::now() + kBound;
    while (!app::IsTaskFinished(number) && Clock::now() < deadline) platform::SleepMs(1);
    EXPECT_EQ(app::IsTaskFinished(number), 1) << "worker still running";
    // -1 is the answer for an empty queue, which keeps it distinct from the posted results 0 and
    // 1. The second call relies on this to show that nothing else was queued.
    int32_t value = app::ReceiveTaskValue(number, 0, -1);
    EXPECT_EQ(app::ReceiveTaskValue(number, 0, -1), -1) << "a second value was posted";
    app::FreeTask(number);
    // Lets the freed task be removed, so a test can start another worker under the same number.
    app::RunDueTasks();
    return value;
  }

  // The next complete message on the server connection, polled as the frame loop does.
  int32_t NextMessage() {
    int32_t connection = app::ClientState.ServerConnection;
    auto deadline = Clock::now() + kBound;
    while (Clock::now() < deadline) {
      platform::TcpPoll state = PollConnection(connection);
      if (state == platform::TcpPoll::Disconnected) break;
      if (state == platform::TcpPoll::Data) {
        // Data may be only part of a message; ReceivePacket then gives 0 and the loop polls again.
        // The caller must free the returned packet, or the packet count in TearDown fails.
        if (int32_t packet = ReceivePacket(connection, 0)) return packet;
      } else {
        platform::SleepMs(1);
      }
    }
    ADD_FAILURE() << "no message from the server";
    return 0;
  }

  nettest::ServerProcess server_;
  bool started_ = false;
  // Handles rather than numbers, because one test starts two workers under the same number.
  std::vector<int32_t> handles_;
};

}  // namespace

TEST_F(AccountWorkersTest, GuestLoginSendsTheExactRequestAndPostsOne) {
  // 0x13 is 19 bytes: 12 of header, type 3, two empty texts of one zero byte each, and four bytes
  // that read 0x00040100, or 262400, the version the registration test expects.
  StartServer(R"({"steps": [
    {"expect": "LoginRequest", "bytes": "13000000 0000000000000000 03 00 00 00010400"},
    {"send": "LoginResult", "fields": {"ok": 1, "id": 9001, "name": "Guest 1", "coins": 50000}}]})");
  StartWorker(kLoginTaskNumber, LoginTask, server_.Port(), u"", u"");
  EXPECT_EQ(WorkerResult(kLoginTaskNumber), 1);
  ASSERT_NE(app::ClientState.ServerConnection, 0);

  int32_t answer = NextMessage();
  EXPECT_EQ(ReadPacketByte(answer), 3);
  EXPECT_EQ(ReadPacketByte(answer), 1);
  EXPECT_EQ(ReadPacketInt32(answer), 9001);
  EXPECT_EQ(ReadPacketString(answer, kTextUtf8), u"Guest 1");
  FreePacket(answer);
}

TEST_F(AccountWorkersTest, AccountLoginReusesTheConnection) {
  StartServer(R"({"accounts": {"anna": {"password": "geheim", "id": 7, "won": 3, "lost": 1,
                                         "experience": 1500, "coins": 25000000000}},
                  "steps": [{"answer_login": {}}, {"answer_login": {}}]})");
  StartWorker(kLoginTaskNumber, LoginTask, server_.Port(), u"anna", Digest(u"falsch"));
  // 1 is posted even though the server refuses this login: the result tells that the request went
  // out, and the verdict comes in the message.
  EXPECT_EQ(WorkerResult(kLoginTaskNumber), 1);
  int32_t connection = app::ClientState.ServerConnection;
  int32_t refused = NextMessage();
  EXPECT_EQ(ReadPacketByte(refused), 3);
  EXPECT_EQ(ReadPacketByte(refused), 0);
  EXPECT_EQ(ReadPacketString(refused, kTextUtf8), u"wrong name or password");
  FreePacket(refused);

  // The second login goes over the same connection (the server accepts only one).
  StartWorker(kLoginTaskNumber, LoginTask, server_.Port(), u"anna", Digest(u"geheim"));
  EXPECT_EQ(WorkerResult(kLoginTaskNumber), 1);
  EXPECT_EQ(app::ClientState.ServerConnection, connection);
  int32_t accepted = NextMessage();
  EXPECT_EQ(ReadPacketByte(accepted), 3);
  EXPECT_EQ(ReadPacketByte(accepted), 1);
  EXPECT_EQ(ReadPacketInt32(accepted), 7);
  EXPECT_EQ(ReadPacketString(accepted, kTextUtf8), u"anna");
  EXPECT_EQ(ReadPacketInt32(accepted), 3);
  EXPECT_EQ(ReadPacketInt32(accepted), 1);
  EXPECT_EQ(ReadPacketInt64(accepted), 1500);
  // Too large for 32 bits, so this also checks that both halves of the value arrive.
  EXPECT_EQ(ReadPacketInt64(accepted), 25000000000);
  // The cursor stands at the payload's end, so the message holds no field beyond those read.
  EXPECT_EQ(SeekPacket(accepted, kSeekReport, 0), PacketPayloadSize(accepted));
  FreePacket(accepted);
}

TEST_F(AccountWorkersTest, RegistrationSendsNameDigestMailAndVersion) {
  StartServer(R"({"steps": [
    {"expect": "RegisterRequest", "password": "p\u00e4sswort",
     "fields": {"name": "Zo\u00eb", "mail": "zoe@example.org", "version": 262400}},
    {"send": "AccountResult", "fields": {"ok": 1}}]})");
  std::u16string mail = u"zoe@example.org";
  // The version isn't passed in; the worker adds it. The non-ASCII name and password check that
  // both sides encode text alike.
  StartWorker(kRegisterTaskNumber, RegisterTask, server_.Port(), u"Zoë", Digest(u"pässwort"), &mail);
  EXPECT_EQ(WorkerResult(kRegisterTaskNumber), 1);
  int32_t answer = NextMessage();
  EXPECT_EQ(ReadPacketByte(answer), 1);
  EXPECT_EQ(ReadPacketByte(answer), 1);
  FreePacket(answer);
}

TEST_F(AccountWorkersTest, RefusedConnectionPostsZero) {
  // A bound socket that does not listen refuses every connect.
  int closed = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays zero, so the system picks a free one and getsockname reads it back. Keeping the
  // socket open holds the port until the worker is done.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(closed, reinterpret_cast<sockaddr*>(&address), length), 0);
  getsockname(closed, reinterpret_cast<sockaddr*>(&address), &length);
  StartWorker(kLoginTaskNumber, LoginTask, ntohs(address.sin_port), u"", u"");
  EXPECT_EQ(WorkerResult(kLoginTaskNumber), 0);
  EXPECT_EQ(app::ClientState.ServerConnection, 0);
  close(closed);
}

TEST_F(AccountWorkersTest, CancelWhileTheConnectHangsStoresNothing) {
  StartServer(R"({"accept": false})");
  // Other connects may already be waiting on this port, so the test compares against this count
  // rather than zero.
  int before = ConnectsWaitingOn(server_.Port());
  StartWorker(kLoginTaskNumber, LoginTask, server_.Port(), u"", u"");
  // After FreeTask the worker's last value is fetched by this handle, not by the task number.
  int32_t handle = handles_.back();
  auto deadline = Clock::now() + kBound;
  while (ConnectsWaitingOn(server_.Port()) == before && Clock::now() < deadline) platform::SleepMs(1);
  // Cancelling before the connect is pending would not test the hanging case, so the test stops
  // here if it never shows up.
  ASSERT_EQ(ConnectsWaitingOn(server_.Port()), before + 1) << "the worker's connect did not hang";

  app::FreeTask(kLoginTaskNumber);   // the user cancels
  EXPECT_EQ(app::CountTasks(), 0);
  int32_t posted = -1;
  deadline = Clock::now() + kBound;
  // The task is no longer counted, but its thread may still be ending, so the 0 it posts has to be
  // waited for.
  while (posted == -1 && Clock::now() < deadline) {
    posted = app::ReceiveTaskValue(handle, 0, -1);
    if (posted == -1) platform::SleepMs(1);
  }
  EXPECT_EQ(posted, 0);
  EXPECT_EQ(app::ClientState.ServerConnection, 0);
  EXPECT_EQ(ConnectsWaitingOn(server_.Port()), before);   // its socket is closed
}
