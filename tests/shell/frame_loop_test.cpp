// The frame loop on the recording screen with scripted window events: the order of one frame,
// the cursor, the screenshot and the close request.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/settings.h"
#include "app/shell/frame_loop.h"
#include "app/shell/main_screen.h"
#include "app/tasks.h"
#include "gui/sprite.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/window.h"

namespace {

// Each test starts with its own empty home folder, a 64 by 36 recording screen and a drained event
// queue, so a frame sees only what the test sets up.
class FrameLoop : public ::testing::Test {
 protected:
  std::string home;

  void SetUp() override {
    home = ::testing::TempDir() + "frame_loop_home_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Files left by an earlier run would be counted as new screenshots, so the folder is removed
    // first. The quotes keep a path with spaces in one piece.
    std::system(("rm -rf '" + home + "'").c_str());
    ASSERT_TRUE(platform::CreateFolder(home));
    // Must come before LoadSettings, since settings and screenshots are expected under this home.
    setenv("HOME", home.c_str(), 1);
    app::LoadSettings();
    gui::InitSpriteRegistry();
    platform::UseRecordingScreen(64, 36);
    platform::ResetInput();
    // Set before LoadImages, which finds its images relative to the working folder.
    ASSERT_TRUE(platform::SetWorkingFolder(std::string(QUILL_SOURCE_DIR) + "/Resources"));
    gui::SetSpriteAnchor(-1, 0.5f, 0.5f);
    shell::LoadImages();
    while (platform::PollWindowEvent().Type != platform::WindowEventType::NoEvent) {
    }
  }
  void TearDown() override {
    app::FreeTask(-1);
    gui::FreeSprite(-1);
    platform::CloseScreen();
  }
  // Not part of SetUp, because other tests need the folder to be absent. The parent is created
  // first. A failed ASSERT here leaves only this helper, not the calling test.
  void MakeSettingsFolder() {
    ASSERT_TRUE(platform::CreateFolder(home + "/Hollowmere"));
    ASSERT_TRUE(platform::CreateFolder(home + "/Hollowmere/Quill9"));
  }
  std::vector<std::string> Screenshots() {
    return platform::ListFolder(home + "/Hollowmere/Quill9", "*.png");
  }
};

TEST_F(FrameLoop, FrameClearsDrawsTheCursorAtTheMouseAndPresents) {
  // A texture of 0 is ruled out first, so the comparison with the quad's image below can't pass on
  // two zeros.
  ASSERT_NE(gui::GetSpriteTexture(shell::kCursorImage, 0), 0)
      << "the cursor image loads from Resources/Cursor.png";
  // This lies outside the 64 by 36 screen, so the corners below also show that the position isn't
  // clamped.
  platform::NoteMouseMoved(400, 300);
  ASSERT_TRUE(shell::RunFrame());
  EXPECT_EQ(platform::RecordedClearColor(), 0x004020u);
  EXPECT_EQ(platform::RecordedClearCount(), 1);
  EXPECT_EQ(platform::RecordedPresentCount(), 1);
  const auto& quads = platform::RecordedQuads();
  ASSERT_FALSE(quads.empty());
  // The last quad is drawn over the others, so the cursor has to come at the end of the frame.
  const platform::RecordedQuad& cursor = quads.back();
  EXPECT_EQ(cursor.Image, gui::GetSpriteTexture(shell::kCursorImage, 0));
  // Anchored at a quarter of its size, so the arrow's tip is on the pointer.
  const float w = static_cast<float>(gui::SpriteWidth(shell::kCursorImage));
  // With a width of 32, for example, the left edge would be at 392 and the right edge at 424. The
  // width also stands in for the height, so the cursor image has to be square.
  EXPECT_FLOAT_EQ(cursor.Corners[0].X, 400 - w / 4);
  EXPECT_FLOAT_EQ(cursor.Corners[0].Y, 300 - w / 4);
  EXPECT_FLOAT_EQ(cursor.Corners[2].X, 400 + 3 * w / 4);
}

// Set by the task below: what the frame had done when due tasks ran.
int g_clearsWhenTaskRan = -1;
// Both variables start at values the test rejects, so a task that never runs makes it fail.
bool g_eventsLeftWhenTaskRan = true;

void ObserveFrame(int32_t) {
  g_clearsWhenTaskRan = platform::RecordedClearCount();
  g_eventsLeftWhenTaskRan = platform::PollWindowEvent().Type != platform::WindowEventType::NoEvent;
}

TEST_F(FrameLoop, EveryQueuedEventIsHandledBeforeTasksAndTasksBeforeDrawing) {
  MakeSettingsFolder();
  platform::PushWindowEvent({platform::WindowEventType::Other, 0});
  platform::PushWindowEvent({platform::WindowEventType::Menu, 5});  // not the screenshot
  platform::PushWindowEvent({platform::WindowEventType::Menu, shell::kScreenshotMenuId});
  platform::PushWindowEvent({platform::WindowEventType::Other, 0});
  // A delay of 0 counted from now makes the task due in the frame run below.
  ASSERT_NE(app::CreateTask(-1, ObserveFrame, app::kTaskDeferred, 0, app::kTaskFromNow), 0);
  ASSERT_TRUE(shell::RunFrame());
  EXPECT_FALSE(g_eventsLeftWhenTaskRan);
  EXPECT_EQ(g_clearsWhenTaskRan, 0) << "tasks run before the frame is drawn";

  // The screenshot of that frame, named by the local time, shows the cleared screen.
  std::vector<std::string> shots = Screenshots();
  ASSERT_EQ(shots.size(), 1u);
  // The name comes from the real clock, so only its length of 21 characters can be checked here.
  // The exact format has its own test with a fixed date.
  EXPECT_EQ(shots[0].size(), std::string("24-03-09-17-05-41.png").size());
  platform::ImageHandle shot = platform::LoadImageFile(home + "/Hollowmere/Quill9/" + shots[0]);
  EXPECT_EQ(platform::ImageWidth(shot), 64);
  EXPECT_EQ(platform::ImageHeight(shot), 36);
  // The clear colour 0x004020 reads back with an opaque alpha byte, 0xFF, in front.
  EXPECT_EQ(platform::ImagePixels(shot)[0], 0xFF004020u);
  platform::FreeImage(shot);

  ASSERT_TRUE(shell::RunFrame());
  EXPECT_EQ(Screenshots().size(), 1u) << "one F12, one screenshot";
}

TEST_F(FrameLoop, ScreenshotNameAndASilentFailureWithoutTheFolder) {
  // The year 2024 is cut to 24, while 3, 9 and 5 are padded to 03, 09 and 05.
  EXPECT_EQ(shell::ScreenshotPath({2024, 3, 9, 17, 5, 41}),
            home + "/Hollowmere/Quill9/24-03-09-17-05-41.png");
  platform::PushWindowEvent({platform::WindowEventType::Menu, shell::kScreenshotMenuId});
  EXPECT_TRUE(shell::RunFrame()) << "the settings folder does not exist yet";
  EXPECT_FALSE(platform::FolderExists(home + "/Hollowmere/Quill9"));
}

TEST_F(FrameLoop, CloseRequestSavesTheSettingsAndEndsTheLoop) {
  app::ClientState.GameTips = 0;
  platform::PushWindowEvent({platform::WindowEventType::CloseRequest, 0});
  platform::PushWindowEvent({platform::WindowEventType::Menu, shell::kScreenshotMenuId});
  EXPECT_FALSE(shell::RunFrame());
  EXPECT_EQ(platform::RecordedPresentCount(), 0) << "nothing more is drawn";
  std::string saved;
  // The test never creates this folder, so handling the close request has to create it before
  // writing the file.
  ASSERT_TRUE(platform::ReadWholeFile(home + "/Hollowmere/Quill9/Configuration.ini", saved));
  EXPECT_EQ(saved, app::WriteSettingsText());
  EXPECT_TRUE(Screenshots().empty()) << "events after the close are not handled";
}

}  // namespace
