// The program's spine: start-up in its fixed order, the frame loop and the one way out.
#pragma once

#include <cstdint>
#include <string>

#include "platform/date.h"
#include "platform/window.h"

namespace shell {

constexpr uint32_t kBackgroundColor = 0x004020;  // 0xBBGGRR: the dark green table

// ---- Start and end ---------------------------------------------------------------------------
void StartProgram();               // every start-up step up to the open screen
[[noreturn]] void RunFrameLoop();  // frames until the program ends
[[noreturn]] void EndProgram(int32_t status);  // shuts the platform down and exits

// ---- One frame -------------------------------------------------------------------------------
// Runs one frame; returns false once a close request asks the program to end (the settings are
// saved by then), so tests can run frames without the process exiting.
bool RunFrame();
bool HandleWindowEvent(const platform::WindowEvent& event);  // false on a close request
void DrawFrame();                  // clear, everything drawn, the cursor last
void PresentFrame();               // a requested screenshot, then the buffer swap

// ---- Screenshots -----------------------------------------------------------------------------
void RequestScreenshot();          // taken from the finished frame, before it is presented
std::string ScreenshotPath(const platform::LocalDate& date);  // settings folder + time + ".png"
bool SaveScreenshot();             // the whole screen now; false (silently) on failure

}  // namespace shell
