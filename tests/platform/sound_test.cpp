// Sound output: the mixer's arithmetic on a silent output, and one real playback through SDL.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound.h"

namespace {

using namespace platform;

const std::string kTone = QUILL_TEST_DATA "/sound/tone.ogg";  // 0.1 s, 22050 Hz, stereo
constexpr int32_t kToneFrames = 4410;                         // at the output rate

std::vector<int16_t> Mix(int32_t frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
  MixSoundOutput(out.data(), frames);
  return out;
}

class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseRecordingSoundOutput(false);
    StopSoundOutput();
    ASSERT_TRUE(StartSilentSoundOutput());
    ASSERT_TRUE(LoadSound(1, kTone));
    ASSERT_TRUE(PlaySound(1, 100, false, false));
    reference_ = Mix(kToneFrames);  // the decoded tone at full volume
    ASSERT_FALSE(SoundPlaying(1));
  }
  void TearDown() override {
    FreeSound(kAllSounds);
    StopSoundOutput();
  }
  int16_t Ref(size_t frame, int c) const { return reference_[frame * 2 + c]; }
  std::vector<int16_t> reference_;
};

TEST_F(MixerTest, DecodesConvertsAndEnds) {
  EXPECT_EQ(SoundFrameCount(1), kToneFrames);  // 2205 frames at 22050 Hz, resampled
  int16_t peak = 0;
  for (int16_t v : reference_) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(v)));
  EXPECT_GT(peak, 12000);  // a -6 dB tone
  EXPECT_LT(peak, 20000);

  ASSERT_TRUE(PlaySound(1, 100, false, false));
  std::vector<int16_t> out = Mix(kToneFrames + 64);
  EXPECT_TRUE(std::equal(reference_.begin(), reference_.end(), out.begin()));
  EXPECT_TRUE(std::all_of(out.begin() + kToneFrames * 2, out.end(), [](int16_t v) {
    return v == 0;
  }));
  EXPECT_FALSE(SoundPlaying(1));
}

TEST_F(MixerTest, VolumeLoopRateAndChannels) {
  // Half volume, changed while the sound plays.
  ASSERT_TRUE(PlaySound(1, 100, true, false));
  Mix(100);
  SetSoundVolume(1, 50);
  std::vector<int16_t> half = Mix(100);
  for (size_t i = 0; i < 100; ++i) {
    ASSERT_EQ(half[i * 2], Ref(100 + i, 0) * 50 / 100) << i;
    ASSERT_EQ(half[i * 2 + 1], Ref(100 + i, 1) * 50 / 100) << i;
  }

  // Looped: the second pass repeats the first exactly, with no gap.
  ASSERT_TRUE(PlaySound(1, 100, true, false));  // restarts from the beginning, replacing the loop
  std::vector<int16_t> looped = Mix(2 * kToneFrames);
  EXPECT_TRUE(std::equal(reference_.begin(), reference_.end(), looped.begin()));
  EXPECT_TRUE(std::equal(reference_.begin(), reference_.end(), looped.begin() + kToneFrames * 2));
  EXPECT_TRUE(SoundPlaying(1));

  // Twice the rate: every second frame, and done after half the time.
  ASSERT_TRUE(PlaySound(1, 100, false, false));
  SetSoundFrequency(1, 2 * kSoundOutputRate);
  std::vector<int16_t> fast = Mix(kToneFrames / 2 + 10);
  for (size_t i = 0; i < kToneFrames / 2; ++i) ASSERT_EQ(fast[i * 2], Ref(2 * i, 0)) << i;
  EXPECT_EQ(fast[(kToneFrames / 2 + 5) * 2], 0);
  EXPECT_FALSE(SoundPlaying(1));

  // A second playback on a new channel adds up (clipped); without it, the first is replaced.
  ASSERT_TRUE(PlaySound(1, 100, false, false));
  ASSERT_TRUE(PlaySound(1, 100, false, true));
  std::vector<int16_t> doubled = Mix(kToneFrames);
  for (size_t i = 0; i < doubled.size(); ++i) {
    ASSERT_EQ(doubled[i], std::clamp(2 * reference_[i], -32768, 32767)) << i;
  }
  ASSERT_TRUE(PlaySound(1, 100, false, false));
  ASSERT_TRUE(PlaySound(1, 100, false, false));
  EXPECT_EQ(Mix(kToneFrames), reference_);

  // Stop one, stop all, and the channel limit.
  ASSERT_TRUE(PlaySound(1, 100, true, false));
  StopSound(1);
  EXPECT_FALSE(SoundPlaying(1));
  for (int i = 0; i < kSoundChannels; ++i) ASSERT_TRUE(PlaySound(1, 1, true, true)) << i;
  EXPECT_FALSE(PlaySound(1, 1, true, true));
  StopSound(kAllSounds);
  EXPECT_FALSE(SoundPlaying(1));
  std::vector<int16_t> silence = Mix(64);
  EXPECT_TRUE(std::all_of(silence.begin(), silence.end(), [](int16_t v) { return v == 0; }));
}

TEST_F(MixerTest, BadFilesAndEmptyNumbers) {
  ASSERT_TRUE(PlaySound(1, 100, true, false));
  EXPECT_FALSE(LoadSound(1, QUILL_TEST_DATA "/sound/broken.ogg"));  // replaces: 1 is now empty
  EXPECT_FALSE(SoundLoaded(1));
  EXPECT_FALSE(SoundPlaying(1));
  EXPECT_FALSE(PlaySound(1, 100, false, false));
  EXPECT_FALSE(LoadSound(2, QUILL_TEST_DATA "/sound/missing.ogg"));
  EXPECT_FALSE(LoadSound(kSoundNumbers, kTone));
  EXPECT_FALSE(PlaySound(-7, 100, false, false));
  SetSoundVolume(999, 10);  // out of range: nothing
  StopSound(999);
}

// One real decode and playback through SDL's dummy driver, whose audio thread runs the mixer.
TEST(SoundOutput, PlaysThroughSdl) {
  UseRecordingSoundOutput(false);
  StopSoundOutput();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(StartSoundOutput());
  EXPECT_TRUE(StartSoundOutput());  // a second start keeps the running output
  ASSERT_TRUE(LoadSound(3, QUILL_SOURCE_DIR "/Resources/Sounds/Put.ogg"));
  EXPECT_GT(SoundFrameCount(3), 2000);

  ASSERT_TRUE(PlaySound(3, 80, false, false));
  EXPECT_TRUE(SoundPlaying(3));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (SoundPlaying(3) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(SoundPlaying(3));  // the audio thread played it to its end

  ASSERT_TRUE(PlaySound(3, 80, true, false));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(SoundPlaying(3));  // looped
  SetSoundFrequency(3, 60000);
  SetSoundVolume(3, 20);
  StopSound(3);
  EXPECT_FALSE(SoundPlaying(3));

  StopSoundOutput();
  EXPECT_FALSE(SoundOutputRunning());
  EXPECT_FALSE(PlaySound(3, 80, false, false));
  FreeSound(kAllSounds);
}

}  // namespace
