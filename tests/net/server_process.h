// Runs the scripted test server (test_server.py) as a child process for one test: starts it
// with a scenario, learns its port, and at the end closes its stdin and collects its verdict.
// Every wait is bounded.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <charconv>
#include <string>
#include <thread>

extern char** environ;

namespace nettest {

class ServerProcess {
 public:
  ServerProcess() = default;
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;
  ~ServerProcess() { Finish(); }

  // Starts the server with the scenario (JSON text) and reads its "port N" line; false when it
  // did not come up within the bound.
  bool Start(const std::string& scenario) {
    int input[2], output[2];
    if (pipe2(input, O_CLOEXEC) != 0) return false;
    if (pipe2(output, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    std::string script = std::string(QUILL_SOURCE_DIR) + "/tests/net/test_server.py";
    const char* argv[] = {"/usr/bin/python3", script.c_str(), scenario.c_str(), nullptr};
    int status = posix_spawn(&pid_, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    close(output[1]);
    stdin_ = input[1];
    stdout_ = output[0];
    if (status != 0) {
      pid_ = -1;
      return false;
    }
    std::string line;
    if (!ReadLine(line) || line.rfind("port ", 0) != 0) return false;
    std::from_chars(line.data() + 5, line.data() + line.size(), port_);
    return port_ > 0;
  }

  int Port() const { return port_; }

  // Waits for the next stdout line that starts with prefix (transcript lines are skipped).
  bool WaitForLine(const std::string& prefix) {
    std::string line;
    while (ReadLine(line))
      if (line.rfind(prefix, 0) == 0) return true;
    return false;
  }

  // Closes the server's stdin and returns its exit status: 0 when the whole scenario ran and
  // every check held. -1 when it had to be killed.
  int Finish() {
    if (stdin_ >= 0) close(stdin_);
    stdin_ = -1;
    if (pid_ <= 0) return -1;
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        status = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    pid_ = -1;
    if (stdout_ >= 0) close(stdout_);
    stdout_ = -1;
    if (status == -1 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }

 private:
  bool ReadLine(std::string& line) {
    line.clear();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      size_t end = buffered_.find('\n');
      if (end != std::string::npos) {
        line = buffered_.substr(0, end);
        buffered_.erase(0, end + 1);
        return true;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd entry{stdout_, POLLIN, 0};
      if (poll(&entry, 1, static_cast<int>(left.count())) <= 0) continue;
      char chunk[512];
      ssize_t got = read(stdout_, chunk, sizeof chunk);
      if (got <= 0) return false;
      buffered_.append(chunk, static_cast<size_t>(got));
    }
  }

  pid_t pid_ = -1;
  int stdin_ = -1;
  int stdout_ = -1;
  int port_ = 0;
  std::string buffered_;
};

}  // namespace nettest
