// Settings and window sizes: the shell's record of user settings and of the server connection,
// its settings file "Configuration.ini", and the list of window sizes the settings window offers.
//
// Everything here runs on the main thread, except `ClientState.ServerConnection`, which the
// account workers also store (a single atomic handle).
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// ---- Records ---------------------------------------------------------------------------------

// One language file found in "Resources/Languages" (filled by LoadLanguage, app/language.h).
struct LanguageEntry {
  std::u16string File;  // file name with ".xml", without folder
  std::u16string Name;  // display name: the root's Name attribute, else File without ".xml"
};

// The settings and connection record; one global, `ClientState`. Fields marked "not saved" are
// run-time state only.
struct ClientStateRecord {
  std::u16string LoginName;              // last user name used to log in
  std::u16string ServerAddress;          // host name or address of the game server
  int32_t ServerPort = 7016;             // TCP port of the game server
  std::string SettingsFolder;            // UTF-8 path of the settings file's folder, ends with "/"
  std::atomic<int32_t> ServerConnection{0};  // connection handle, 0 = none (not saved)
  int32_t GameTips = 1;                  // 1 = show game hints
  std::u16string Language;               // language file name without ".xml", e.g. "English"
  std::vector<LanguageEntry> Languages;  // language files found (not saved)
  int32_t CoinsFactorState = 1;          // stake index 0..10 last used to open a match
  int32_t SoundAvailable = 0;            // 1 when the sound output started (not saved)
  int32_t SoundEnabled = 1;              // 1 = sound on
  float EffectVolume = 0.25f;            // 0.0..1.0, sound effects
  float VoiceVolume = 0.5f;              // 0.0..1.0, speech
  float MusicVolume = 0.25f;             // 0.0..1.0, music
  int32_t WindowSizeCount = 0;           // number of entries of WindowSizes (not saved)
  int32_t Width = 1600;                  // inner window size in pixels
  int32_t Height = 900;
  int32_t TutorialStep = 0;              // 0 = no tutorial running, else its step (not saved)
};

extern ClientStateRecord ClientState;

// Offered window sizes, each packed as width | height << 16, ascending by the packed value.
extern std::vector<int32_t> WindowSizes;

inline int32_t PackWindowSize(int32_t width, int32_t height) {
  return static_cast<int32_t>((static_cast<uint32_t>(width) & 0xFFFFu) |
                              ((static_cast<uint32_t>(height) & 0xFFFFu) << 16));
}
inline int32_t PackedWidth(int32_t packed) { return static_cast<int32_t>(packed & 0xFFFF); }
inline int32_t PackedHeight(int32_t packed) {
  return static_cast<int32_t>((static_cast<uint32_t>(packed) >> 16) & 0xFFFFu);
}

// ---- Settings file ---------------------------------------------------------------------------

void LoadSettings();  // fills ClientState from the file (defaults for what is missing), then
                      // BuildWindowSizeList(); once at start-up
bool SaveSettings();  // writes the whole file (temporary file renamed over the old one);
                      // false when it could not be written (callers ignore it)

// ---- Window sizes ----------------------------------------------------------------------------

struct MonitorSize {
  int32_t Width = 0;
  int32_t Height = 0;
};

void BuildWindowSizeList();                     // from the platform's monitor list
void BuildWindowSizeListFor(std::span<const MonitorSize> monitors);  // the same, monitors given
int32_t WindowSizeAt(int32_t index);            // index < 0: first, >= count: last; 0 when empty
int32_t WindowSizeIndex(int32_t width, int32_t height);  // 1-based position, 0 when absent

// ---- Pieces of LoadSettings/SaveSettings, for tests --------------------------------------------

std::u16string DefaultServerAddress();             // the build's game server host name
void ResetClientState();                           // every field to its default (connection 0)
void ReadSettingsText(std::string_view fileBytes);  // saved fields := defaults, then the file
std::string WriteSettingsText();                   // the file's exact bytes for ClientState

}  // namespace app
