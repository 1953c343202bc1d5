// Settings file and window sizes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/settings.h"
#include "platform/files.h"

namespace {

using app::ClientState;

// A fresh HOME per test, so LoadSettings/SaveSettings never touch the real one.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's in place, so the pattern has to be a writable
    // array and not a pointer to a literal.
    char pattern[] = "/tmp/quill9-settings-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    home_ = pattern;
    setenv("HOME", home_.c_str(), 1);
    // The default language is taken from LANGUAGE, so a value inherited from the machine would
    // change results. Tests that need one set it themselves.
    unsetenv("LANGUAGE");
    // ClientState and WindowSizes are globals that outlive the fixture; without these two resets,
    // one test's values would leak into the next.
    app::ResetClientState();
    app::WindowSizes.clear();
  }
  void TearDown() override {
    std::string command = "rm -rf '" + home_ + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  // Spelled out here instead of being built from ClientState.SettingsFolder, so a save to the
  // wrong place shows up as an unreadable file.
  std::string File() const { return home_ + "/Hollowmere/Quill9/Configuration.ini"; }
  std::string home_;
};

// The saved form byte by byte: a UTF-8 byte-order mark, bare line feeds, a blank line before each
// group but the first, and volumes with six decimals. The name's o-umlaut is the two bytes C3 B6.
const char kSavedFile[] =
    "\xEF\xBB\xBF[General]\n"
    "LoginName = J\xC3\xB6rg O'Neil\n"
    "ServerAddress = cards.example.org\n"
    "ServerPort = 7100\n"
    "GameTips = 0\n"
    "Language = German\n"
    "CoinsFactorState = 10\n"
    "\n[Sound]\n"
    "Enabled = 0\n"
    "EffectVolume = 0.750000\n"
    "VoiceVolume = 0.000000\n"
    "MusicVolume = 1.000000\n"
    "\n[Window]\n"
    "Width = 1366\n"
    "Height = 768\n";

TEST_F(SettingsTest, SaveWritesExactBytesAndLoadReadsThemBack) {
  app::LoadSettings();  // no file yet: defaults, and the settings folder from HOME
  EXPECT_EQ(ClientState.SettingsFolder, home_ + "/Hollowmere/Quill9/");
  ClientState.LoginName = u"J\u00F6rg O'Neil";
  ClientState.ServerAddress = u"cards.example.org";
  // The numbers and the language from here on differ from the defaults (7016 for the port, 1600 x
  // 900 for the window), so a key lost in saving or loading cannot pass by falling back. The three
  // volumes are exact both in binary and in six decimals, which is why plain equality works on
  // them after the round trip.
  ClientState.ServerPort = 7100;
  ClientState.GameTips = 0;
  ClientState.Language = u"German";
  ClientState.CoinsFactorState = 10;
  ClientState.SoundEnabled = 0;
  ClientState.EffectVolume = 0.75f;
  ClientState.VoiceVolume = 0.0f;
  ClientState.MusicVolume = 1.0f;
  ClientState.Width = 1366;
  ClientState.Height = 768;
  ASSERT_TRUE(app::SaveSettings());

  std::string bytes;
  ASSERT_TRUE(platform::ReadWholeFile(File(), bytes));
  EXPECT_EQ(bytes, kSavedFile);
  // Saving goes through a temporary file beside the real one; after a successful save it must be
  // gone.
  EXPECT_FALSE(platform::FileExists(File() + ".tmp"));
  struct stat info;
  ASSERT_EQ(stat((home_ + "/Hollowmere").c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also carries; 0700 leaves the folder to its
  // owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // Wipes the values set above, so what is compared next can only have come from the file.
  app::ResetClientState();
  app::LoadSettings();
  EXPECT_EQ(ClientState.LoginName, u"J\u00F6rg O'Neil");
  EXPECT_EQ(ClientState.ServerAddress, u"cards.example.org");
  EXPECT_EQ(ClientState.ServerPort, 7100);
  EXPECT_EQ(ClientState.GameTips, 0);
  EXPECT_EQ(ClientState.Language, u"German");
  EXPECT_EQ(ClientState.CoinsFactorState, 10);
  EXPECT_EQ(ClientState.SoundEnabled, 0);
  EXPECT_EQ(ClientState.EffectVolume, 0.75f);
  EXPECT_EQ(ClientState.VoiceVolume, 0.0f);
  EXPECT_EQ(ClientState.MusicVolume, 1.0f);
  EXPECT_EQ(ClientState.Width, 1366);
  EXPECT_EQ(ClientState.Height, 768);
  EXPECT_EQ(app::WriteSettingsText(), kSavedFile);  // nothing lost or changed on the way
}

TEST_F(SettingsTest, FailedSaveKeepsTheOldFileWhole) {
  app::LoadSettings();
  ClientState.LoginName = u"old";
  ASSERT_TRUE(app::SaveSettings());
  // WriteSettingsText renders the current ClientState, so this copy has to be taken before
  // LoginName changes below.
  const std::string old = app::WriteSettingsText();

  // The new text cannot be written (its temporary file cannot be created): nothing is lost.
  ASSERT_EQ(mkdir((File() + ".tmp").c_str(), 0700), 0);
  ClientState.LoginName = u"new";
  // A folder sitting under the temporary name stops it from being opened as a file whoever runs
  // the test; withheld permissions would not stop root.
  EXPECT_FALSE(app::SaveSettings());
  std::string bytes;
  ASSERT_TRUE(platform::ReadWholeFile(File(), bytes));
  EXPECT_EQ(bytes, old);

  // With the obstacle gone the same change saves, so the failed attempt left nothing behind that
  // blocks a later one.
  ASSERT_EQ(rmdir((File() + ".tmp").c_str()), 0);
  ASSERT_TRUE(app::SaveSettings());
  ASSERT_TRUE(platform::ReadWholeFile(File(), bytes));
  EXPECT_EQ(bytes, app::WriteSettingsText());
}

TEST_F(SettingsTest, NoFileGivesDefaults) {
  setenv("LANGUAGE", "de_DE", 1);
  app::LoadSettings();
  EXPECT_EQ(ClientState.LoginName, u"");
  EXPECT_EQ(ClientState.ServerAddress, app::DefaultServerAddress());
  EXPECT_EQ(ClientState.ServerPort, 7016);
  EXPECT_EQ(ClientState.GameTips, 1);
  EXPECT_EQ(ClientState.Language, u"German");
  EXPECT_EQ(ClientState.CoinsFactorState, 1);
  EXPECT_EQ(ClientState.SoundEnabled, 1);
  EXPECT_EQ(ClientState.EffectVolume, 0.25f);
  EXPECT_EQ(ClientState.VoiceVolume, 0.5f);
  EXPECT_EQ(ClientState.MusicVolume, 0.25f);
  EXPECT_EQ(ClientState.Width, 1600);
  EXPECT_EQ(ClientState.Height, 900);
}

TEST_F(SettingsTest, LanguageFromTheEnvironmentOnlyForExactlyGerman) {
  struct Case { const char* environment; const char* file; const char16_t* language; };
  // LANGUAGE must match "de_DE" exactly; a suffix or the bare "de" gives English. A value in the
  // file wins over the environment and is kept even when it names no known language.
  const Case cases[] = {
      {"de_DE", "", u"German"},
      {"de_DE.UTF-8", "", u"English"},
      {"de", "", u"English"},
      {"en_US", "", u"English"},
      {nullptr, "", u"English"},
      {"de_DE", "[General]\nLanguage = Klingon\n", u"Klingon"},
      {"de_DE", "[General]\nLanguage =   \n", u"German"},  // empty counts as unset
  };
  for (const Case& c : cases) {
    if (c.environment) setenv("LANGUAGE", c.environment, 1);
    else unsetenv("LANGUAGE");
    // Nothing resets ClientState between rows, so reading must itself restore the default for a
    // missing key: the first row leaves German behind and the second expects English.
    app::ReadSettingsText(c.file);
    EXPECT_EQ(ClientState.Language, c.language) << (c.environment ? c.environment : "(unset)");
  }
}

TEST_F(SettingsTest, ReaderToleratesCaseBlanksCommentsAndLatin1) {
  // No byte-order mark: ISO-8859-1. Keys and groups in any case, CR LF, comments, blank lines,
  // a key outside any group, a group that is missing altogether ([Window]).
  app::ReadSettingsText(
      "LoginName = outside\n"
      "; a comment\r\n"
      "\n"
      "[general]\r\n"
      "LOGINNAME =\t J\xF6rg \t\r\n"
      "serverport=8000\n"
      "  [SOUND]  \n"
      "effectVOLUME = 0.5\n"
      "Enabled = yes\n");
  // The line before the first group is ignored, the blanks and tabs around the value are trimmed,
  // and the single byte F6 is read as ISO-8859-1.
  EXPECT_EQ(ClientState.LoginName, u"J\u00F6rg");
  EXPECT_EQ(ClientState.ServerPort, 8000);
  EXPECT_EQ(ClientState.EffectVolume, 0.5f);
  // A key that is present but holds no number reads as 0, not as the default 1; only a missing key
  // brings the default.
  EXPECT_EQ(ClientState.SoundEnabled, 0);       // not a number
  EXPECT_EQ(ClientState.VoiceVolume, 0.5f);     // missing key: default
  EXPECT_EQ(ClientState.Width, 1600);           // missing group: defaults
  EXPECT_EQ(ClientState.Height, 900);

  // With a byte-order mark the same bytes are UTF-8; a broken sequence becomes U+FFFD.
  app::ReadSettingsText("\xEF\xBB\xBF[General]\nLoginName = J\xC3\xB6rg\xFF\n");
  // FF can never occur in UTF-8, so it alone is replaced and the valid C3 B6 before it still
  // decodes.
  EXPECT_EQ(ClientState.LoginName, u"J\u00F6rg\uFFFD");
}

TEST_F(SettingsTest, OutOfRangeValuesAreReplaced) {
  struct Case { const char* width; const char* stake; int32_t expectWidth; int32_t expectStake; };
  // Sizes from 1 to 65535 are kept, which is what fits the 16-bit halves of a packed size; others
  // become the default. Stakes from 0 to 10 are kept, others become 1. Text reads as 0 first and
  // is then checked, so "abc" ends as width 1600 while "x" stays a valid stake of 0.
  const Case cases[] = {
      {"1000", "0", 1000, 0},   {"0", "10", 1600, 10},     {"-1366", "11", 1600, 1},
      {"65535", "-1", 65535, 1}, {"65536", "5", 1600, 5},   {"abc", "x", 1600, 0},
      {"4294968896", "1", 1600, 1},  // would wrap to 1600 + 2^32: refused, not wrapped
  };
  for (const Case& c : cases) {
    app::ReadSettingsText(std::string("[General]\nCoinsFactorState = ") + c.stake +
                          "\n[Window]\nWidth = " + c.width + "\nHeight = " + c.width + "\n");
    EXPECT_EQ(ClientState.Width, c.expectWidth) << c.width;
    // The same text is used for both sides, and an expected width of 1600 marks a replaced value,
    // whose height is then 900. This holds only while no row passes a plain "1600".
    EXPECT_EQ(ClientState.Height, c.expectWidth == 1600 ? 900 : c.expectWidth) << c.width;
    EXPECT_EQ(ClientState.CoinsFactorState, c.expectStake) << c.stake;
  }
}

// Unpacks the global list into pairs, so it can be compared with a table and a failure prints
// readable sizes.
std::vector<std::pair<int32_t, int32_t>> Sizes() {
  std::vector<std::pair<int32_t, int32_t>> sizes;
  for (int32_t packed : app::WindowSizes) {
    sizes.emplace_back(app::PackedWidth(packed), app::PackedHeight(packed));
  }
  return sizes;
}

using SizeList = std::vector<std::pair<int32_t, int32_t>>;

TEST_F(SettingsTest, WindowSizesFollowTheMonitors) {
  struct Case {
    const char* name;
    std::vector<app::MonitorSize> monitors;
    int32_t width, height;        // configured
    SizeList list;
    int32_t endWidth, endHeight;  // after the list is built
  };
  // A standard size is listed when at least one monitor can hold it: in the fourth row the second
  // monitor alone brings in 1600 x 900. A configured size that fits is added in order if absent;
  // one that does not gives way to the largest listed, so 1920 x 1080 on a 1680 x 1050 monitor
  // becomes 1600 x 900. Without monitors the configured size stays.
  const Case cases[] = {
      {"1366 x 768", {{1366, 768}}, 1600, 900,
       {{1200, 675}, {1280, 720}, {1366, 768}}, 1366, 768},
      {"1920 x 1080", {{1920, 1080}}, 1600, 900,
       {{1200, 675}, {1280, 720}, {1366, 768}, {1600, 900}, {1920, 1080}}, 1600, 900},
      {"taller than 16:9", {{1680, 1050}}, 1920, 1080,
       {{1200, 675}, {1280, 720}, {1366, 768}, {1600, 900}}, 1600, 900},
      {"two monitors, the second wider", {{1366, 768}, {1680, 1050}}, 1600, 900,
       {{1200, 675}, {1280, 720}, {1366, 768}, {1600, 900}}, 1600, 900},
      {"two monitors, the second smaller", {{1920, 1080}, {1280, 1024}}, 1920, 1080,
       {{1200, 675}, {1280, 720}, {1366, 768}, {1600, 900}, {1920, 1080}}, 1920, 1080},
      {"own size sorted in", {{1920, 1080}}, 1000, 600,
       {{1000, 600}, {1200, 675}, {1280, 720}, {1366, 768}, {1600, 900}, {1920, 1080}}, 1000,
       600},
      {"no monitor", {}, 1366, 768, {}, 1366, 768},
  };
  for (const Case& c : cases) {
    ClientState.Width = c.width;
    ClientState.Height = c.height;
    // Reads the configured size and may replace it, so both fields are set first. It must also
    // discard the previous row's list: the last row expects none after a row with six.
    app::BuildWindowSizeListFor(c.monitors);
    EXPECT_EQ(Sizes(), c.list) << c.name;
    EXPECT_EQ(ClientState.WindowSizeCount, static_cast<int32_t>(c.list.size())) << c.name;
    EXPECT_EQ(ClientState.Width, c.endWidth) << c.name;
    EXPECT_EQ(ClientState.Height, c.endHeight) << c.name;
  }
}

TEST_F(SettingsTest, WindowSizeLookups) {
  EXPECT_EQ(app::WindowSizeAt(0), 0);  // empty list
  const app::MonitorSize monitor[] = {{1366, 768}};
  app::BuildWindowSizeListFor(monitor);
  // Positions outside the list are clamped to its first or last entry instead of failing.
  EXPECT_EQ(app::WindowSizeAt(-5), app::PackWindowSize(1200, 675));
  EXPECT_EQ(app::WindowSizeAt(1), app::PackWindowSize(1280, 720));
  EXPECT_EQ(app::WindowSizeAt(99), app::PackWindowSize(1366, 768));
  // This lookup counts from 1 because 0 means not listed, while WindowSizeAt counts from 0: 1200 x
  // 675 is entry 0 there and 1 here.
  EXPECT_EQ(app::WindowSizeIndex(1200, 675), 1);
  EXPECT_EQ(app::WindowSizeIndex(1366, 768), 3);
  EXPECT_EQ(app::WindowSizeIndex(1600, 900), 0);
  // The width fills the low 16 bits and the height the high ones: 1920 + 1080 * 65536 = 70780800.
  EXPECT_EQ(app::PackWindowSize(1920, 1080), 1920 + (1080 << 16));
}

}  // namespace
