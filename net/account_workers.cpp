#include "net/account_workers.h"

#include <string>

#include "app/settings.h"
#include "app/tasks.h"
#include "net/connection.h"
#include "net/packet.h"
#include "platform/tcp.h"
#include "platform/utf.h"

namespace net {
namespace {

bool StopRequested(void* task) { return app::TaskStopRequested(*static_cast<int32_t*>(task)) != 0; }

// Both workers: inputs from the queue, the connection, the request, the posted result.
void RunAccountWorker(int32_t task, int32_t messageType) {
  std::u16string address = app::ReceiveTaskString(task, app::kTaskWait, u"");
  int32_t port = app::ReceiveTaskValue(task, app::kTaskWait, 0);
  std::u16string name = app::ReceiveTaskString(task, app::kTaskWait, u"");
  std::u16string digest = app::ReceiveTaskString(task, app::kTaskWait, u"");
  std::u16string mail;
  if (messageType == kRegisterRequest) mail = app::ReceiveTaskString(task, app::kTaskWait, u"");

  std::atomic<int32_t>& field = app::ClientState.ServerConnection;
  if (field.load() == 0) {
    int32_t opened = platform::TcpConnect(platform::Utf16ToUtf8(address), port, StopRequested, &task);
    if (app::TaskStopRequested(task)) {   // cancelled meanwhile: nothing is kept
      CloseConnection(opened);
      app::SendTaskValue(task, 0);
      return;
    }
    // The other worker may have connected meanwhile; its connection is kept and used.
    int32_t none = 0;
    if (opened != 0 && !field.compare_exchange_strong(none, opened)) CloseConnection(opened);
  }

  int32_t connection = field.load();
  if (connection == 0) {
    app::SendTaskValue(task, 0);
    return;
  }
  int32_t packet = CreatePacket(-1, -1);
  WritePacketByte(packet, messageType);
  WritePacketString(packet, name, kTextUtf8);
  WritePacketString(packet, digest, kTextUtf8);
  if (messageType == kRegisterRequest) WritePacketString(packet, mail, kTextUtf8);
  WritePacketInt32(packet, kProtocolVersion);
  SendPacket(packet, connection, 1);   // a send error shows up at the next poll
  app::SendTaskValue(task, 1);
}

}  // namespace

void LoginTask(int32_t task) { RunAccountWorker(task, kLoginRequest); }
void RegisterTask(int32_t task) { RunAccountWorker(task, kRegisterRequest); }

}  // namespace net
