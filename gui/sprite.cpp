// Sprites: the registry of numbered and handle-addressed sprites, their setters, and drawing as
// one or nine projected quads.
#include "gui/sprite.h"

#include <cmath>
#include <memory>
#include <mutex>

#include "platform/files.h"
#include "platform/handle_table.h"
#include "platform/threads.h"
#include "script/conversions.h"

namespace gui {
namespace {

// The default sprite: anchor (0, 0), no rotation, one frame drawn as is with alpha blending.
Sprite MakeDefaultSprite() {
  Sprite sprite;
  // SpriteByNumber maps the id -1 to this record, so a setter called with -1 changes what later
  // sprites and frames inherit.
  sprite.Number = -1;
  // One frame has to exist here, because AddSpriteFrame reads Frames.front() of the default sprite
  // without a check.
  SpriteFrame frame;
  frame.Color = -1;
  frame.BlendSource = 6;
  frame.BlendDestination = 7;
  sprite.Frames.push_back(frame);
  return sprite;
}

struct GraphicRegistry {
  platform::HandleTable<Sprite> sprites;
  Sprite defaultSprite = MakeDefaultSprite();
  // Recursive because InitSpriteRegistry calls FreeSprite while it already holds the lock. It
  // guards the table; the setters write a sprite's fields without it.
  platform::RecursiveMutex mutex;
};

GraphicRegistry& Registry() {
  static GraphicRegistry registry;  // built on first use
  return registry;
}

// Both markers are compared exactly, so they must be passed as these very values. Where a setter
// tests for kDefault, a real -1 cannot be stored through that argument.
constexpr float kUnchanged = -65535.0f;  // a setter's argument that leaves its field as it is
constexpr float kDefault = -1.0f;        // a setter's argument that asks for the default

// Nearest integer, halves to even; outside the int32 range -2147483648.
int32_t RoundEven(double value) { return script::IntegerFromDouble(value); }

// The frame at the index, made current; nullptr when there is none.
SpriteFrame* FrameAt(Sprite* sprite, int32_t frame) {
  if (!sprite || frame < 0 || static_cast<size_t>(frame) >= sprite->Frames.size()) return nullptr;
  sprite->CurrentFrame = static_cast<size_t>(frame);
  return &sprite->Frames[frame];
}

void ReleaseFrame(SpriteFrame& frame) {  // FreeSpriteFrame: FreeImage ignores what is gone
  platform::FreeImage(frame.Texture);
  platform::FreeImage(frame.BackTexture);
  frame.Texture = 0;
  frame.BackTexture = 0;
}

// Both callers hold the registry lock. Take moves the record out of the table, and the record dies
// at the end of this function, after its frames have given up their images. A handle that names no
// sprite is ignored.
void FreeSpriteRecord(GraphicRegistry& registry, int32_t handle) {
  std::unique_ptr<Sprite> sprite = registry.sprites.Take(handle);
  if (!sprite) return;
  for (SpriteFrame& frame : sprite->Frames) ReleaseFrame(frame);
}

// The placeholder's quadrants, split at the integer halves.
void FillPlaceholder(platform::ImageHandle image, int32_t width, int32_t height) {
  // The right and lower parts take the odd pixel: 5 x 3 splits into columns of 2 and 3 and rows of
  // 1 and 2.
  int32_t halfW = width / 2, halfH = height / 2;
  platform::FillImageRect(image, 0, 0, halfW, halfH, 0xFFFFFFFFu);
  platform::FillImageRect(image, halfW, 0, width - halfW, halfH, 0xFFC06040u);
  platform::FillImageRect(image, 0, halfH, halfW, height - halfH, 0xFF404040u);
  platform::FillImageRect(image, halfW, halfH, width - halfW, height - halfH, 0xFFC0C0C0u);
}

// -1 means no tint and is tested at full width, so it stays distinct from 0xFFFFFFFF, which is
// passed on as a tint. Other values keep their low 32 bits.
int64_t QuadTint(int64_t color) { return color == -1 ? platform::kNoTint : color & 0xFFFFFFFF; }

// Position and size are rounded separately, not edge by edge: x 10.5 with width 2.5 becomes 10 and
// 2.
platform::SourceRect RoundedRect(double x, double y, double width, double height) {
  return {RoundEven(x), RoundEven(y), RoundEven(width), RoundEven(height)};
}

// The weight is the factor -z / Z by which ProjectVertex scaled the corner: with z 800 and Z -600
// it is 1.33, and without rotation it is 1. A corner on or behind the eye plane, or a NaN, gets 1;
// the negated test is what catches the NaN.
platform::ScreenCorner Corner(const ProjectedPoint& point, float z) {
  float weight = point.Z != 0.0f ? -z / point.Z : 1.0f;
  if (!(weight > 0.0f && std::isfinite(weight))) weight = 1.0f;
  return {point.X, point.Y, weight};
}

// One axis of a nine-patch: the four positions and texture positions.
struct PatchAxis {
  float position[4];
  float texture[4];
};

// Positions are relative to the anchor, texture positions to the image. Size 100, anchor 0.5,
// borders 10 and 20 and a clip of 64 from 0 give positions -50, -40, 30, 50 and texture 0, 10, 44,
// 64: the borders keep their size and only the middle stretches.
PatchAxis NinePatchAxis(float size, float anchor, float low, float high, float clip,
                        float clipSize) {
  PatchAxis axis;
  float p0 = -size * anchor, p3 = p0 + size;
  float t0 = clip, t3 = clip + clipSize;
  float p1, p2, t1, t2;
  if (low + high <= size) {
    p1 = p0 + low;
    p2 = p3 - high;
    t1 = t0 + low;
    t2 = t3 - high;
  } else if (low + high != 0.0f) {  // borders wider than the sprite shrink in proportion
    // Size 30 with borders 20 and 40 gives them 10 and 20. Both inner positions coincide, so the
    // middle strip is empty and DrawNinePatch skips it. The texture borders are cut to the same
    // lengths, which keeps them unscaled.
    p1 = p2 = p0 + size * low / (low + high);
    t1 = t0 + size * low / (low + high);
    t2 = t3 - size * high / (low + high);
  } else {  // a negative size with no borders
    p1 = p2 = p0;
    t1 = t0;
    t2 = t3;
  }
  axis = {{p0, p1, p2, p3}, {t0, t1, t2, t3}};
  return axis;
}

// Row i and column j index the 4 x 4 grid of projected corners. Neighbouring quads share grid
// points, so they meet exactly under any rotation. BackTexture is not consulted here, whichever
// way the sprite faces.
void DrawNinePatch(const Sprite& sprite, const SpriteFrame& frame, int64_t tint) {
  PatchAxis ax = NinePatchAxis(sprite.Width, sprite.AnchorX, frame.BorderLeft, frame.BorderRight,
                               frame.ClipX, frame.ClipWidth);
  PatchAxis ay = NinePatchAxis(sprite.Height, sprite.AnchorY, frame.BorderTop,
                               frame.BorderBottom, frame.ClipY, frame.ClipHeight);
  platform::ScreenCorner grid[4][4];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      grid[i][j] = Corner(ProjectVertex(ax.position[j], ay.position[i], sprite.Rotation, sprite.X,
                                        sprite.Y, sprite.Z),
                          sprite.Z);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      // A column or row of no width covers no pixel (borders wider than the sprite).
      if (ax.position[j + 1] == ax.position[j] || ay.position[i + 1] == ay.position[i]) continue;
      platform::SourceRect source =
          RoundedRect(ax.texture[j], ay.texture[i], ax.texture[j + 1] - ax.texture[j],
                      ay.texture[i + 1] - ay.texture[i]);
      platform::DrawQuad(frame.Texture, source,
                         {grid[i][j], grid[i][j + 1], grid[i + 1][j + 1], grid[i + 1][j]}, tint);
    }
  }
}

}  // namespace

// ---- Registry --------------------------------------------------------------------------------

void InitSpriteRegistry() {
  GraphicRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  // Frees every sprite in the table; the default sprite is outside it and is reset separately
  // below.
  FreeSprite(-1);
  registry.defaultSprite = MakeDefaultSprite();
}

// Returns a borrowed pointer, and the lock is released on return. Do not keep it across a call
// that may free or replace the sprite, such as CreateSprite with a number in use.
Sprite* SpriteByNumber(SpriteId sprite) {
  GraphicRegistry& registry = Registry();
  if (sprite == -1) return &registry.defaultSprite;
  std::lock_guard lock(registry.mutex);
  return registry.sprites.Resolve(sprite);
}

// Accepts live handles only; a sprite's number gives 0. CatchSprite relies on this to tell adding
// a frame from creating a sprite.
SpriteId FindSprite(SpriteId handle) {
  GraphicRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  return platform::IsObjectHandle(handle) && registry.sprites.Get(handle) ? handle : 0;
}

int32_t CountSprites() {
  GraphicRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  return static_cast<int32_t>(registry.sprites.Count());
}

// ---- Creation and lifetime -------------------------------------------------------------------

SpriteId CreateSprite(int32_t number, int32_t width, int32_t height) {
  // -1 asks for a sprite reachable by handle only. A numbered sprite can be reached both ways, and
  // the handle is what is returned in either case.
  if (number != -1 && !platform::IsObjectNumber(number)) return 0;
  GraphicRegistry& registry = Registry();
  auto sprite = std::make_unique<Sprite>();
  // Anchor and rotation are inherited here; color and blending follow in AddSpriteFrame, for each
  // new frame.
  const Sprite& defaults = registry.defaultSprite;
  sprite->AnchorX = defaults.AnchorX;
  sprite->AnchorY = defaults.AnchorY;
  sprite->Rotation = defaults.Rotation;
  // Moving the unique_ptr leaves the object where it is, so this pointer still works once the
  // table owns the sprite.
  Sprite* raw = sprite.get();
  int32_t handle;
  {
    std::lock_guard lock(registry.mutex);
    handle = registry.sprites.Add(std::move(sprite));
    if (!handle) return 0;
    raw->Number = handle;
    if (number >= 0) {
      // The previous holder must be looked up before SetNumber points the number at the new
      // sprite; afterwards its handle could no longer be found by number, and its images would
      // stay allocated.
      int32_t replaced = registry.sprites.HandleOfNumber(number);
      registry.sprites.SetNumber(number, handle);
      raw->Number = number;
      FreeSpriteRecord(registry, replaced);
    }
  }
  // CatchSprite and CopySprite pass 0 x 0 to get a sprite without the placeholder frame.
  if (width >= 1 && height >= 1) {
    platform::ImageHandle image = platform::CreateImage(width, height);
    FillPlaceholder(image, width, height);
    AddSpriteFrame(handle, image);
  }
  return handle;
}

// Takes over the caller's reference to the image, and frees it when the sprite does not exist. The
// returned pointer leads into the Frames vector, so adding another frame may invalidate it.
SpriteFrame* AddSpriteFrame(SpriteId sprite, platform::ImageHandle image) {
  Sprite* s = SpriteByNumber(sprite);
  if (!s) {
    platform::FreeImage(image);
    return nullptr;
  }
  const SpriteFrame& defaults = Registry().defaultSprite.Frames.front();
  SpriteFrame frame;
  frame.Texture = image;
  frame.TextureWidth = platform::ImageWidth(image);
  frame.TextureHeight = platform::ImageHeight(image);
  frame.ClipWidth = static_cast<float>(frame.TextureWidth);
  frame.ClipHeight = static_cast<float>(frame.TextureHeight);
  frame.Color = defaults.Color;
  frame.BlendSource = defaults.BlendSource;
  frame.BlendDestination = defaults.BlendDestination;
  s->Frames.push_back(frame);
  s->CurrentFrame = s->Frames.size() - 1;
  // The first image with a size sets the sprite's size: after a 64 x 32 frame, a 128 x 128 one
  // leaves it at 64 x 32. One zero dimension is enough for both to be replaced.
  if (s->Width == 0.0f || s->Height == 0.0f) {
    s->Width = static_cast<float>(frame.TextureWidth);
    s->Height = static_cast<float>(frame.TextureHeight);
  }
  return &s->Frames.back();
}

// A live handle gains one more frame, while a number creates a new sprite that replaces the one
// holding that number.
SpriteId CatchSprite(int32_t numberOrHandle, std::string_view imageData, int32_t) {
  SpriteId target = FindSprite(numberOrHandle);
  if (!target) {
    target = CreateSprite(numberOrHandle, 0, 0);
    if (!target) return 0;
  }
  AddSpriteFrame(target, platform::DecodeImage(imageData));  // 0 when undecodable: draws nothing
  return target;
}

SpriteId LoadSprite(int32_t numberOrHandle, const std::string& file, int32_t flags) {
  std::string data;
  // The file is read before any sprite is touched, so an unreadable file leaves the sprite under
  // that number in place.
  if (!platform::ReadWholeFile(file, data)) return 0;
  return CatchSprite(numberOrHandle, data, flags);
}

SpriteId CopySprite(SpriteId sprite, int32_t number) {
  const Sprite* source = SpriteByNumber(sprite);
  if (!source || sprite == -1) return 0;
  // Taken before creating: a copy under the source's own number replaces the source.
  std::vector<SpriteFrame> frames = source->Frames;
  // The copy shares the images and holds its own references, so they survive if CreateSprite frees
  // the source.
  for (const SpriteFrame& frame : frames) {
    platform::RetainImage(frame.Texture);
    platform::RetainImage(frame.BackTexture);
  }
  // From here on source may point to a freed sprite; only the frames copy may be used.
  SpriteId copy = CreateSprite(number, 0, 0);
  Sprite* target = SpriteByNumber(copy);
  if (!target) {
    // No sprite took the frames over, so the references taken above are given back.
    for (SpriteFrame& frame : frames) ReleaseFrame(frame);
    return 0;
  }
  target->Frames = std::move(frames);
  return copy;
}

int32_t FreeSprite(SpriteId sprite) {
  GraphicRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  if (sprite == -1) {
    // Handles are collected first because freeing removes entries from the table that ForEach is
    // walking.
    std::vector<int32_t> handles;
    registry.sprites.ForEach([&](int32_t handle, const Sprite&) { handles.push_back(handle); });
    for (int32_t handle : handles) FreeSpriteRecord(registry, handle);
    return 0;
  }
  FreeSpriteRecord(registry, registry.sprites.HandleOf(sprite));
  return 0;
}

// ---- Setters ---------------------------------------------------------------------------------

int32_t SetSpriteSize(SpriteId sprite, float width, float height) {
  Sprite* s = SpriteByNumber(sprite);
  if (!s) return 0;
  s->Width = width;
  if (height == kDefault) {
    // A frame whose image could not be decoded has no size: keep the square, never divide by 0.
    bool sized = !s->Frames.empty() && s->Frames.front().TextureWidth > 0;
    // The ratio comes from the first frame's whole texture, not its clip: a 200 x 100 image with
    // width 50 gets height 25.
    height = sized ? width * static_cast<float>(s->Frames.front().TextureHeight) /
                         static_cast<float>(s->Frames.front().TextureWidth)
                   : width;
  }
  s->Height = height;
  return 0;
}

int32_t SetSpriteAnchor(SpriteId sprite, float ax, float ay) {
  Sprite* s = SpriteByNumber(sprite);
  if (!s) return 0;
  // This must come before the kUnchanged tests: a lone 0.5 then sets both axes, and a lone
  // kUnchanged leaves both alone.
  if (ay == kDefault) ay = ax;
  if (ax != kUnchanged) s->AnchorX = ax;
  if (ay != kUnchanged) s->AnchorY = ay;
  return 0;
}

int32_t SetSpriteRotation(SpriteId sprite, float a, float b, float c) {
  // The new angles replace the old rotation and do not add to it.
  if (Sprite* s = SpriteByNumber(sprite)) s->Rotation = RotationMatrix(a, b, c);
  return 0;
}

int32_t SetSpriteClip(SpriteId sprite, float x, float y, float width, float height,
                      int32_t frame) {
  SpriteFrame* f = FrameAt(SpriteByNumber(sprite), frame);
  if (!f) return 0;
  // Each argument stands alone: kUnchanged keeps the field, kDefault gives 0 for a position and
  // the full texture size for an extent.
  if (x != kUnchanged) f->ClipX = x == kDefault ? 0.0f : x;
  if (y != kUnchanged) f->ClipY = y == kDefault ? 0.0f : y;
  if (width != kUnchanged)
    f->ClipWidth = width == kDefault ? static_cast<float>(f->TextureWidth) : width;
  if (height != kUnchanged)
    f->ClipHeight = height == kDefault ? static_cast<float>(f->TextureHeight) : height;
  return 0;
}

int32_t SetSpriteBorders(SpriteId sprite, float top, float right, float bottom, float left,
                         int32_t frame) {
  SpriteFrame* f = FrameAt(SpriteByNumber(sprite), frame);
  if (!f) return 0;
  // Left is resolved last because it copies the final right. Top 8 alone gives 8 on all sides; top
  // 8 with right 4 gives 8 above and below and 4 at the sides.
  if (right == kDefault) right = top;
  if (bottom == kDefault) bottom = top;
  if (left == kDefault) left = right;
  if (top == 0.0f && right == 0.0f && bottom == 0.0f && left == 0.0f) {
    // The old border values stay in the frame but are not read while NinePatch is 0.
    f->NinePatch = 0;
    return 0;
  }
  f->NinePatch = 1;
  f->BorderTop = top;
  f->BorderRight = right;
  f->BorderBottom = bottom;
  f->BorderLeft = left;
  return 0;
}

int32_t SetSpriteColor(SpriteId sprite, int64_t color, int32_t frame) {
  if (SpriteFrame* f = FrameAt(SpriteByNumber(sprite), frame)) f->Color = color;
  return 0;
}

int32_t SetSpriteBlendMode(SpriteId sprite, int32_t source, int32_t destination, int32_t frame) {
  SpriteFrame* f = FrameAt(SpriteByNumber(sprite), frame);
  if (!f) return 0;
  // With source -1 DrawSpriteFrame sets no blend mode, so the frame draws with the one already in
  // force. The stored destination is then kept.
  f->BlendSource = source;
  if (source != -1) f->BlendDestination = destination;
  return 0;
}

int32_t SetSpriteBackTexture(SpriteId sprite, SpriteId other) {
  Sprite* s = SpriteByNumber(sprite);
  if (!s || s->Frames.empty()) return 0;
  platform::ImageHandle back = 0;
  if (other == -1) {
    back = platform::CopyImage(s->Frames.front().Texture);
    platform::FlipImageRows(back);
  } else {
    const Sprite* o = SpriteByNumber(other);
    // A missing or empty other sprite leaves the current back texture untouched.
    if (!o || o->Frames.empty()) return 0;
    back = o->Frames.front().Texture;
    platform::RetainImage(back);  // shared: each holder keeps a reference
  }
  SpriteFrame& frame = s->Frames.front();
  // The new image is already retained at this point, so setting the same back texture again cannot
  // drop its last reference.
  platform::FreeImage(frame.BackTexture);
  frame.BackTexture = back;
  // Tells DrawSpriteFrame which corner order suits the image, since only the copy has its rows
  // flipped.
  frame.BackIsMirroredCopy = other == -1 ? 1 : 0;
  return 0;
}

// ---- Queries ---------------------------------------------------------------------------------

int32_t SpriteWidth(SpriteId sprite) {
  const Sprite* s = SpriteByNumber(sprite);
  return s ? RoundEven(s->Width) : 0;
}

int32_t SpriteHeight(SpriteId sprite) {
  const Sprite* s = SpriteByNumber(sprite);
  return s ? RoundEven(s->Height) : 0;
}

// The handle is borrowed: no reference is added, so the caller must not free it. Unlike FrameAt,
// this leaves CurrentFrame alone.
platform::ImageHandle GetSpriteTexture(SpriteId sprite, int32_t frame) {
  const Sprite* s = SpriteByNumber(sprite);
  if (!s || frame < 0 || static_cast<size_t>(frame) >= s->Frames.size()) return 0;
  return s->Frames[frame].Texture;
}

// ---- Drawing ---------------------------------------------------------------------------------

std::array<float, 9> RotationMatrix(float a, float b, float c) {
  // Angles are in degrees and the result is stored row by row. It turns a point by a about the z
  // axis, then by b about y, then by c about x. With a 90 and the others 0, the point (1, 0) goes
  // to (0, 1).
  constexpr double kRadians = 3.14159265358979323846 / 180.0;
  double ca = std::cos(a * kRadians), sa = std::sin(a * kRadians);
  double cb = std::cos(b * kRadians), sb = std::sin(b * kRadians);
  double cc = std::cos(c * kRadians), sc = std::sin(c * kRadians);
  return {static_cast<float>(cb * ca),
          static_cast<float>(-cb * sa),
          static_cast<float>(sb),
          static_cast<float>(sc * sb * ca + cc * sa),
          static_cast<float>(cc * ca - sc * sb * sa),
          static_cast<float>(-sc * cb),
          static_cast<float>(sc * sa - cc * sb * ca),
          static_cast<float>(cc * sb * sa + sc * ca),
          static_cast<float>(cc * cb)};
}

ProjectedPoint ProjectVertex(float x, float y, const std::array<float, 9>& m, float px, float py,
                             float pz) {
  // Vertices lie in the sprite's plane, so the matrix's third column is not needed. Without
  // rotation d is -pz and the scale -pz / d is 1, so size does not depend on a nonzero pz. With pz
  // 800, a vertex turned to depth 200 has d -600 and is scaled by 1.33.
  float d = m[6] * x + m[7] * y - pz;
  float rx = m[0] * x + m[1] * y, ry = m[3] * x + m[4] * y;
  if (d == 0.0f) return {px + rx, py + ry, d};  // on the eye plane: no perspective to apply
  return {px - rx * pz / d, py - ry * pz / d, d};
}

void DrawSpriteFrame(const Sprite& sprite, const SpriteFrame& frame) {
  // Comes before the image test, so even a frame that draws nothing sets the blend mode, which
  // later frames with source -1 then use.
  if (frame.BlendSource != -1) platform::SetBlendMode(frame.BlendSource, frame.BlendDestination);
  if (!platform::ImageExists(frame.Texture)) return;  // an undecodable image draws nothing
  int64_t tint = QuadTint(frame.Color);
  if (frame.NinePatch) {
    DrawNinePatch(sprite, frame, tint);
    return;
  }
  // The anchor is a fraction of the size: width 100 with anchor 0.5 spans -50 to 50 around the
  // sprite's position, which is also the centre of rotation.
  float x0 = -sprite.Width * sprite.AnchorX, y0 = -sprite.Height * sprite.AnchorY;
  auto project = [&](float x, float y) {
    return ProjectVertex(x, y, sprite.Rotation, sprite.X, sprite.Y, sprite.Z);
  };
  ProjectedPoint p0 = project(x0, y0), p1 = project(x0 + sprite.Width, y0),
                 p2 = project(x0 + sprite.Width, y0 + sprite.Height),
                 p3 = project(x0, y0 + sprite.Height);
  // The cross product of the projected top edge and diagonal gives the side in view: an unrotated
  // 100 x 50 sprite gives 5000, and turned by 180 degrees about y it gives -5000. Edge-on, at 0,
  // counts as front.
  float facing = (p1.X - p0.X) * (p2.Y - p0.Y) - (p1.Y - p0.Y) * (p2.X - p0.X);
  platform::ScreenCorner c0 = Corner(p0, sprite.Z), c1 = Corner(p1, sprite.Z),
                         c2 = Corner(p2, sprite.Z), c3 = Corner(p3, sprite.Z);
  if (facing >= 0.0f || !platform::ImageExists(frame.BackTexture)) {
    platform::DrawQuad(frame.Texture,
                       RoundedRect(frame.ClipX, frame.ClipY, frame.ClipWidth, frame.ClipHeight),
                       {c0, c1, c2, c3}, tint);
    return;
  }
  // The clip is measured from the bottom, matching the flipped rows of a mirrored copy: in a
  // texture 64 high, rows 0 to 15 become 48 to 63.
  platform::SourceRect back =
      RoundedRect(frame.ClipX, static_cast<double>(frame.TextureHeight) - frame.ClipY -
                                   frame.ClipHeight,
                  frame.ClipWidth, frame.ClipHeight);
  // The copy's flipped rows and the reversed corners cancel out, so each front pixel keeps its
  // place on the sprite and shows mirrored from behind. Another sprite's image instead has its
  // left and right corners swapped, so it reads the right way round from behind.
  if (frame.BackIsMirroredCopy)
    platform::DrawQuad(frame.BackTexture, back, {c3, c2, c1, c0}, tint);
  else
    platform::DrawQuad(frame.BackTexture, back, {c1, c0, c3, c2}, tint);
}

int32_t DisplaySprite(SpriteId sprite, float x, float y, float z) {
  Sprite* s = SpriteByNumber(sprite);
  if (!s) return 0;
  s->X = x;
  s->Y = y;
  s->Z = z;
  // Frames are layers: each is drawn, later ones over earlier ones, and CurrentFrame plays no
  // part. The position must be stored first, because DrawSpriteFrame reads it from the sprite.
  for (const SpriteFrame& frame : s->Frames) DrawSpriteFrame(*s, frame);
  return 0;
}

}  // namespace gui
