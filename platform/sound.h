// Sound output: SDL 1.2 audio with our own mixer, sounds decoded from Ogg Vorbis.
//
// One output, 44100 Hz, signed 16-bit stereo. Up to 32 playbacks (channels) are mixed in SDL's
// audio thread, which holds the lock only while it copies the channel list in and the positions
// back. Every sound is decoded whole when loaded and converted to the output format. Without an
// output every playback call does nothing. All calls below are for the main thread.
//
// For tests a recording output replaces SDL: it loads nothing, keeps which sounds count as
// loaded and playing, and writes every call into a log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

constexpr int32_t kSoundOutputRate = 44100;  // frames per second
constexpr int32_t kSoundChannels = 32;       // playbacks mixed at once
constexpr int32_t kSoundNumbers = 256;       // sound numbers 0..255
constexpr int32_t kAllSounds = -1;           // number for StopSound / FreeSound: every sound

// ---- Output -----------------------------------------------------------------------------------
bool StartSoundOutput();    // true when the output runs; a second call keeps the running output
void StopSoundOutput();     // closes the output; loaded sounds stay
bool SoundOutputRunning();

// ---- Sounds -----------------------------------------------------------------------------------
bool LoadSound(int32_t number, const std::string& path);  // Ogg Vorbis file; replaces the sound
                            // (its playbacks stop); on failure the number is left empty
void FreeSound(int32_t number);       // stops its playbacks; kAllSounds frees every sound
bool SoundLoaded(int32_t number);
int32_t SoundFrameCount(int32_t number);  // length in output frames; 0 when empty

// ---- Playback ---------------------------------------------------------------------------------
// Starts the sound from its beginning at volume 0..100, once or looped. With newChannel false the
// sound's earlier playbacks stop first; with true they go on. False when the sound is empty, no
// output runs or all channels are busy.
bool PlaySound(int32_t number, int32_t volume, bool loop, bool newChannel);
void StopSound(int32_t number);                        // every playback; kAllSounds: all sounds
void SetSoundVolume(int32_t number, int32_t volume);   // 0..100, on its running playbacks
void SetSoundFrequency(int32_t number, int32_t hz);    // playback rate of its running playbacks;
                                                       // 44100 plays as recorded
bool SoundPlaying(int32_t number);                     // any playback of it still runs

// ---- Output without a device (tests) --------------------------------------------------------
// A running output that mixes only when asked: the mixer's real arithmetic, driven by the test.
bool StartSilentSoundOutput();                     // like StartSoundOutput, no device opened
void MixSoundOutput(int16_t* stereo, int32_t frames);  // the next frames of the silent output
                                                   // (zeros when it is not the running output)

// ---- Recording output (tests) -----------------------------------------------------------------
// While on, the calls above touch no device and no file: StartSoundOutput succeeds, LoadSound
// marks the number loaded, PlaySound marks it playing until it is stopped or freed, and each
// call appends one line to the log: "start", "stop output", "load 5 /abs/path/AKiss.ogg" (a
// relative path is shown after the working folder), "free 5", "stop all",
// "play 18 25 loop", "play 2 40 once new", "stop 19", "volume 18 30", "frequency 21 49500".
// Turning it on or off clears the recording state and the log.
void UseRecordingSoundOutput(bool on);
std::vector<std::string> TakeRecordedSoundCalls();  // the log so far; the log is then emptied

}  // namespace platform
