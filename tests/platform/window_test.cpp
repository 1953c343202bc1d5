// The program's window under Xvfb, driven with real X input (XTest) addressed by the exact X
// window ids our window reports. Every wait polls with a bound, never a fixed sleep.
#include <gtest/gtest.h>

#include <functional>

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/report_window.h"
#include "platform/test_input.h"
#include "platform/window.h"

using namespace platform;

namespace {

constexpr uint64_t kPatienceMs = 5000;

// Polls window events (and samples input after each round) until done() holds; false when it
// does not within the bound. Every event polled meanwhile goes to seen().
bool PumpUntil(const std::function<bool()>& done,
               const std::function<void(const WindowEvent&)>& seen = nullptr,
               uint64_t patienceMs = kPatienceMs) {
  uint64_t start = NowMs();
  while (NowMs() - start < patienceMs) {
    for (WindowEvent e = PollWindowEvent(); e.Type != WindowEventType::NoEvent;
         e = PollWindowEvent())
      if (seen) seen(e);
    SampleInput();
    if (done()) return true;
    SleepMs(1);
  }
  return false;
}

// Sends a key and pumps until done(); sends it again, at most five times, when a second passes
// without it (a window that another program opened may have taken the focus in between).
bool SendKeyUntil(int32_t sdlKey, const std::function<bool()>& done,
                  const std::function<void(const WindowEvent&)>& seen = nullptr) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (!SendTestKey(WindowXid(), sdlKey)) return false;
    if (PumpUntil(done, seen, 1000)) return true;
  }
  return false;
}

// Sends the key until an event of the type comes; its menu id, or -1 when none came.
int32_t KeyEvent(int32_t sdlKey, WindowEventType type) {
  int32_t menuId = -1;
  bool found = false;
  SendKeyUntil(sdlKey, [&] { return found; },
               [&](const WindowEvent& e) {
                 if (!found && e.Type == type) {
                   found = true;
                   menuId = e.MenuId;
                 }
               });
  return found ? menuId : -1;
}

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(StartWindowSystem()) << "needs an X display (run under xvfb-run)";
    ASSERT_TRUE(TestInputAvailable());
  }
  void TearDown() override { CloseWindow(); }
};

TEST_F(WindowTest, OpensCentredBorderlessAtItsInnerSizeWithItsTitle) {
  const std::u16string title = u"Quill9 - Fenster \u00e4\u00f6\u00fc";
  ASSERT_TRUE(OpenWindow(400, 300, title));
  EXPECT_EQ(WindowTitle(), title);
  EXPECT_EQ(WindowWidth(), 400);
  EXPECT_EQ(WindowHeight(), 300);
  int w = 0, h = 0;
  ASSERT_TRUE(IsWindowViewable(static_cast<unsigned long>(WindowXid()), &w, &h));
  EXPECT_EQ(w, 400);
  EXPECT_EQ(h, 300);
  ASSERT_TRUE(IsWindowViewable(static_cast<unsigned long>(DrawingAreaXid()), &w, &h));
  EXPECT_EQ(w, 400) << "the drawing area fills the window";
  EXPECT_EQ(h, 300);
  EXPECT_NE(DrawingAreaXid(), WindowXid()) << "the GL surface is an X window of its own";
  EXPECT_EQ(FindTopLevelWindowByTitle("Quill9 - Fenster \xC3\xA4\xC3\xB6\xC3\xBC"), WindowXid());
  int32_t x = -1, y = -1;
  ASSERT_TRUE(WindowRootPosition(WindowXid(), x, y));
  EXPECT_NEAR(x, (MonitorWidth(0) - 400) / 2, 1);
  EXPECT_NEAR(y, (MonitorHeight(0) - 300) / 2, 1);
}

TEST_F(WindowTest, ReopeningReplacesTheWindowAndTheShortcutReachesTheNewOne) {
  uint64_t previous = 0;
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(OpenWindow(300 + round * 10, 200, u"reopened"));
    uint64_t xid = WindowXid();
    ASSERT_NE(xid, previous);
    if (previous) {
      EXPECT_FALSE(IsWindowViewable(static_cast<unsigned long>(previous)));
    }
    ASSERT_TRUE(AddKeyboardShortcut(kSdlKeyF12, 1));
    EXPECT_EQ(KeyEvent(kSdlKeyF12, WindowEventType::Menu), 1) << "round " << round;
    previous = xid;
  }
}

TEST_F(WindowTest, CloseRequestIsAnEventAndTheWindowStays) {
  ASSERT_TRUE(OpenWindow(300, 200, u"close me"));
  ASSERT_TRUE(SendWindowCloseRequest(static_cast<unsigned long>(WindowXid())));
  bool closed = false;
  EXPECT_TRUE(PumpUntil([&] { return closed; }, [&](const WindowEvent& e) {
    closed = closed || e.Type == WindowEventType::CloseRequest;
  }));
  EXPECT_TRUE(WindowIsOpen());
  EXPECT_TRUE(IsWindowViewable(static_cast<unsigned long>(WindowXid())));
}

TEST_F(WindowTest, PointerAndAQuickClickAreSeenByTheSamples) {
  ASSERT_TRUE(OpenWindow(300, 200, u"mouse"));
  ASSERT_TRUE(SendTestPointer(DrawingAreaXid(), 37, 21));
  EXPECT_TRUE(PumpUntil([] { return MouseX() == 37 && MouseY() == 21; }))
      << MouseX() << "," << MouseY();
  EXPECT_FALSE(MouseButtonDown(1));
  ASSERT_TRUE(SendTestButton(1, true));
  ASSERT_TRUE(SendTestButton(1, false));  // released before any sample saw it
  EXPECT_TRUE(PumpUntil([] { return MouseButtonDown(1); })) << "a quick click is never lost";
  EXPECT_TRUE(PumpUntil([] { return !MouseButtonDown(1); }));
  EXPECT_FALSE(MouseButtonDown(3));
}

TEST_F(WindowTest, KeysReleasedOnceAndTheLastCharacterTyped) {
  ASSERT_TRUE(OpenWindow(300, 200, u"keys"));
  const struct { int32_t sdlKey; } keys[] = {{kSdlKeyLeft}, {kSdlKeyBackspace}, {kSdlKeyEnd}};
  for (const auto& k : keys) {
    EXPECT_TRUE(SendKeyUntil(k.sdlKey, [&] { return KeyReleased(k.sdlKey); })) << k.sdlKey;
    EXPECT_FALSE(KeyReleased(k.sdlKey)) << "once per release";
  }
  char16_t typed = 0;
  EXPECT_TRUE(SendKeyUntil('q', [&] { return (typed = LastCharacterTyped()) != 0; }));
  EXPECT_EQ(typed, u'q');
  EXPECT_EQ(LastCharacterTyped(), 0) << "cleared by reading";
}

TEST_F(WindowTest, ScriptedEventsComeFirstAndAPollAlwaysEnds) {
  ASSERT_TRUE(OpenWindow(300, 200, u"scripted"));
  PushWindowEvent({WindowEventType::Menu, 7});
  PushWindowEvent({WindowEventType::CloseRequest, 0});
  WindowEvent first = PollWindowEvent(), second = PollWindowEvent();
  EXPECT_EQ(first.Type, WindowEventType::Menu);
  EXPECT_EQ(first.MenuId, 7);
  EXPECT_EQ(second.Type, WindowEventType::CloseRequest);
  int polls = 0;
  while (PollWindowEvent().Type != WindowEventType::NoEvent && polls < 1000) ++polls;
  EXPECT_LT(polls, 1000) << "the inner loop of a frame ends";
}

TEST_F(WindowTest, DesktopMonitorsAndDoubleClickTime) {
  ASSERT_GE(MonitorCount(), 1);
  EXPECT_GT(MonitorWidth(0), 0);
  EXPECT_GT(MonitorHeight(0), 0);
  EXPECT_EQ(MonitorWidth(MonitorCount()), 0);
  EXPECT_EQ(MonitorHeight(-1), 0);
  EXPECT_GT(DoubleClickTimeMs(), 0);
}

}  // namespace
