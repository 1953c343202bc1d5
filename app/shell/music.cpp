/*
 * Picks one track from the state of the match, stops the other four and starts or adjusts the
 * chosen one. No choice is stored here: each UpdateMusic call derives it anew from the match
 * number, the result window's flags and the attack counts of both sides. A lobby track already
 * playing only changes its volume, whereas the match and result tracks start over, so a call per
 * frame would hold them at their beginning. SetMusicVolume leaves the choice alone while some
 * track plays.
 */
#include "app/shell/music.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "app/settings.h"
#include "app/sounds.h"
#include "game/match_state.h"
#include "gui/controls.h"
#include "platform/sound.h"
#include "script/conversions.h"

namespace shell {
namespace {

constexpr int32_t kResultWindow = 139;
constexpr int32_t kTracks[] = {app::MusicLobby, app::MusicGame, app::MusicFirstAttack,
                               app::MusicNextAttack, app::MusicResult};

// Stops every track but keep (each only when loaded).
void StopTracksExcept(int32_t keep) {
  for (int32_t track : kTracks) {
    if (track != keep && platform::SoundLoaded(track)) platform::StopSound(track);
  }
}

// Starts a track from its beginning, looped; its earlier playback stops first.
bool RestartTrack(int32_t track, int32_t volume) {
  if (!platform::SoundLoaded(track)) return false;
  return platform::PlaySound(track, volume, true, false);
}

bool ResultWindowShown() { return (gui::GetControlFlags(kResultWindow) & 4) != 0; }

}  // namespace

int32_t NextAttackFrequency(int32_t level) {
  // Levels below 2 count as 2. Level 3 gives 44100 x 2^(1/6), about 49501 Hz, and level 8 a full
  // octave, 88200 Hz. The cap keeps high levels within 32 bits.
  const double hz = 44100.0 * std::exp2(static_cast<double>(std::max(level, 2) - 2) / 6.0);
  return script::IntegerFromDouble(std::min(hz, 1.0e9));
}

void UpdateMusic(float volume, int32_t mode) {
  const app::ClientStateRecord& state = app::ClientState;
  if (state.SoundAvailable == 0) return;
  if (volume == -1.0f) volume = state.MusicVolume;
  if ((mode == -1 && state.SoundEnabled == 0) || mode == 0 || volume == 0.0f) return;
  const int32_t percent = app::VolumePercent(volume);

  game::MatchState& match = game::Match();
  if (match.matchNumber == 0) {
    StopTracksExcept(app::MusicLobby);
    if (!platform::SoundLoaded(app::MusicLobby)) return;
    if (platform::SoundPlaying(app::MusicLobby)) {
      platform::SetSoundVolume(app::MusicLobby, percent);
    } else {
      RestartTrack(app::MusicLobby, percent);
    }
    return;
  }
  if (ResultWindowShown()) {
    StopTracksExcept(app::MusicResult);
    RestartTrack(app::MusicResult, percent);
    return;
  }
  // The side with more attacks decides: 1 and 3 give level 3.
  const int32_t level = std::max({0, match.sides[0].attacks, match.sides[1].attacks});
  const int32_t track = level == 0   ? app::MusicGame
                        : level == 1 ? app::MusicFirstAttack
                                     : app::MusicNextAttack;
  StopTracksExcept(track);
  if (RestartTrack(track, percent) && track == app::MusicNextAttack) {
    platform::SetSoundFrequency(track, NextAttackFrequency(level));
  }
}

void SetMusicVolume(float volume) {
  if (app::ClientState.SoundAvailable == 0) return;
  // Stopping at the first match is enough because UpdateMusic stops the other tracks before it
  // starts one.
  for (int32_t track : kTracks) {
    if (platform::SoundLoaded(track) && platform::SoundPlaying(track)) {
      platform::SetSoundVolume(track, app::VolumePercent(volume));
      return;
    }
  }
  UpdateMusic(volume, 1);
}

}  // namespace shell
