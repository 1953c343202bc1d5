// Background music: which of the five tracks plays follows the state of the program (outside a
// match the lobby track, in a match a track by the number of attacks, the result track while the
// result window shows). Main thread only.
#pragma once

#include <cstdint>

namespace shell {

// volume: 0.0..1.0, or -1.0 for the MusicVolume setting. mode: -1 only while sound is switched
// on, 1 also when it is off, 0 nothing. Also nothing without sound output or at volume 0.
void UpdateMusic(float volume, int32_t mode);

// Live preview of a music volume 0.0..1.0: the playing track changes its volume; when none plays,
// UpdateMusic(volume, 1).
void SetMusicVolume(float volume);

// Playback rate of the next-attack track at a level of 2 or more attacks: 44100 Hz raised by a
// sixth of an octave per attack above 2, rounded to the nearest Hz.
int32_t NextAttackFrequency(int32_t level);

}  // namespace shell
