/*
 * Ties each sound number to its file and volume group, loads the files into the sound output and
 * plays effects and speech on request. The number is the key throughout: it selects the table row
 * at number - 1 and names the loaded sound in the platform calls. StartSounds has to run first,
 * since it records in ClientState whether there is any output and loads the files when sound is
 * on. PlaySoundEffect later reads that flag, the on/off setting and the group's volume before it
 * plays anything.
 */
#include "app/sounds.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/settings.h"
#include "platform/files.h"
#include "platform/number_text.h"
#include "platform/sound.h"
#include "script/conversions.h"
#include "script/script.h"

namespace app {
namespace {

constexpr const char* kSounds = "Resources/Sounds";
constexpr const char* kSpeech = "Resources/Speech";
constexpr const char* kMusic = "Resources/Music";

// Rows in number order; row i holds sound i + 1.
constexpr SoundEntry kSoundTable[] = {
    {SoundPull, kSounds, "Pull.ogg", SoundGroup::Effect},
    {SoundMove, kSounds, "Move.ogg", SoundGroup::Effect},
    {SoundPut, kSounds, "Put.ogg", SoundGroup::Effect},
    {SoundSlam, kSounds, "Slam.ogg", SoundGroup::Effect},
    {SoundAKiss, kSpeech, "AKiss.ogg", SoundGroup::Speech},
    {SoundOneSoldierSwapsTheSide, kSpeech, "OneSoldierSwapsTheSide.ogg", SoundGroup::Speech},
    {SoundTwoSoldierSwapTheSide, kSpeech, "TwoSoldierSwapTheSide.ogg", SoundGroup::Speech},
    {SoundDeathKiss, kSpeech, "DeathKiss.ogg", SoundGroup::Speech},
    {SoundAngleKiss, kSpeech, "AngleKiss.ogg", SoundGroup::Speech},
    {SoundCleanDeck, kSpeech, "CleanDeck.ogg", SoundGroup::Speech},
    {SoundRelease, kSounds, "Release.ogg", SoundGroup::Effect},
    {SoundHellfire, kSpeech, "Hellfire.ogg", SoundGroup::Speech},
    {SoundPoison, kSpeech, "Poison.ogg", SoundGroup::Speech},
    {SoundFlash, kSpeech, "Flash.ogg", SoundGroup::Speech},
    {SoundGoldenIllusion, kSpeech, "GoldenIllusion.ogg", SoundGroup::Speech},
    {SoundOfficerPower, kSpeech, "OfficerPower.ogg", SoundGroup::Speech},
    {SoundFiveHeros, kSpeech, "FiveHeros.ogg", SoundGroup::Speech},
    {MusicLobby, kMusic, "Lobby.ogg", SoundGroup::Music},
    {MusicGame, kMusic, "Game.ogg", SoundGroup::Music},
    {MusicFirstAttack, kMusic, "FirstAttack.ogg", SoundGroup::Music},
    {MusicNextAttack, kMusic, "NextAttack.ogg", SoundGroup::Music},
    {MusicResult, kMusic, "Result.ogg", SoundGroup::Music},
};
static_assert(std::size(kSoundTable) == Sound_COUNT - 1);

// FindSoundEntry and LoadSounds index the table by number - 1 without looking at Number, so a row
// out of place would play another sound's file. This turns such a slip into a build error.
constexpr bool RowsInNumberOrder() {
  for (size_t i = 0; i < std::size(kSoundTable); ++i) {
    if (kSoundTable[i].Number != static_cast<int32_t>(i) + 1) return false;
  }
  return true;
}
static_assert(RowsInNumberOrder());

// Loading order: one folder after the other, the speech folder last.
constexpr int32_t kLoadOrder[] = {
    SoundPull, SoundMove, SoundPut, SoundSlam, SoundRelease,
    MusicLobby, MusicGame, MusicFirstAttack, MusicNextAttack, MusicResult,
    SoundAKiss, SoundDeathKiss, SoundAngleKiss, SoundOneSoldierSwapsTheSide,
    SoundTwoSoldierSwapTheSide, SoundCleanDeck, SoundHellfire, SoundPoison, SoundFlash,
    SoundGoldenIllusion, SoundOfficerPower, SoundFiveHeros,
};
// Only the count is checked, so keep each number in the list exactly once when editing it.
static_assert(std::size(kLoadOrder) == Sound_COUNT - 1);

}  // namespace

const SoundEntry* FindSoundEntry(int32_t number) {
  if (number < 1 || number >= Sound_COUNT) return nullptr;
  return &kSoundTable[number - 1];
}

void StartSounds() {
  ClientStateRecord& state = ClientState;
  if (!platform::StartSoundOutput()) {
    state.SoundAvailable = 0;
    state.SoundEnabled = 0;
    script::SetGlobalFromText(u"Volume", u"0");
    return;
  }
  state.SoundAvailable = 1;
  if (state.SoundEnabled != 1) {
    script::SetGlobalFromText(u"Volume", u"0");
    return;
  }
  LoadSounds();
  // A volume that is not finite becomes 0, and the clamp below keeps the conversion to a whole
  // number in range. Halves go to even, so 0.5 gives "0" and 0.75 gives "1".
  const float rounded = std::isfinite(state.EffectVolume) ? std::nearbyint(state.EffectVolume) : 0;
  script::SetGlobalFromText(u"Volume",
                            platform::IntToText(static_cast<int64_t>(std::clamp(rounded, -1e9f, 1e9f))));
}

void LoadSounds() {
  // The path starts at the program's folder because each SetWorkingFolder call moves the base from
  // which a relative path would be resolved.
  const std::string program = platform::ProgramFolder() + "/";
  const char* folder = nullptr;
  for (int32_t number : kLoadOrder) {
    const SoundEntry& entry = kSoundTable[number - 1];
    // Compares pointers, not text: rows of one folder share the same constant. With the list
    // grouped by folder this switches three times, and the bare file names then resolve inside the
    // current one.
    if (entry.Folder != folder) {
      folder = entry.Folder;
      platform::SetWorkingFolder(program + folder);
    }
    platform::LoadSound(number, entry.File);  // a failure leaves the number empty
  }
}

float GroupVolume(SoundGroup group) {
  switch (group) {
    case SoundGroup::Effect: return ClientState.EffectVolume;
    case SoundGroup::Speech: return ClientState.VoiceVolume;
    case SoundGroup::Music: return ClientState.MusicVolume;
  }
  return 0.0f;
}

int32_t VolumePercent(float fraction) {
  if (!(fraction > 0.0f)) return 0;  // also not a number
  // Catches infinity too, before the multiplication. Below 1, 0.125 gives 12.5 and so 12, while
  // 0.375 gives 37.5 and so 38.
  if (fraction >= 1.0f) return 100;
  return script::IntegerFromFloat(fraction * 100.0f);  // halves to even
}

void PlaySoundEffect(int32_t number) {
  const SoundEntry* entry = FindSoundEntry(number);
  if (!entry || ClientState.SoundAvailable != 1 || ClientState.SoundEnabled != 1) return;
  const float volume = GroupVolume(entry->Group);
  if (!(volume > 0.0f) || !platform::SoundLoaded(number)) return;
  platform::PlaySound(number, VolumePercent(volume), false, true);
}

}  // namespace app
