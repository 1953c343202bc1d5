// Music selection against the recording sound output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/settings.h"
#include "app/shell/music.h"
#include "game/match_state.h"
#include "gui/controls.h"
#include "gui/design.h"
#include "platform/sound.h"

namespace {

using Calls = std::vector<std::string>;

// The music selection looks for a shown control with this id when it chooses the result track.
constexpr int32_t kResultWindow = 139;

// The design is loaded once for the suite, while sounds, client state and match state are reset
// for each case. Tests compare the exact order of the recorded calls.
class MusicTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform::UseRecordingSoundOutput(true);  // the design loader starts the sound output too
    ASSERT_EQ(gui::LoadDesign(QUILL_TEST_DATA "/shell/windows.xml"), 1);
  }
  static void TearDownTestSuite() {
    gui::FreeDesign();
    platform::UseRecordingSoundOutput(false);
  }
  void SetUp() override {
    platform::UseRecordingSoundOutput(true);
    platform::StartSoundOutput();
    // All five tracks must be loaded, because a missing track is not started.
    for (int32_t track = 18; track <= 22; ++track) platform::LoadSound(track, "/music.ogg");
    app::ResetClientState();
    app::ClientState.SoundAvailable = 1;
    game::Match().matchNumber = 0;
    game::Match().sides[0].attacks = 0;
    game::Match().sides[1].attacks = 0;
    // A result window left from an earlier case would switch later match cases to track 22.
    gui::FreeControl(kResultWindow);
    // Has to stay last: it discards the calls made while setting up, so a test sees only its own.
    platform::TakeRecordedSoundCalls();
  }
  void ShowResultWindow() {
    ASSERT_NE(gui::CreateControl(kResultWindow, u"Window", u"0"), 0);
    gui::ShowControl(kResultWindow, 1);
  }
  static Calls Take() { return platform::TakeRecordedSoundCalls(); }
};

TEST_F(MusicTest, TrackFollowsMatchResultAndAttacks) {
  struct Case {
    const char* name;
    int32_t match;            // match number: 0 none, -1 tutorial, else online
    bool result;              // result window shown
    int32_t attacks0, attacks1;
    Calls expected;
  };
  // The larger attack count decides, not the sum: 2 and 1 keep the frequency at 44100, though they
  // add up to 3. The lobby takes precedence over the result window, and the window over attacks.
  // In "play 18 25 loop" the numbers are the track and the volume in percent.
  const Case cases[] = {
      {"lobby", 0, false, 0, 0, {"stop 19", "stop 20", "stop 21", "stop 22", "play 18 25 loop"}},
      {"lobby ignores attacks and the result window", 0, true, 3, 3,
       {"stop 19", "stop 20", "stop 21", "stop 22", "play 18 25 loop"}},
      {"match, no attack", -1, false, 0, 0,
       {"stop 18", "stop 20", "stop 21", "stop 22", "play 19 25 loop"}},
      {"one attack", 77, false, 0, 1,
       {"stop 18", "stop 19", "stop 21", "stop 22", "play 20 25 loop"}},
      {"two attacks", 77, false, 2, 1,
       {"stop 18", "stop 19", "stop 20", "stop 22", "play 21 25 loop", "frequency 21 44100"}},
      {"three attacks raise the pitch", 77, false, 0, 3,
       {"stop 18", "stop 19", "stop 20", "stop 22", "play 21 25 loop", "frequency 21 49501"}},
      {"result", 77, true, 2, 0,
       {"stop 18", "stop 19", "stop 20", "stop 21", "play 22 25 loop"}},
  };
  for (const Case& c : cases) {
    // The framework runs SetUp once per test, so the loop calls it again to keep cases apart.
    SetUp();
    game::Match().matchNumber = c.match;
    game::Match().sides[0].attacks = c.attacks0;
    game::Match().sides[1].attacks = c.attacks1;
    if (c.result) ShowResultWindow();
    // A volume of -1 takes the configured music volume, and a mode of -1 follows the sound
    // setting.
    shell::UpdateMusic(-1.0f, -1);
    EXPECT_EQ(Take(), c.expected) << c.name;
  }
}

TEST_F(MusicTest, LobbyTrackKeepsPlayingWhileMatchTrackRestarts) {
  shell::UpdateMusic(-1.0f, -1);
  // Drops the calls that started track 18, which is now playing.
  Take();
  app::ClientState.MusicVolume = 0.3f;
  shell::UpdateMusic(-1.0f, -1);  // already playing: only the volume changes
  EXPECT_EQ(Take(), (Calls{"stop 19", "stop 20", "stop 21", "stop 22", "volume 18 30"}));

  game::Match().matchNumber = -1;
  shell::UpdateMusic(-1.0f, -1);
  shell::UpdateMusic(-1.0f, -1);  // in a match every call restarts the track
  const Calls once = {"stop 18", "stop 20", "stop 21", "stop 22", "play 19 30 loop"};
  // Two full rounds are expected, ten calls in all. The new volume of 30 arrives with the play
  // call, so no separate volume call appears.
  Calls twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(Take(), twice);
}

TEST_F(MusicTest, WhenNothingHappens) {
  struct Case { const char* name; int32_t available, enabled; float setting, volume;
                int32_t mode; bool plays; };
  // Mode 1 plays even with sound switched off, and mode 0 stays silent even with it on. An
  // explicit volume replaces the setting in both directions, but nothing overrides a missing sound
  // output.
  const Case cases[] = {
      {"no sound output", 0, 1, 0.25f, -1.0f, 1, false},
      {"sound off, mode -1", 1, 0, 0.25f, -1.0f, -1, false},
      {"sound off, mode 1", 1, 0, 0.25f, -1.0f, 1, true},
      {"mode 0", 1, 1, 0.25f, -1.0f, 0, false},
      {"music volume 0", 1, 1, 0.0f, -1.0f, -1, false},
      {"explicit volume 0", 1, 1, 0.25f, 0.0f, -1, false},
      {"explicit volume", 1, 1, 0.0f, 0.5f, -1, true},
  };
  for (const Case& c : cases) {
    SetUp();
    app::ClientState.SoundAvailable = c.available;
    app::ClientState.SoundEnabled = c.enabled;
    app::ClientState.MusicVolume = c.setting;
    shell::UpdateMusic(c.volume, c.mode);
    EXPECT_EQ(platform::SoundPlaying(18), c.plays) << c.name;
  }
  SetUp();
  // Freed after SetUp, which loads it again each time.
  platform::FreeSound(18);
  Take();
  shell::UpdateMusic(-1.0f, -1);  // lobby track missing: the others stop, nothing starts
  EXPECT_EQ(Take(), (Calls{"stop 19", "stop 20", "stop 21", "stop 22"}));
}

TEST_F(MusicTest, SetMusicVolumePreviewsOnThePlayingTrack) {
  game::Match().matchNumber = 5;
  game::Match().sides[0].attacks = 1;
  shell::UpdateMusic(-1.0f, -1);
  Take();
  // One attack has track 20 playing, so the preview only changes its volume and sends no stop
  // calls, unlike UpdateMusic.
  shell::SetMusicVolume(0.25f);
  EXPECT_EQ(Take(), (Calls{"volume 20 25"}));

  // With nothing playing, the preview has to start the selected track itself.
  platform::StopSound(platform::kAllSounds);
  app::ClientState.SoundEnabled = 0;  // the preview plays even while sound is switched off
  Take();
  shell::SetMusicVolume(0.6f);
  EXPECT_EQ(Take(), (Calls{"stop 18", "stop 19", "stop 21", "stop 22", "play 20 60 loop"}));
  // Both tested pitches fit a rise by a factor of 2^(1/6) for each attack above two: 3 attacks
  // give 44100 * 1.12246, rounded to 49501, and 8 give six steps, exactly double.
  EXPECT_EQ(shell::NextAttackFrequency(8), 88200);
}

}  // namespace
