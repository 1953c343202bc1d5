/*
 * Turns Ogg Vorbis files into 16-bit stereo held in memory and mixes the running playbacks of them
 * into one output stream. Loading decodes a file, resamples it and stores the result under its
 * number in the Registry, which belongs to the main thread. Starting a playback puts a shared
 * reference to that data into a free Mixer channel, and MixAudio, called by SDL or by
 * MixSoundOutput, moves the channels along. Only the Mixer is shared between threads, so its
 * channels are touched under its lock. While recording is on, the public calls branch off early to
 * the log and flags and leave channels and loaded sounds alone.
 */
#include "platform/sound.h"

#include <SDL/SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/files.h"
#include "platform/number_text.h"

namespace platform {
namespace {

// ---- Sound data -------------------------------------------------------------------------------

struct SoundData {
  // Holds two values per frame, left then right, so frame f sits at indices 2f and 2f + 1. Once
  // published to the registry the data is const, which lets the audio thread read it without the
  // lock.
  std::vector<int16_t> samples;  // interleaved stereo at kSoundOutputRate
  int64_t frames = 0;
};

// Equals 26,460,000 frames, about 106 MB of stereo samples. It also keeps every frame count well
// inside int32_t.
constexpr int64_t kMaxDecodedFrames = int64_t{kSoundOutputRate} * 600;  // ten minutes

// Read cursor over a string owned by the caller, which must outlive it. Position never exceeds the
// string's size, so the subtraction in MemoryRead cannot wrap.
struct MemoryFile {
  const std::string* bytes;
  size_t position = 0;
};

// Follows fread: it returns whole items, and 0 means the end of the data. With 10 bytes left, size
// 4 and count 5, it copies 2 items (8 bytes) and leaves 2 bytes unread.
size_t MemoryRead(void* out, size_t size, size_t count, void* source) {
  auto* file = static_cast<MemoryFile*>(source);
  // Guards the division by size below.
  if (size == 0) return 0;
  size_t left = file->bytes->size() - file->position;
  size_t items = std::min(count, left / size);
  std::memcpy(out, file->bytes->data() + file->position, items * size);
  file->position += items * size;
  return items;
}

// Follows fseek, returning 0 on success and -1 with the position unchanged when the target is
// outside the data. A target equal to the size is allowed, because vorbisfile seeks to the end to
// learn the length.
int MemorySeek(void* source, ogg_int64_t offset, int whence) {
  auto* file = static_cast<MemoryFile*>(source);
  int64_t base = whence == SEEK_SET ? 0
                 : whence == SEEK_CUR ? static_cast<int64_t>(file->position)
                                      : static_cast<int64_t>(file->bytes->size());
  int64_t target = base + offset;
  if (target < 0 || target > static_cast<int64_t>(file->bytes->size())) return -1;
  file->position = static_cast<size_t>(target);
  return 0;
}

long MemoryTell(void* source) { return static_cast<long>(static_cast<MemoryFile*>(source)->position); }

// Decodes an Ogg Vorbis file into stereo frames at the stream's own rate; null on failure.
std::shared_ptr<SoundData> DecodeVorbis(const std::string& bytes, long& rate) {
  MemoryFile file{&bytes};
  // There is no close callback because the bytes belong to the caller and ov_clear has nothing to
  // release on this side.
  ov_callbacks callbacks{MemoryRead, MemorySeek, nullptr, MemoryTell};
  OggVorbis_File vorbis;
  if (ov_open_callbacks(&file, &vorbis, nullptr, 0, callbacks) != 0) return nullptr;
  auto data = std::make_shared<SoundData>();
  rate = 0;
  bool ok = true;
  // Samples arrive as int16_t in the host's byte order, straight into an int16_t array, so
  // reading them back is aligned and well defined.
  int16_t buffer[4096];
  char* bytesOut = reinterpret_cast<char*>(buffer);
  const int bigEndian = SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0;
  int section = 0;
  for (;;) {
    // Asks for 2-byte signed samples. The result is a byte count, 0 at the end of the stream, or a
    // negative code.
    long got = ov_read(&vorbis, bytesOut, sizeof buffer, bigEndian, 2, 1, &section);
    if (got == 0) break;
    // OV_HOLE is itself negative, so it must be tested before the general error check below.
    if (got == OV_HOLE) continue;  // a gap in the stream; the rest still decodes
    if (got < 0) {
      ok = false;
      break;
    }
    // Looked up for each block because a chained stream may change its channel count from one
    // section to the next.
    vorbis_info* info = ov_info(&vorbis, section);
    if (!info || info->channels < 1) {
      ok = false;
      break;
    }
    if (rate == 0) rate = info->rate;
    const int channels = info->channels;
    const long values = got / 2;
    const int16_t* in = buffer;
    // Steps by whole source frames and writes exactly two values for each: mono is doubled, and of
    // more than two channels the first two are kept. A mono block of 2048 bytes holds 1024 values
    // and adds 1024 stereo frames.
    for (long i = 0; i + channels <= values; i += channels) {
      data->samples.push_back(in[i]);
      data->samples.push_back(channels >= 2 ? in[i + 1] : in[i]);
    }
    // Checked after each block, so an overlong file is rejected soon after it passes the limit and
    // not decoded to its end.
    if (static_cast<int64_t>(data->samples.size() / 2) > kMaxDecodedFrames) {
      ok = false;
      break;
    }
  }
  ov_clear(&vorbis);
  if (!ok || rate <= 0 || data->samples.empty()) return nullptr;
  data->frames = static_cast<int64_t>(data->samples.size() / 2);
  return data;
}

// Linear resampling to the output rate.
void ConvertRate(SoundData& data, long rate) {
  // Interpolation needs two neighbouring frames, so data with fewer is left as it is.
  if (rate == kSoundOutputRate || data.frames < 2) return;
  // Multiplying before dividing keeps the precision: 1000 frames at 22050 Hz become 1000 * 44100 /
  // 22050 = 2000.
  const int64_t frames = data.frames * kSoundOutputRate / rate;
  if (frames < 1 || frames > kMaxDecodedFrames) return;
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
  for (int64_t i = 0; i < frames; ++i) {
    const double source = static_cast<double>(i) * rate / kSoundOutputRate;
    int64_t a = static_cast<int64_t>(source);
    // Keeps a + 1 inside the data. In the 22050 Hz example the last output frame, 1999, maps to
    // source 999.5; a drops from 999 to 998 and t is capped from 1.5 to 1.0, which gives exactly
    // the last source frame.
    if (a >= data.frames - 1) a = data.frames - 2;
    const double t = std::min(1.0, source - static_cast<double>(a));
    for (int c = 0; c < 2; ++c) {
      const double left = data.samples[a * 2 + c], right = data.samples[(a + 1) * 2 + c];
      out[i * 2 + c] = static_cast<int16_t>(left + (right - left) * t);
    }
  }
  data.samples = std::move(out);
  data.frames = frames;
}

// ---- Mixer ------------------------------------------------------------------------------------

constexpr uint32_t kUnitStep = 1u << 16;  // positions are frames in 48.16 fixed point

// One playback. The main thread sets everything here, while the audio thread writes back only the
// position and frees the channel when the sound ends. The shared reference keeps the samples alive
// after the registry has dropped them.
struct Channel {
  std::shared_ptr<const SoundData> data;  // null: the channel is free
  int32_t sound = -1;
  uint32_t serial = 0;  // changes whenever the main thread starts or stops this channel
  uint64_t position = 0;
  uint32_t step = kUnitStep;
  int32_t volume = 100;
  bool loop = false;
};

// State shared by the main thread and the audio callback. The serial counter is advanced only
// under the lock.
struct Mixer {
  std::mutex lock;  // guards channels, shared with the audio thread
  std::array<Channel, kSoundChannels> channels;
  uint32_t nextSerial = 1;
  std::vector<int32_t> mixBuffer;  // audio thread only
};

// Built on first use, never destroyed: the audio thread may still run while the process ends.
Mixer& TheMixer() {
  static Mixer* mixer = new Mixer;
  return *mixer;
}

// Main-thread state, kept without a lock because MixAudio never reads it. The recorded flags stand
// in for the sounds and channels while recording is on, so sounds loaded earlier are still there
// when it is turned off.
struct Registry {
  std::array<std::shared_ptr<const SoundData>, kSoundNumbers> sounds;
  bool outputRunning = false;
  bool silent = false;  // the running output has no device (StartSilentSoundOutput)
  // Recording output.
  bool recording = false;
  std::array<bool, kSoundNumbers> recordedLoaded{};
  std::array<bool, kSoundNumbers> recordedPlaying{};
  std::vector<std::string> log;
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

bool ValidNumber(int32_t number) { return number >= 0 && number < kSoundNumbers; }

// Mixes one channel into out (stereo int32 sums); returns false when the sound ended.
bool MixChannel(Channel& channel, int32_t* out, int frames) {
  const SoundData& data = *channel.data;
  const uint64_t end = static_cast<uint64_t>(data.frames) << 16;
  const int32_t volume = channel.volume;
  for (int i = 0; i < frames; ++i) {
    if (channel.position >= end) {
      // Leaves the rest of the buffer without this channel's contribution, so it is silent there.
      if (!channel.loop) return false;
      // The remainder keeps the overshoot, so a loop stays in time: in a 100-frame sound, position
      // 100.5 continues at 0.5.
      channel.position %= end;
    }
    const int64_t frame = static_cast<int64_t>(channel.position >> 16);
    const int32_t fraction = static_cast<int32_t>(channel.position & 0xFFFF);
    // The last frame blends towards frame 0 when looping, which smooths the seam, and otherwise
    // towards itself, which avoids reading past the end.
    const int64_t next = frame + 1 < data.frames ? frame + 1 : (channel.loop ? 0 : frame);
    for (int c = 0; c < 2; ++c) {
      const int32_t a = data.samples[frame * 2 + c];
      const int32_t b = data.samples[next * 2 + c];
      // The product needs 64 bits: a difference of up to 65535 times a fraction of up to 65535
      // overflows int32_t. With a = 100, b = 200 and fraction 32768 (one half) the sample is 150.
      const int32_t sample = a + static_cast<int32_t>((static_cast<int64_t>(b - a) * fraction) >> 16);
      // The sums cannot overflow, since 32 channels at full level reach about 1,048,576.
      out[i * 2 + c] += sample * volume / 100;
    }
    channel.position += channel.step;
  }
  return channel.loop || channel.position < end;  // played to its end: the channel is free
}

// Mixes from a snapshot of the channels, so the main thread waits only for the two short locked
// sections and not for the mixing. The copied references keep each sound's data alive even if
// FreeSound runs in between.
void MixAudio(void*, Uint8* stream, int length) {
  Mixer& mixer = TheMixer();
  // One frame is 4 bytes: two channels of 2 bytes each.
  const int frames = length / 4;
  std::array<Channel, kSoundChannels> copy;
  {
    std::lock_guard<std::mutex> guard(mixer.lock);
    copy = mixer.channels;
  }
  mixer.mixBuffer.assign(static_cast<size_t>(frames) * 2, 0);
  std::array<bool, kSoundChannels> ended{};
  for (int i = 0; i < kSoundChannels; ++i) {
    if (copy[i].data) ended[i] = !MixChannel(copy[i], mixer.mixBuffer.data(), frames);
  }
  {
    std::lock_guard<std::mutex> guard(mixer.lock);
    for (int i = 0; i < kSoundChannels; ++i) {
      Channel& live = mixer.channels[i];
      // A stop or restart during mixing changed the serial, so the position and end flag computed
      // from the old snapshot must not overwrite the new playback.
      if (!copy[i].data || live.serial != copy[i].serial) continue;  // restarted meanwhile
      // Only the position goes back. A volume or step set during mixing therefore survives and
      // takes effect in the next callback.
      live.position = copy[i].position;
      if (ended[i]) {
        live.data.reset();
        live.sound = -1;
      }
    }
  }
  // The copies may hold the last reference to a freed sound; they go here, outside the lock.
  int16_t* out = reinterpret_cast<int16_t*>(stream);
  for (int i = 0; i < frames * 2; ++i) {
    // Overlapping loud sounds can exceed 16 bits; 30000 + 30000 is cut to 32767, where a plain
    // cast would wrap to a negative value.
    out[i] = static_cast<int16_t>(std::clamp(mixer.mixBuffer[i], -32768, 32767));
  }
}

// Stops the playbacks of one sound (or all); the caller holds the mixer lock.
void StopChannelsLocked(Mixer& mixer, int32_t number) {
  for (Channel& channel : mixer.channels) {
    if (channel.data && (number == kAllSounds || channel.sound == number)) {
      channel.data.reset();
      channel.sound = -1;
      // The new serial makes a mix already under way discard its result for this channel.
      channel.serial = mixer.nextSerial++;
    }
  }
}

void Record(std::string line) { TheRegistry().log.push_back(std::move(line)); }

std::string Num(int64_t value) { return IntToUtf8(value); }

std::string NumberText(int32_t number) { return number == kAllSounds ? "all" : Num(number); }

}  // namespace

// ---- Output -------------------------------------------------------------------------------------

bool StartSoundOutput() {
  Registry& registry = TheRegistry();
  // Tested before the running check, so a repeated start is logged each time.
  if (registry.recording) {
    Record("start");
    registry.outputRunning = true;
    return true;
  }
  if (registry.outputRunning) return true;  // the design and resource loaders both start it
  // With 0, SDL_WasInit returns the mask of all running subsystems. If any is up, only audio is
  // added; otherwise SDL is initialised without its signal handlers.
  const bool sdlStarted = SDL_WasInit(0) != 0;
  const int initResult = sdlStarted ? SDL_InitSubSystem(SDL_INIT_AUDIO)
                                    : SDL_Init(SDL_INIT_AUDIO | SDL_INIT_NOPARACHUTE);
  if (initResult != 0) return false;
  SDL_AudioSpec desired;
  std::memset(&desired, 0, sizeof desired);
  desired.freq = kSoundOutputRate;
  desired.format = AUDIO_S16SYS;
  desired.channels = 2;
  // 1024 frames per callback is about 23 ms at 44100 Hz.
  desired.samples = 1024;
  desired.callback = MixAudio;
  // No obtained format: SDL converts to the device's format itself, so the mixer always sees ours.
  if (SDL_OpenAudio(&desired, nullptr) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  registry.outputRunning = true;
  // SDL opens audio paused; this starts the callbacks.
  SDL_PauseAudio(0);
  return true;
}

void StopSoundOutput() {
  Registry& registry = TheRegistry();
  if (registry.recording) {
    Record("stop output");
    registry.outputRunning = false;
    registry.recordedPlaying.fill(false);
    return;
  }
  if (!registry.outputRunning) return;
  if (!registry.silent) {
    SDL_CloseAudio();  // waits for the audio thread to end
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  registry.outputRunning = false;
  registry.silent = false;
  Mixer& mixer = TheMixer();
  // Must be taken after SDL_CloseAudio has returned. The callback needs this lock to finish, so
  // closing while holding it could deadlock.
  std::lock_guard<std::mutex> guard(mixer.lock);
  StopChannelsLocked(mixer, kAllSounds);
}

bool SoundOutputRunning() { return TheRegistry().outputRunning; }

bool StartSilentSoundOutput() {
  Registry& registry = TheRegistry();
  // An output that already runs is kept as it is, so a real device stays in use and MixSoundOutput
  // then yields zeros.
  if (registry.outputRunning) return true;
  registry.outputRunning = true;
  registry.silent = !registry.recording;
  return true;
}

void MixSoundOutput(int16_t* stereo, int32_t frames) {
  if (frames <= 0) return;
  Registry& registry = TheRegistry();
  if (!registry.outputRunning || !registry.silent) {
    std::fill(stereo, stereo + static_cast<size_t>(frames) * 2, int16_t{0});
    return;
  }
  // MixAudio takes bytes, hence 4 per frame. No SDL callback runs in silent mode, so the mix
  // buffer still has a single user.
  MixAudio(nullptr, reinterpret_cast<Uint8*>(stereo), frames * 4);
}

// ---- Sounds -------------------------------------------------------------------------------------

bool LoadSound(int32_t number, const std::string& path) {
  Registry& registry = TheRegistry();
  if (!ValidNumber(number)) return false;
  if (registry.recording) {
    // Relative paths are logged with the working folder, so a test sees where it would read.
    std::string shown = path;
    if (!path.empty() && path[0] != '/') shown = GetWorkingFolder() + "/" + path;
    Record("load " + Num(number) + " " + shown);
    registry.recordedLoaded[number] = true;
    registry.recordedPlaying[number] = false;
    return true;
  }
  // Freed before reading, so any failure below leaves the number empty. The recording branch
  // returns earlier, so a load logs no extra "free" line.
  FreeSound(number);
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return false;
  long rate = 0;
  std::shared_ptr<SoundData> data = DecodeVorbis(bytes, rate);
  if (!data) return false;
  ConvertRate(*data, rate);
  registry.sounds[number] = std::move(data);
  return true;
}

void FreeSound(int32_t number) {
  Registry& registry = TheRegistry();
  if (number != kAllSounds && !ValidNumber(number)) return;
  if (registry.recording) {
    Record("free " + NumberText(number));
    for (int32_t i = 0; i < kSoundNumbers; ++i) {
      if (number == kAllSounds || i == number) {
        registry.recordedLoaded[i] = false;
        registry.recordedPlaying[i] = false;
      }
    }
    return;
  }
  {
    // Playbacks stop before the registry drops its reference; a mix in progress holds its own
    // until it finishes.
    Mixer& mixer = TheMixer();
    std::lock_guard<std::mutex> guard(mixer.lock);
    StopChannelsLocked(mixer, number);
  }
  if (number == kAllSounds) {
    for (auto& sound : registry.sounds) sound.reset();
  } else {
    registry.sounds[number].reset();
  }
}

bool SoundLoaded(int32_t number) {
  Registry& registry = TheRegistry();
  if (!ValidNumber(number)) return false;
  return registry.recording ? registry.recordedLoaded[number] : registry.sounds[number] != nullptr;
}

int32_t SoundFrameCount(int32_t number) {
  Registry& registry = TheRegistry();
  if (!ValidNumber(number) || registry.recording || !registry.sounds[number]) return 0;
  return static_cast<int32_t>(registry.sounds[number]->frames);
}

// ---- Playback -----------------------------------------------------------------------------------

bool PlaySound(int32_t number, int32_t volume, bool loop, bool newChannel) {
  Registry& registry = TheRegistry();
  if (!ValidNumber(number)) return false;
  volume = std::clamp(volume, 0, 100);
  if (registry.recording) {
    // Logged before the checks, so a play that fails also appears in the log, with its volume
    // already clamped.
    Record("play " + Num(number) + " " + Num(volume) + (loop ? " loop" : " once") +
           (newChannel ? " new" : ""));
    if (!registry.recordedLoaded[number] || !registry.outputRunning) return false;
    registry.recordedPlaying[number] = true;
    return true;
  }
  if (!registry.outputRunning || !registry.sounds[number]) return false;
  Mixer& mixer = TheMixer();
  std::lock_guard<std::mutex> guard(mixer.lock);
  // Stopping first frees this sound's own channels, so restarting a playing sound finds a slot
  // even when all 32 were busy.
  if (!newChannel) StopChannelsLocked(mixer, number);
  for (Channel& channel : mixer.channels) {
    if (channel.data) continue;
    channel.data = registry.sounds[number];
    channel.sound = number;
    channel.serial = mixer.nextSerial++;
    channel.position = 0;
    // Each playback starts at normal speed; a frequency set for an earlier playback does not carry
    // over, so it has to be set again after PlaySound.
    channel.step = kUnitStep;
    channel.volume = volume;
    channel.loop = loop;
    return true;
  }
  return false;
}

void StopSound(int32_t number) {
  Registry& registry = TheRegistry();
  if (number != kAllSounds && !ValidNumber(number)) return;
  if (registry.recording) {
    Record("stop " + NumberText(number));
    for (int32_t i = 0; i < kSoundNumbers; ++i) {
      if (number == kAllSounds || i == number) registry.recordedPlaying[i] = false;
    }
    return;
  }
  Mixer& mixer = TheMixer();
  std::lock_guard<std::mutex> guard(mixer.lock);
  StopChannelsLocked(mixer, number);
}

void SetSoundVolume(int32_t number, int32_t volume) {
  Registry& registry = TheRegistry();
  if (!ValidNumber(number)) return;
  volume = std::clamp(volume, 0, 100);
  if (registry.recording) {
    Record("volume " + Num(number) + " " + Num(volume));
    return;
  }
  Mixer& mixer = TheMixer();
  std::lock_guard<std::mutex> guard(mixer.lock);
  for (Channel& channel : mixer.channels) {
    if (channel.data && channel.sound == number) channel.volume = volume;
  }
}

void SetSoundFrequency(int32_t number, int32_t hz) {
  Registry& registry = TheRegistry();
  if (!ValidNumber(number)) return;
  // The upper limit of eight times the output rate gives a step of 524288, far within uint32_t.
  hz = std::clamp(hz, 100, kSoundOutputRate * 8);
  if (registry.recording) {
    Record("frequency " + Num(number) + " " + Num(hz));
    return;
  }
  // Source frames to advance per output frame, in 16.16 fixed point. 44100 Hz gives 65536 (1.0)
  // and 49500 Hz gives 73560, about 1.12 frames.
  const uint32_t step =
      static_cast<uint32_t>((static_cast<uint64_t>(hz) << 16) / kSoundOutputRate);
  Mixer& mixer = TheMixer();
  std::lock_guard<std::mutex> guard(mixer.lock);
  for (Channel& channel : mixer.channels) {
    if (channel.data && channel.sound == number) channel.step = std::max<uint32_t>(step, 1);
  }
}

// A playback that reaches its end counts until the mix that consumes its last frame has freed the
// channel.
bool SoundPlaying(int32_t number) {
  Registry& registry = TheRegistry();
  if (!ValidNumber(number)) return false;
  if (registry.recording) return registry.recordedPlaying[number];
  Mixer& mixer = TheMixer();
  std::lock_guard<std::mutex> guard(mixer.lock);
  for (const Channel& channel : mixer.channels) {
    if (channel.data && channel.sound == number) return true;
  }
  return false;
}

// ---- Recording output ---------------------------------------------------------------------------

void UseRecordingSoundOutput(bool on) {
  Registry& registry = TheRegistry();
  // Runs while recording is still false, so it takes the real path: it closes the device and logs
  // nothing.
  if (on && !registry.recording) StopSoundOutput();  // a real output would keep mixing
  // Turning recording off also drops the running flag, which belonged to the recorder. Switching
  // off when it was not on leaves a real output running.
  if (on || registry.recording) {
    registry.outputRunning = false;
    registry.silent = false;
  }
  registry.recording = on;
  registry.recordedLoaded.fill(false);
  registry.recordedPlaying.fill(false);
  registry.log.clear();
}

std::vector<std::string> TakeRecordedSoundCalls() {
  std::vector<std::string> calls;
  calls.swap(TheRegistry().log);
  return calls;
}

}  // namespace platform
