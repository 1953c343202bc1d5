// The numbered sound bank: effects, speech and music (sounds 1 to 22), the rule by which effects
// and speech are played, and the conversion of the volume settings for the sound output.
#pragma once

#include <cstdint>

namespace app {

enum class SoundGroup : int32_t { Effect, Speech, Music };

// Sound numbers as the card game, the settings window and the music selection use them.
enum SoundNumber : int32_t {
  SoundPull = 1,
  SoundMove = 2,
  SoundPut = 3,
  SoundSlam = 4,
  SoundAKiss = 5,
  SoundOneSoldierSwapsTheSide = 6,
  SoundTwoSoldierSwapTheSide = 7,
  SoundDeathKiss = 8,
  SoundAngleKiss = 9,
  SoundCleanDeck = 10,
  SoundRelease = 11,
  SoundHellfire = 12,
  SoundPoison = 13,
  SoundFlash = 14,
  SoundGoldenIllusion = 15,
  SoundOfficerPower = 16,
  SoundFiveHeros = 17,
  MusicLobby = 18,
  MusicGame = 19,
  MusicFirstAttack = 20,
  MusicNextAttack = 21,
  MusicResult = 22,
  Sound_COUNT = 23,  // numbers run 1..22
};

struct SoundEntry {
  int32_t Number;
  const char* Folder;  // relative to the program's folder
  const char* File;
  SoundGroup Group;
};

const SoundEntry* FindSoundEntry(int32_t number);  // null outside 1..22

// The sound step of loading the resources: starts the sound output (a running one is kept).
// Started: SoundAvailable := 1; when sound is on, LoadSounds() and the script global "Volume" :=
// EffectVolume rounded to a whole number, else "Volume" := "0". Not started: SoundAvailable and
// SoundEnabled := 0 and "Volume" := "0", so the program stays silent.
void StartSounds();
void LoadSounds();              // sounds 1 to 22 by folder; the working folder stays on
                                // "Resources/Speech"; a file that cannot load leaves its number empty
void PlaySoundEffect(int32_t number);  // an effect or speech sound, once on a new channel, when
                                // sound is available and on, its group's volume is above 0 and
                                // the sound is loaded
float GroupVolume(SoundGroup group);   // the group's volume setting, 0.0..1.0
int32_t VolumePercent(float fraction); // rint(fraction x 100), halves to even, kept in 0..100

}  // namespace app
