// The real report window under X: a child process shows a fatal report; this process finds the
// window by its title, checks its size, sends it the window manager's close request and expects
// the child to end with status 1.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

#include "gui/design.h"
#include "platform/clock.h"
#include "platform/report_window.h"

namespace {

constexpr uint64_t kTimeoutMs = 20000;

// Polls until the child has ended (true, status filled) or the time is up.
bool WaitForChild(pid_t child, int* status, uint64_t until) {
  while (platform::NowMs() < until) {
    if (waitpid(child, status, WNOHANG) == child) return true;
    platform::SleepMs(20);
  }
  return false;
}

TEST(ReportWindowTest, ClosingTheReportEndsTheProgramWithStatusOne) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display";
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    gui::ShowFatalReport(u"Designdatei 'Controls.xml' konnte nicht geladen werden!");
    _exit(3);  // never reached: the report ends the program
  }

  uint64_t until = platform::NowMs() + kTimeoutMs;
  unsigned long window = 0;
  int status = 0;
  bool ended = false;
  while (window == 0 && platform::NowMs() < until) {
    window = platform::FindTopLevelWindowByTitle(platform::kReportWindowTitle);
    if (window == 0 && waitpid(child, &status, WNOHANG) == child) {
      ended = true;
      break;
    }
    if (window == 0) platform::SleepMs(20);
  }
  int width = 0, height = 0;
  bool viewable = false;
  while (window != 0 && !viewable && platform::NowMs() < until) {
    viewable = platform::IsWindowViewable(window, &width, &height);
    if (!viewable) platform::SleepMs(20);
  }
  if (viewable) {
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 300);
    EXPECT_TRUE(platform::SendWindowCloseRequest(window));
    ended = WaitForChild(child, &status, platform::NowMs() + kTimeoutMs);
  }
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  ASSERT_TRUE(viewable) << "the report window did not appear; child ended: " << ended
                        << ", status " << status;
  ASSERT_TRUE(ended) << "the program did not end after the close request";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
