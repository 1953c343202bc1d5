// The screen: textured quads drawn into the window with OpenGL, or kept by a recording screen.
//
// One screen at a time. The real one is an OpenGL context through GLX on the window's own X
// window (platform/window.h), so the frame loop owns the buffer swap. The recording screen draws
// nothing and keeps every call, for tests that check what would be drawn. Both answer every call
// below; before any screen is opened the calls do nothing and the size is 0 x 0. Main thread only.
//
// Consecutive quads of one image, blend mode and filter reach OpenGL as one batch; the batch is
// sent when any of them changes, on clear, grab and present.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/image.h"

namespace platform {

// ---- Records ---------------------------------------------------------------------------------

// A corner on the screen in pixels, top-left origin. W is the perspective weight of the corner
// (1 = flat); a quad whose corners have different weights is textured perspective-correct, as
// for a sprite turned in depth.
struct ScreenCorner {
  float X = 0.0f;
  float Y = 0.0f;
  float W = 1.0f;
};

// Source rectangle in image pixels; may reach outside the image (the edge pixels repeat).
struct SourceRect {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Width = 0;
  int32_t Height = 0;
};

// Corners in the order top-left, top-right, bottom-right, bottom-left of the source rectangle.
using QuadCorners = std::array<ScreenCorner, 4>;

// Tint of a quad: -1 = drawn as is (opaque, untinted); otherwise bits 24..31 are the alpha
// (255 opaque) and bits 0..23 the RGB the image is multiplied with (red low, FFFFFF untinted).
constexpr int64_t kNoTint = -1;
constexpr int64_t AlphaTint(int32_t alpha) {  // untinted with an alpha of 0..255
  return static_cast<int64_t>(0xFFFFFF) | (static_cast<int64_t>(alpha & 0xFF) << 24);
}

// Blend factors, numbered as the program stores them.
enum class BlendFactor : int32_t {
  Zero = 0, One, SourceColor, OneMinusSourceColor, DestinationColor, OneMinusDestinationColor,
  SourceAlpha, OneMinusSourceAlpha, DestinationAlpha, OneMinusDestinationAlpha, _COUNT
};

// One quad as the recording screen keeps it, with the blend mode in force when it was drawn.
struct RecordedQuad {
  ImageHandle Image = 0;
  SourceRect Source;
  QuadCorners Corners;
  int64_t Tint = kNoTint;
  int32_t BlendSource = 6;
  int32_t BlendDestination = 7;
  bool LinearFilter = false;
};

// ---- Opening and closing ---------------------------------------------------------------------
bool OpenScreen(int32_t width, int32_t height);  // GL screen in the open window at (0, 0) of
                                                 // this size; false (no screen) on failure
void UseRecordingScreen(int32_t width, int32_t height);  // replaces any screen with a recorder
void CloseScreen();                                      // textures go; the images stay
bool ScreenIsOpen();
bool ScreenIsRecording();
int32_t ScreenWidth();   // output size in pixels; 0 when closed
int32_t ScreenHeight();

// ---- Drawing ---------------------------------------------------------------------------------
void ClearScreen(uint32_t color);              // 0xBBGGRR, red in the low byte
void SetBlendMode(int32_t source, int32_t destination);  // factors 0..9; others ignored
void SetTextureFilter(bool linear);            // for quads drawn from now on (start: nearest)
void DrawQuad(ImageHandle image, SourceRect source, const QuadCorners& corners, int64_t tint);
void DrawImageScaled(ImageHandle image, float x, float y, float width, float height,
                     int32_t alpha);           // the whole image onto an upright rectangle
ImageHandle GrabScreen(int32_t x, int32_t y, int32_t width, int32_t height);  // a new image of
                                               // what was drawn since the last present (read
                                               // before the swap); 0 on failure
void PresentScreen();                          // sends the last batch and swaps the buffers

// ---- Recording screen ------------------------------------------------------------------------
const std::vector<RecordedQuad>& RecordedQuads();  // every quad since the last forget
void ForgetRecordedQuads();
uint32_t RecordedClearColor();     // colour of the last clear (a grab is filled with it)
int32_t RecordedClearCount();
int32_t RecordedPresentCount();

// ---- Real screen, for tests and the benchmark --------------------------------------------------
int32_t ScreenBatchCount();        // GL draw calls since the screen opened
int32_t ScreenQuadCount();         // quads since the screen opened

}  // namespace platform
