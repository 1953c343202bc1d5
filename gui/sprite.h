// Sprites: the engine's drawables. A sprite is a list of frames, each an image with a source
// rectangle, optional nine-patch borders, a tint and blend factors, drawn as one or nine quads
// that are anchored, sized, turned in three dimensions and projected with a simple perspective.
//
// A sprite argument is a number 0..65535 (the number table), a handle of 65536 or more (from
// creation with -1), or -1 for the default sprite, whose anchor and rotation every new sprite
// copies and whose first frame gives every new frame its tint and blend factors. An argument that
// names nothing makes every call do nothing and answer 0. Creating, finding and freeing take the
// registry's recursive mutex; everything else runs on the main thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/image.h"
#include "platform/screen.h"

namespace gui {

using SpriteId = int32_t;  // number 0..65535, handle >= 65536, -1 the default sprite; 0 from a
                           // failed creation

// ---- Records ---------------------------------------------------------------------------------
struct SpriteFrame {
  platform::ImageHandle Texture = 0;      // the frame's image (0: draws nothing)
  platform::ImageHandle BackTexture = 0;  // shown when the quad faces away; 0 = none
  int32_t BackIsMirroredCopy = 0;         // 1: BackTexture is Texture with its rows reversed
  int32_t TextureWidth = 0;               // size of Texture when the frame was added
  int32_t TextureHeight = 0;
  float ClipX = 0, ClipY = 0, ClipWidth = 0, ClipHeight = 0;  // source rectangle, texture pixels
  int32_t NinePatch = 0;                  // 1 = drawn as nine patches
  float BorderTop = 0, BorderRight = 0, BorderBottom = 0, BorderLeft = 0;  // texture pixels
  int64_t Color = -1;                     // tint (see platform::DrawQuad); -1 = as is
  int32_t BlendSource = 6;                // platform blend factors; source -1 = leave as it is
  int32_t BlendDestination = 7;
};

struct Sprite {
  SpriteId Number = 0;                    // number 0..65535, or its own handle
  std::vector<SpriteFrame> Frames;        // drawn in order
  size_t CurrentFrame = 0;                // the list's cursor
  float AnchorX = 0, AnchorY = 0;         // fractions of the size (0 left/top, 0.5 centre)
  float Width = 0, Height = 0;            // drawn size in screen pixels
  float X = 0, Y = 0, Z = 0;              // anchor position; Z = -viewing distance (-200)
  std::array<float, 9> Rotation{1, 0, 0, 0, 1, 0, 0, 0, 1};  // row-major m0..m8
};

// A projected point: screen position and its depth.
struct ProjectedPoint {
  float X = 0, Y = 0, Z = 0;
};

// ---- Registry --------------------------------------------------------------------------------
void InitSpriteRegistry();              // at start-up: default sprite anchor (0, 0), identity,
                                        // one frame of colour -1 and blend 6/7; every sprite freed
Sprite* SpriteByNumber(SpriteId sprite);  // -1 the default, >= 65536 a handle, else the number
                                        // table; nullptr when it names nothing
SpriteId FindSprite(SpriteId handle);   // the handle when a live sprite has it, else 0
int32_t CountSprites();                 // live sprites, the default not counted

// ---- Creation and lifetime -------------------------------------------------------------------
// Each returns the new sprite's handle (>= 65536; a numbered sprite answers to both), 0 on failure.
SpriteId CreateSprite(int32_t number, int32_t width, int32_t height);  // placeholder frame when
                                        // both sides are >= 1
SpriteFrame* AddSpriteFrame(SpriteId sprite, platform::ImageHandle image);  // takes over the
                                        // image's reference; nullptr when the sprite is unknown
SpriteId CatchSprite(int32_t numberOrHandle, std::string_view imageData, int32_t flags);
SpriteId LoadSprite(int32_t numberOrHandle, const std::string& file, int32_t flags);
SpriteId CopySprite(SpriteId sprite, int32_t number);  // shares the frames' textures
int32_t FreeSprite(SpriteId sprite);    // -1 frees every sprite; returns 0

// ---- Setters (each returns 0; a frame index counts from 0 and makes that frame current) -------
int32_t SetSpriteSize(SpriteId sprite, float width, float height);
int32_t SetSpriteAnchor(SpriteId sprite, float ax, float ay);
int32_t SetSpriteRotation(SpriteId sprite, float a, float b, float c);  // degrees about z, y, x
int32_t SetSpriteClip(SpriteId sprite, float x, float y, float width, float height, int32_t frame);
int32_t SetSpriteBorders(SpriteId sprite, float top, float right, float bottom, float left,
                         int32_t frame);
int32_t SetSpriteColor(SpriteId sprite, int64_t color, int32_t frame);
int32_t SetSpriteBlendMode(SpriteId sprite, int32_t source, int32_t destination, int32_t frame);
int32_t SetSpriteBackTexture(SpriteId sprite, SpriteId other);  // other -1: mirrored own copy

// ---- Queries ---------------------------------------------------------------------------------
int32_t SpriteWidth(SpriteId sprite);   // rounded, halves to even
int32_t SpriteHeight(SpriteId sprite);
platform::ImageHandle GetSpriteTexture(SpriteId sprite, int32_t frame);  // 0 when none

// ---- Drawing ---------------------------------------------------------------------------------
int32_t DisplaySprite(SpriteId sprite, float x, float y, float z);  // every frame, in order
void DrawSpriteFrame(const Sprite& sprite, const SpriteFrame& frame);
ProjectedPoint ProjectVertex(float x, float y, const std::array<float, 9>& rotation, float px,
                             float py, float pz);
std::array<float, 9> RotationMatrix(float a, float b, float c);  // Rx(c) * Ry(b) * Rz(a)

}  // namespace gui
