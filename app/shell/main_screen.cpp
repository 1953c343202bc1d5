// Opening the window and screen, and the image table.
#include "app/shell/main_screen.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/language.h"
#include "app/settings.h"
#include "app/sounds.h"
#include "game/table_layout.h"
#include "gui/sprite.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/window.h"

namespace shell {
namespace {

// One image object: its file under the resource folder, anchor, nine-patch borders (top, right,
// bottom, left; all 0 = none) and whether it blends additively.
struct ImageRow {
  int32_t number;
  const char* file;
  float anchorX, anchorY;
  float top, right, bottom, left;
  bool additive;
};

constexpr ImageRow kImages[] = {
    {kCursorImage, "Cursor.png", 0.25f, 0.25f, 0, 0, 0, 0, false},
};

[[noreturn]] void FailToOpen(const char* what) {
  std::fprintf(stderr, "quill9: %s\n", what);
  std::exit(1);
}

}  // namespace

void EnterResourceFolder() { platform::SetWorkingFolder(platform::ProgramFolder() + "/Resources"); }

void LoadImages() {
  for (const ImageRow& row : kImages) {
    if (!gui::LoadSprite(row.number, row.file, 0)) continue;
    gui::SetSpriteAnchor(row.number, row.anchorX, row.anchorY);
    if (row.top != 0 || row.right != 0 || row.bottom != 0 || row.left != 0)
      gui::SetSpriteBorders(row.number, row.top, row.right, row.bottom, row.left, 0);
    if (row.additive) gui::SetSpriteBlendMode(row.number, 6, 1, 0);
  }
}

void OpenMainScreen(int32_t) {
  const int32_t width = app::ClientState.Width, height = app::ClientState.Height;
  game::ComputeScreenMetrics(width, height);
  if (!platform::OpenWindow(width, height, kWindowTitle)) FailToOpen("cannot open the window");
  platform::AddKeyboardShortcut(platform::kSdlKeyF12, kScreenshotMenuId);
  if (!platform::OpenScreen(width, height)) FailToOpen("cannot open an OpenGL screen");
  platform::SetTextureFilter(true);
  EnterResourceFolder();
  app::LoadLanguage(u"");  // the language list and the configured language
  app::StartSounds();      // sound output and, when sound is on, the sound bank
  EnterResourceFolder();   // loading the sounds left the working folder on the speech folder
  gui::SetSpriteAnchor(-1, 0.5f, 0.5f);
  LoadImages();
}

}  // namespace shell
