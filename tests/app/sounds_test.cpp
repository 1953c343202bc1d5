// The numbered sound bank and the rule for playing effects and speech.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/settings.h"
#include "app/sounds.h"
#include "platform/files.h"
#include "platform/sound.h"
#include "program_resources.h"
#include "script/script.h"

namespace {

using Calls = std::vector<std::string>;

class SoundsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The recording output is chosen before the start, so that the start does not open a real
    // device. Calls then come back as lines of text.
    platform::UseRecordingSoundOutput(true);
    platform::StartSoundOutput();
    app::ResetClientState();
    // Set by hand, because StartSounds, which normally decides it, is not run by each test; it
    // follows the reset so that the reset cannot undo it.
    app::ClientState.SoundAvailable = 1;
  }
  void TearDown() override { platform::UseRecordingSoundOutput(false); }
};

TEST_F(SoundsTest, LoadSoundsFolderByFolder) {
  app_test::ResourcesBesideTheProgram();
  // Taking the record also empties it, so the lines read later come from LoadSounds alone.
  platform::TakeRecordedSoundCalls();
  // Files load by folder, Sounds, then Music, then Speech, so the numbers do not ascend: 11
  // follows 4, and 5 follows 22. The comparison below checks that order too.
  app::LoadSounds();
  // The recording output shows each name after the working folder it is read from (as the
  // system reports it, links resolved), so the folder ends every line's path.
  const Calls expected = {
      "1 Resources/Sounds/Pull.ogg",        "2 Resources/Sounds/Move.ogg",
      "3 Resources/Sounds/Put.ogg",         "4 Resources/Sounds/Slam.ogg",
      "11 Resources/Sounds/Release.ogg",    "18 Resources/Music/Lobby.ogg",
      "19 Resources/Music/Game.ogg",        "20 Resources/Music/FirstAttack.ogg",
      "21 Resources/Music/NextAttack.ogg",  "22 Resources/Music/Result.ogg",
      "5 Resources/Speech/AKiss.ogg",       "8 Resources/Speech/DeathKiss.ogg",
      "9 Resources/Speech/AngleKiss.ogg",   "6 Resources/Speech/OneSoldierSwapsTheSide.ogg",
      "7 Resources/Speech/TwoSoldierSwapTheSide.ogg", "10 Resources/Speech/CleanDeck.ogg",
      "12 Resources/Speech/Hellfire.ogg",   "13 Resources/Speech/Poison.ogg",
      "14 Resources/Speech/Flash.ogg",      "15 Resources/Speech/GoldenIllusion.ogg",
      "16 Resources/Speech/OfficerPower.ogg", "17 Resources/Speech/FiveHeros.ogg",
  };
  Calls got;
  for (const std::string& line : platform::TakeRecordedSoundCalls()) {
    // A line is a word, a number and a path, parted by blanks. For number 11 the first piece cut
    // out is "11 " with its blank, and the path is then shortened to start at its last Resources
    // folder. A path without that folder is kept whole, so the mismatch shows in the failure.
    const size_t number = line.find(' ') + 1, path = line.find(' ', number) + 1;
    const size_t resources = line.rfind("/Resources/");
    got.push_back(line.substr(number, path - number) +
                  (resources == std::string::npos ? line.substr(path) : line.substr(resources + 1)));
  }
  EXPECT_EQ(got, expected);
  // LoadSounds changes the working folder of the whole process and leaves it at the last folder
  // loaded, so code run later must not count on relative paths.
  EXPECT_TRUE(platform::GetWorkingFolder().ends_with("/Resources/Speech"));
}

TEST_F(SoundsTest, EveryShippedSoundFileExists) {
  for (int32_t n = 1; n < app::Sound_COUNT; ++n) {
    const app::SoundEntry* entry = app::FindSoundEntry(n);
    // ASSERT and not EXPECT, since the entry is dereferenced right below.
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Number, n);
    EXPECT_TRUE(platform::FileExists(std::string(QUILL_SOURCE_DIR) + "/" + entry->Folder + "/" +
                                     entry->File))
        << entry->File;
  }
  // Numbers start at 1 and end at 22; the neighbours on both sides must give null instead of a
  // wrong entry.
  EXPECT_EQ(app::FindSoundEntry(0), nullptr);
  EXPECT_EQ(app::FindSoundEntry(23), nullptr);
}

TEST_F(SoundsTest, EffectsAndSpeechPlayOnlyWhenAllowed) {
  // The recording output takes a made-up path, so each number counts as loaded; 3 is then freed
  // again for the "not loaded" row.
  for (int32_t n = 1; n < app::Sound_COUNT; ++n) platform::LoadSound(n, "/x.ogg");
  platform::FreeSound(3);
  struct Case { const char* name; int32_t available, enabled; float effect, voice;
                int32_t sound; Calls expected; };
  // The sound's number decides which volume applies: 2 is an effect and plays at 25 from 0.25,
  // while 5 and 8 are speech and play at 50 from 0.5. A volume of 0 makes no play call at all, not
  // one at volume 0.
  const Case cases[] = {
      {"effect", 1, 1, 0.25f, 0.5f, 2, {"play 2 25 once new"}},
      {"speech", 1, 1, 0.25f, 0.5f, 5, {"play 5 50 once new"}},
      {"effect volume 0", 1, 1, 0.0f, 0.5f, 2, {}},
      {"speech at effect volume 0", 1, 1, 0.0f, 0.5f, 8, {"play 8 50 once new"}},
      {"voice volume 0", 1, 1, 0.25f, 0.0f, 8, {}},
      {"sound off", 1, 0, 0.25f, 0.5f, 2, {}},
      {"no output", 0, 1, 0.25f, 0.5f, 2, {}},
      {"not loaded", 1, 1, 0.25f, 0.5f, 3, {}},
      {"no such sound", 1, 1, 0.25f, 0.5f, 40, {}},
  };
  for (const Case& c : cases) {
    app::ClientState.SoundAvailable = c.available;
    app::ClientState.SoundEnabled = c.enabled;
    app::ClientState.EffectVolume = c.effect;
    app::ClientState.VoiceVolume = c.voice;
    platform::TakeRecordedSoundCalls();
    app::PlaySoundEffect(c.sound);
    EXPECT_EQ(platform::TakeRecordedSoundCalls(), c.expected) << c.name;
  }
}

TEST_F(SoundsTest, StartSoundsSetsAvailabilityAndTheVolumeGlobal) {
  app_test::ResourcesBesideTheProgram();
  ASSERT_EQ(script::SetVariableInt(nullptr, u"Volume", 7, nullptr), 1);  // as the design declares
  struct Case { int32_t enabled; float effect; const char16_t* volume; bool loads; };
  // The script variable becomes 1 only for the rows above half volume; exactly 0.5 still gives 0.
  // With sound switched off it is 0 even at 0.75, and no files are loaded, though the output still
  // counts as available.
  const Case cases[] = {{1, 0.25f, u"0", true}, {1, 0.5f, u"0", true}, {1, 0.75f, u"1", true},
                        {1, 1.0f, u"1", true},  {0, 0.75f, u"0", false}};
  for (const Case& c : cases) {
    // Switched on anew in each round: the last row can find MusicGame unloaded only if the sounds
    // loaded by the four rows before are gone.
    platform::UseRecordingSoundOutput(true);
    app::ClientState.SoundAvailable = 0;
    app::ClientState.SoundEnabled = c.enabled;
    app::ClientState.EffectVolume = c.effect;
    app::StartSounds();
    EXPECT_EQ(app::ClientState.SoundAvailable, 1);
    EXPECT_EQ(script::GetGlobalText(u"Volume"), c.volume) << c.effect;
    EXPECT_EQ(platform::SoundLoaded(app::MusicGame), c.loads) << c.enabled;
  }
}

// A machine without a sound device (CI without the dummy driver): the real output cannot open,
// and the program goes on silent with sound switched off, loading and playing nothing.
TEST_F(SoundsTest, NoDeviceLeavesTheProgramSilent) {
  app_test::ResourcesBesideTheProgram();
  ASSERT_EQ(script::SetVariableInt(nullptr, u"Volume", 7, nullptr), 1);
  platform::UseRecordingSoundOutput(false);
  platform::StopSoundOutput();
  // SDL reads the driver name when audio is opened, so the running output is stopped first and
  // StartSounds has to open it again under this name.
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  // Starts at 1 so that the 0 expected below must come from StartSounds.
  app::ClientState.SoundAvailable = 1;
  app::StartSounds();
  EXPECT_FALSE(platform::SoundOutputRunning());
  EXPECT_EQ(app::ClientState.SoundAvailable, 0);
  EXPECT_EQ(app::ClientState.SoundEnabled, 0);
  EXPECT_EQ(script::GetGlobalText(u"Volume"), u"0");
  EXPECT_FALSE(platform::SoundLoaded(app::MusicGame));
  app::ClientState.SoundAvailable = 1;  // even a caller that skipped the check plays nothing
  app::ClientState.SoundEnabled = 1;
  // Loading succeeds even without an output, so its result says nothing about whether the sound
  // can be heard; only playing fails.
  EXPECT_TRUE(platform::LoadSound(app::SoundMove, QUILL_SOURCE_DIR "/Resources/Sounds/Move.ogg"));
  EXPECT_FALSE(platform::PlaySound(app::SoundMove, 50, false, true));
  EXPECT_FALSE(platform::SoundPlaying(app::SoundMove));
  platform::FreeSound(platform::kAllSounds);
  // The environment belongs to the whole process; left set, it would keep later tests from opening
  // audio.
  unsetenv("SDL_AUDIODRIVER");
}

TEST(Volume, PercentRoundsHalvesToEven) {
  struct Case { float fraction; int32_t percent; };
  // 0.125 and 0.375 are exact in binary, so 12.5 and 37.5 are true halves and go to the even
  // neighbours 12 and 38. Values outside 0 to 1 are clamped, and NaN counts as 0.
  const Case cases[] = {{0.25f, 25}, {0.125f, 12}, {0.375f, 38}, {0.0f, 0}, {1.0f, 100},
                        {1.5f, 100}, {-0.25f, 0}, {std::nanf(""), 0}, {0.994f, 99}};
  for (const Case& c : cases) EXPECT_EQ(app::VolumePercent(c.fraction), c.percent) << c.fraction;
}

}  // namespace
