/*
 * Moves the user's settings between the text of an ini file and the global ClientState, and keeps
 * the list of window sizes in step with the stored width and height. Reading splits the bytes into
 * entries, then fetches each saved field by group and key. Writing goes straight from ClientState
 * to text. The window-size part joins fixed sizes with the stored one, drops those beyond the
 * monitors' limit and may change the stored size to one that is left.
 */
#include "app/settings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/files.h"
#include "platform/number_text.h"
#include "platform/safe_file.h"
#include "platform/utf.h"
#include "platform/window.h"

#ifndef QUILL_SERVER_HOST
#define QUILL_SERVER_HOST "localhost"
#endif

namespace app {

ClientStateRecord ClientState;
std::vector<int32_t> WindowSizes;

namespace {

constexpr int32_t kDefaultWidth = 1600;
constexpr int32_t kDefaultHeight = 900;

// The fixed entries of the window-size list, before the monitors limit it.
constexpr MonitorSize kOfferedSizes[] = {
    {1920, 1080}, {1600, 900}, {1366, 768}, {1280, 720}, {1200, 675}};

// ---- Reading ----------------------------------------------------------------------------------

// One "key = value" line of the file, with the group it stands in.
struct Entry {
  std::u16string group;  // lower case
  std::u16string key;    // lower case
  std::u16string value;  // blanks and tabs around it removed
};

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Lines are split at '\n' alone, so a file with "\r\n" endings leaves a '\r' that would otherwise
// end up in the value.
std::u16string_view Trim(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && (IsBlank(text.back()) || text.back() == u'\r')) text.remove_suffix(1);
  return text;
}

std::u16string Lower(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return out;
}

// The file's text: UTF-8 after a byte-order mark, else ISO-8859-1 (each byte one code unit).
std::u16string DecodeFile(std::string_view bytes) {
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    return platform::Utf8ToUtf16(bytes.substr(3));
  }
  return platform::AsciiToUtf16(bytes);   // byte-for-byte widening is exactly ISO-8859-1
}

std::vector<Entry> ParseEntries(std::string_view bytes) {
  std::vector<Entry> entries;
  const std::u16string text = DecodeFile(bytes);
  std::u16string group;
  bool inGroup = false;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    std::u16string_view line = Trim(std::u16string_view(text).substr(start, end - start));
    start = end + 1;
    if (line.empty() || line.front() == u';') continue;
    if (line.front() == u'[') {
      size_t close = line.find(u']');
      // An unclosed header is skipped, and the lines after it still count to the group before it.
      if (close == std::u16string_view::npos) continue;
      group = Lower(Trim(line.substr(1, close - 1)));
      inGroup = true;
      continue;
    }
    size_t equals = line.find(u'=');
    if (!inGroup || equals == std::u16string_view::npos) continue;
    // The first '=' splits the line, so "LoginName = a=b" keeps the value "a=b".
    entries.push_back({group, Lower(Trim(line.substr(0, equals))),
                       std::u16string(Trim(line.substr(equals + 1)))});
  }
  return entries;
}

// The last entry of group/key (both lower case), or null.
const Entry* Find(const std::vector<Entry>& entries, std::u16string_view group,
                  std::u16string_view key) {
  const Entry* found = nullptr;
  for (const Entry& entry : entries) {
    if (entry.group == group && entry.key == key) found = &entry;
  }
  return found;
}

// An integer that is not a number, or does not fit 32 bits, reads as 0.
int32_t ReadInt(const std::vector<Entry>& entries, std::u16string_view group,
                std::u16string_view key, int32_t fallback) {
  const Entry* entry = Find(entries, group, key);
  if (!entry) return fallback;
  // Parsed in 64 bits so that a number too large for 32 bits is noticed before the cast. The
  // fallback stands only for an absent key.
  int64_t value = platform::TextToInt64(entry->value);
  if (value < INT32_MIN || value > INT32_MAX) return 0;
  return static_cast<int32_t>(value);
}

float ReadFloat(const std::vector<Entry>& entries, std::u16string_view group,
                std::u16string_view key, float fallback) {
  const Entry* entry = Find(entries, group, key);
  if (!entry) return fallback;
  float value = platform::TextToFloat(entry->value);
  return std::isfinite(value) ? value : 0.0f;
}

std::u16string ReadText(const std::vector<Entry>& entries, std::u16string_view group,
                        std::u16string_view key, std::u16string_view fallback) {
  const Entry* entry = Find(entries, group, key);
  return std::u16string(entry ? std::u16string_view(entry->value) : fallback);
}

// A size outside 1..65535 would not survive packing; it counts as absent.
int32_t ReadSize(const std::vector<Entry>& entries, std::u16string_view key, int32_t fallback) {
  // Width and height fall back separately: "Width = 0" with "Height = 800" gives 1600 x 800.
  int32_t value = ReadInt(entries, u"window", key, fallback);
  return value >= 1 && value <= 0xFFFF ? value : fallback;
}

// ---- Writing ----------------------------------------------------------------------------------

void Line(std::string& out, std::string_view key, std::string_view value) {
  out.append(key);
  out.append(" = ");
  out.append(value);
  out.push_back('\n');
}

std::string Float6(float value) { return platform::FixedToUtf8(static_cast<double>(value), 6); }

}  // namespace

std::u16string DefaultServerAddress() { return platform::AsciiToUtf16(QUILL_SERVER_HOST); }

void ResetClientState() {
  // Set field by field because the atomic ServerConnection makes the record impossible to assign
  // as a whole; a new field needs its own line here.
  ClientStateRecord& s = ClientState;
  s.LoginName.clear();
  s.ServerAddress = DefaultServerAddress();
  s.ServerPort = 7016;
  s.SettingsFolder.clear();
  s.ServerConnection.store(0);
  s.GameTips = 1;
  s.Language.clear();
  s.Languages.clear();
  s.CoinsFactorState = 1;
  s.SoundAvailable = 0;
  s.SoundEnabled = 1;
  s.EffectVolume = 0.25f;
  s.VoiceVolume = 0.5f;
  s.MusicVolume = 0.25f;
  s.WindowSizeCount = 0;
  s.Width = kDefaultWidth;
  s.Height = kDefaultHeight;
  s.TutorialStep = 0;
}

void ReadSettingsText(std::string_view fileBytes) {
  const std::vector<Entry> entries = ParseEntries(fileBytes);
  ClientStateRecord& s = ClientState;
  s.ServerAddress = ReadText(entries, u"general", u"serveraddress",
                             DefaultServerAddress());
  s.ServerPort = ReadInt(entries, u"general", u"serverport", 7016);
  s.LoginName = ReadText(entries, u"general", u"loginname", u"");
  s.GameTips = ReadInt(entries, u"general", u"gametips", 1);
  s.CoinsFactorState = ReadInt(entries, u"general", u"coinsfactorstate", 1);
  if (s.CoinsFactorState < 0 || s.CoinsFactorState > 10) s.CoinsFactorState = 1;
  s.Language = ReadText(entries, u"general", u"language", u"");
  // Also taken when the key is present but empty. The variable must equal "de_DE" exactly for
  // German, and null is tested first because a string view cannot be built from a null pointer.
  if (s.Language.empty()) {
    const char* language = std::getenv("LANGUAGE");
    s.Language = language && std::string_view(language) == "de_DE" ? u"German" : u"English";
  }
  s.SoundEnabled = ReadInt(entries, u"sound", u"enabled", 1);
  s.EffectVolume = ReadFloat(entries, u"sound", u"effectvolume", 0.25f);
  s.VoiceVolume = ReadFloat(entries, u"sound", u"voicevolume", 0.5f);
  s.MusicVolume = ReadFloat(entries, u"sound", u"musicvolume", 0.25f);
  s.Width = ReadSize(entries, u"width", kDefaultWidth);
  s.Height = ReadSize(entries, u"height", kDefaultHeight);
}

std::string WriteSettingsText() {
  const ClientStateRecord& s = ClientState;
  // The byte-order mark makes DecodeFile read the file back as UTF-8; without it, letters outside
  // ASCII would come back changed.
  std::string out = "\xEF\xBB\xBF";
  out.append("[General]\n");
  // The key names must match those in ReadSettingsText apart from case, otherwise a value is
  // written but read back as its default. Comments and unknown keys of the old file are not
  // carried over.
  Line(out, "LoginName", platform::Utf16ToUtf8(s.LoginName));
  Line(out, "ServerAddress", platform::Utf16ToUtf8(s.ServerAddress));
  Line(out, "ServerPort", platform::IntToUtf8(s.ServerPort));
  Line(out, "GameTips", platform::IntToUtf8(s.GameTips));
  Line(out, "Language", platform::Utf16ToUtf8(s.Language));
  Line(out, "CoinsFactorState", platform::IntToUtf8(s.CoinsFactorState));
  out.append("\n[Sound]\n");
  Line(out, "Enabled", platform::IntToUtf8(s.SoundEnabled));
  Line(out, "EffectVolume", Float6(s.EffectVolume));
  Line(out, "VoiceVolume", Float6(s.VoiceVolume));
  Line(out, "MusicVolume", Float6(s.MusicVolume));
  out.append("\n[Window]\n");
  Line(out, "Width", platform::IntToUtf8(s.Width));
  Line(out, "Height", platform::IntToUtf8(s.Height));
  return out;
}

void LoadSettings() {
  ClientState.SettingsFolder = platform::HomeFolder() + "/Hollowmere/Quill9/";
  std::string bytes;
  platform::ReadWholeFile(ClientState.SettingsFolder + "Configuration.ini", bytes);
  ReadSettingsText(bytes);  // a missing file gives every default
  // Comes last because the list is built around the Width and Height just read.
  BuildWindowSizeList();
}

bool SaveSettings() {
  const std::string home = platform::HomeFolder();
  platform::CreateFolder(home + "/Hollowmere");
  platform::CreateFolder(home + "/Hollowmere/Quill9");
  // The folder is empty until LoadSettings has run; going on would write to a relative path in the
  // current working folder.
  if (ClientState.SettingsFolder.empty()) return false;
  return platform::ReplaceFileSafely(ClientState.SettingsFolder + "Configuration.ini",
                                     WriteSettingsText());
}

// ---- Window sizes -------------------------------------------------------------------------------

void BuildWindowSizeList() {
  std::vector<MonitorSize> monitors;
  const int32_t count = platform::MonitorCount();
  for (int32_t i = 0; i < count; ++i) {
    monitors.push_back({platform::MonitorWidth(i), platform::MonitorHeight(i)});
  }
  BuildWindowSizeListFor(monitors);
}

void BuildWindowSizeListFor(std::span<const MonitorSize> monitors) {
  ClientStateRecord& s = ClientState;
  WindowSizes.clear();
  for (const MonitorSize& size : kOfferedSizes) {
    WindowSizes.push_back(PackWindowSize(size.Width, size.Height));
  }
  if (WindowSizeIndex(s.Width, s.Height) == 0) {
    WindowSizes.push_back(PackWindowSize(s.Width, s.Height));
  }

  // The largest 16:9 area of any monitor; a monitor at least as wide as 16:9 is bounded by its
  // height, a taller one by its width. h/9 <= w/16 is compared exactly as h*16 <= w*9.
  int64_t maxW = 0, maxH = 0;
  // A monitor that raises the limit sets both values, so they belong to the same monitor. Without
  // monitors both stay 0 and the fixed sizes are all dropped below.
  for (const MonitorSize& monitor : monitors) {
    const int64_t w = monitor.Width, h = monitor.Height;
    // A 1920 x 1200 monitor has 19200 > 17280, so it counts as taller and gives 1920 x 1080; 2560
    // x 1080 has 17280 <= 23040 and gives 1920 x 1080 too.
    if (h * 16 <= w * 9) {
      if (h > maxH) {
        maxH = h;
        // Rounding up matters for a 1366 x 768 monitor: 768 * 16 / 9 is 1365.33, and (12288 + 8) /
        // 9 gives 1366. Rounded down, the limit would shut out the offered 1366 x 768.
        maxW = (maxH * 16 + 8) / 9;  // ceil(maxH * 16 / 9)
      }
    } else if (w > maxW) {
      maxW = w;
      maxH = (maxW * 9 + 15) / 16;  // ceil(maxW * 9 / 16)
    }
  }
  std::erase_if(WindowSizes, [&](int32_t packed) {
    return PackedWidth(packed) > maxW || PackedHeight(packed) > maxH;
  });
  // Height sits in the upper 16 bits, so this orders by height, then by width. A height from 32768
  // up sets the sign bit, and a signed comparison would put it first.
  std::stable_sort(WindowSizes.begin(), WindowSizes.end(), [](int32_t a, int32_t b) {
    return static_cast<uint32_t>(a) < static_cast<uint32_t>(b);
  });
  s.WindowSizeCount = static_cast<int32_t>(WindowSizes.size());

  // Relies on the sort: back() is the largest packed size left. A stored 1920 x 1200 on a single
  // monitor of that size was dropped above, so it becomes 1920 x 1080. With an empty list the
  // stored size stays as it is.
  if (!WindowSizes.empty() && WindowSizeIndex(s.Width, s.Height) == 0) {
    s.Width = PackedWidth(WindowSizes.back());
    s.Height = PackedHeight(WindowSizes.back());
  }
}

int32_t WindowSizeIndex(int32_t width, int32_t height) {
  for (size_t i = 0; i < WindowSizes.size(); ++i) {
    // Compares unpacked values, so a width above 65535 never matches an entry that shares its
    // lower 16 bits.
    if (PackedWidth(WindowSizes[i]) == width && PackedHeight(WindowSizes[i]) == height) {
      return static_cast<int32_t>(i) + 1;
    }
  }
  return 0;
}

int32_t WindowSizeAt(int32_t index) {
  if (WindowSizes.empty()) return 0;
  // Tested before the cast to size_t, which would turn a negative index into a huge one and give
  // the last entry. The index counts from 0, so a result of WindowSizeIndex needs 1 subtracted; an
  // absent size then gives -1 and the first entry.
  if (index < 0) return WindowSizes.front();
  if (static_cast<size_t>(index) < WindowSizes.size()) return WindowSizes[index];
  return WindowSizes.back();
}

}  // namespace app
