// Opening the program's window and screen, and loading the images drawn on it.
#pragma once

#include <cstdint>
#include <string_view>

namespace shell {

inline constexpr std::u16string_view kWindowTitle = u"Quill9 - Version 0.4.1.363 Alpha";
constexpr int32_t kScreenshotMenuId = 1;  // the menu event F12 raises
constexpr int32_t kCursorImage = 34;      // image object of the mouse cursor

// Computes the screen metrics, opens window 0 at the configured size with F12 as the
// screenshot shortcut, the OpenGL screen in it with linear filtering, and loads the resources.
// first = 1 at start-up, 0 when reopened for a new window size. A window or screen that cannot
// open ends the program with status 1 and a message on standard error.
void OpenMainScreen(int32_t first);

// The resource folder beside the program ("<program folder>/Resources"), made the working folder.
void EnterResourceFolder();

// Loads the numbered images of the image table, each with its anchor, borders and blending.
void LoadImages();

}  // namespace shell
