// The account workers: the login worker (task 5) and the registration worker (task 6). Each
// opens the server connection when there is none, sends its request and posts one value to
// its own queue before its thread ends: 1 (request sent; the connection field is set) or 0
// (no connection).
//
// The creating handler queues, in this order: server address (text), server port (value),
// user name (text), password digest (text; lower-case hex MD5 of the password's UTF-8) and,
// for registration, the mail address (text). A guest login queues an empty name and an empty
// digest. The workers wait for each input, so they may start before it is queued.
//
//   LoginRequest (client message 3):    byte 3, text name, text digest, int32 version
//   RegisterRequest (client message 1): byte 1, text name, text digest, text mail, int32 version
//
// The digest travels only in the request; it is never logged, shown or stored.
#pragma once

#include <cstdint>

namespace net {

constexpr int32_t kLoginTaskNumber = 5;
constexpr int32_t kRegisterTaskNumber = 6;
constexpr int32_t kProtocolVersion = 0x00040100;   // sent with both requests
constexpr int32_t kRegisterRequest = 1;            // client message types
constexpr int32_t kLoginRequest = 3;

// --- Thread procedures of the task scheduler (app/tasks.h), started as thread tasks ------------
// A cancel (FreeTask) while the connect waits gives the connect up; a connection that opened
// meanwhile is closed and not stored, and the worker posts 0.
void LoginTask(int32_t task);
void RegisterTask(int32_t task);

}  // namespace net
