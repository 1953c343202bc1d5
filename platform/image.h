// Images: RGBA pixel buffers addressed by handle, decoded from PNG, JPEG and BMP, saved as PNG.
//
// An image is the platform's texture: the screen uploads its pixels when it is first drawn and
// again after they change, so images exist with or without an open screen. Handles are positive
// 32-bit numbers (scripts carry them as integers); 0 names nothing, and a stale or made-up handle
// finds nothing, so every call on it does nothing or answers 0/empty. Images are reference
// counted, because sprites share textures (copies, borrowed back faces). Main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

using ImageHandle = int32_t;  // 0 = none

// Pixels are 32-bit values, red in bits 0..7, green 8..15, blue 16..23, alpha 24..31 (so the
// bytes in memory are R, G, B, A), rows from the top, no padding.
constexpr int32_t kMaxImageSide = 16384;

// ---- Creating and releasing --------------------------------------------------------------------
ImageHandle CreateImage(int32_t width, int32_t height);  // transparent black; 0 when a side is
                                                         // < 1 or > kMaxImageSide
ImageHandle CopyImage(ImageHandle image);                // new image with the same pixels; 0 if none
void RetainImage(ImageHandle image);                     // one more reference
void FreeImage(ImageHandle image);                       // drops one reference; the last frees it
bool ImageExists(ImageHandle image);
int32_t CountImages();                                   // live images (tests check for leaks)

// ---- Size and pixels -------------------------------------------------------------------------
int32_t ImageWidth(ImageHandle image);   // 0 when the image does not exist
int32_t ImageHeight(ImageHandle image);
std::span<const uint32_t> ImagePixels(ImageHandle image);  // empty when it does not exist
std::span<uint32_t> WriteImagePixels(ImageHandle image);   // the same, writable; marks the image
                                                           // changed so the screen uploads it again
void FillImageRect(ImageHandle image, int32_t x, int32_t y, int32_t width, int32_t height,
                   uint32_t pixel);                        // clipped to the image
void FlipImageRows(ImageHandle image);                     // row i <-> row height - 1 - i
uint32_t ImageChangeCount(ImageHandle image);              // grows with every write (screen use)

// ---- Files and memory ------------------------------------------------------------------------
// Decoding accepts PNG (any colour type, with or without alpha), baseline and progressive JPEG
// and uncompressed BMP (24 and 32 bits, bottom-up or top-down). Anything else gives 0.
ImageHandle DecodeImage(std::span<const uint8_t> data);
ImageHandle DecodeImage(std::string_view data);
ImageHandle LoadImageFile(const std::string& path);       // 0 when unreadable or undecodable
bool SaveImagePng(ImageHandle image, const std::string& path);  // RGBA PNG; false on failure

}  // namespace platform
