/*
 * Lays out and draws text as textured quads, and keeps the registry of text objects together with
 * the fonts they share. Creation copies the default object and takes a reference on a font;
 * freeing gives that reference back. DrawText measures the block when an alignment needs it, cuts
 * the text into lines with WrapLine and hands them to DrawRun, which moves one pen from glyph to
 * glyph. DrawGlyph slants, bends, projects and clips the corners before the quad goes to the
 * platform. Measuring goes through the same WrapLine, so a change to its break rules moves both
 * the measured block and the drawn lines.
 */
#include "gui/text_object.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "gui/sprite.h"
#include "platform/handle_table.h"
#include "platform/screen.h"
#include "script/conversions.h"

namespace gui {

namespace {

struct TextObjectRegistry {
  // Allocated one by one, so a font keeps its address when the list grows; text objects hold plain
  // pointers to them.
  std::vector<std::unique_ptr<TextureFont>> Fonts;  // owns every font
  platform::HandleTable<TextObject> Objects;        // handles and the number table
  TextObject Default;                               // settings every new object copies
};

TextObjectRegistry& Registry() {
  static TextObjectRegistry registry;
  return registry;
}

// Because -1 resolves to the default object, the setters work on it too: objects created later
// pick up the change, existing ones keep their own copies.
TextObject* Resolve(TextObjectId object) {
  if (object == -1) return &Registry().Default;
  return Registry().Objects.Resolve(object);
}

// The font's line height: the space glyph's; a font without one takes its tallest glyph's.
float LineHeightAt1(const TextureFont& font) {
  if (const Glyph* space = FindGlyph(font, ' ')) return static_cast<float>(space->OutlayHeight);
  int32_t tallest = 0;
  for (const Glyph& glyph : font.Glyphs) tallest = std::max(tallest, glyph.OutlayHeight);
  return static_cast<float>(tallest);
}

std::u16string_view UpToZero(std::u16string_view text) {
  // Without a zero, find gives npos and min falls back to the whole length.
  return text.substr(0, std::min(text.size(), text.find(u'\0')));
}

// Past the end this answers U+0000, so the last character is looked up as a kerning pair with zero
// instead of reading outside the view.
char16_t NextOf(std::u16string_view text, size_t i) {
  return i + 1 < text.size() ? text[i + 1] : u'\0';
}

int32_t Kerning(const TextureFont& font, char16_t first, char16_t second) {
  return GetKerning(font, KerningKey(first, second));
}

// The advance of character i with its letter space and kerning, at the given scale; 0 for a
// character without a glyph.
float Advance(const TextObject& text, std::u16string_view line, size_t i, float scale) {
  // The font must not be null here; WrapLine and DrawText check it first. WordSpace is not part of
  // the advance, so wrapping and measuring leave it out and DrawRun adds it by itself.
  const Glyph* glyph = FindGlyph(*text.Font, line[i]);
  if (!glyph) return 0.0f;
  return scale * (static_cast<float>(glyph->OutlayWidth) + text.LetterSpace) +
         scale * static_cast<float>(Kerning(*text.Font, line[i], NextOf(line, i)));
}

// Greedy layout of the first line (the text already ends at its first zero).
int32_t WrapLine(const TextObject& text, std::u16string_view line, float scale, float& width,
                 float& lineHeight) {
  width = 0.0f;
  lineHeight = 0.0f;
  if (line.empty() || !text.Font) return 0;
  lineHeight = LineHeightAt1(*text.Font) * scale;
  float w = 0.0f;
  bool haveBreak = false;
  int32_t breakCount = 0;
  float breakWidth = 0.0f;
  // The limit is tested after a character has been added, so the one that overflows has already
  // been counted in w. With 10-pixel characters and a limit of 50, "abc defg" runs until "e" makes
  // w 60, then falls back to the space: 4 characters, width 30. A limit of 0 lets the loop run to
  // the end of the text or a line feed.
  for (size_t i = 0; text.WrapWidth == 0.0f || w <= text.WrapWidth; ++i) {
    if (i == line.size()) {
      width = w;
      return static_cast<int32_t>(i);
    }
    char16_t c = line[i];
    if (c == u'\n') {
      width = w;
      return static_cast<int32_t>(i + 1);
    }
    // The width is taken before the break character and the count after it, so a trailing space
    // may hang over the limit: "abcde fg" at 10 pixels a character and a limit of 50 gives 6
    // characters and width 50.
    if (c == u' ' || c == u'-') {
      haveBreak = true;
      breakWidth = w;
      breakCount = static_cast<int32_t>(i + 1);
    }
    w += Advance(text, line, i, scale);
  }
  // With no break seen, 0 tells the caller that the first word does not fit; the width then
  // includes the character that overflowed.
  width = haveBreak ? breakWidth : w;
  return haveBreak ? breakCount : 0;
}

void Measure(const TextObject& text, std::u16string_view line, float size, float& width,
             float& height) {
  width = 0.0f;
  height = 0.0f;
  for (;;) {
    float lineWidth = 0.0f, lineHeight = 0.0f;
    int32_t count = WrapLine(text, line, size, lineWidth, lineHeight);
    width = std::max(width, lineWidth);
    height += lineHeight;
    // At the end of the text WrapLine gives 0 with zero width and height, so that last turn adds
    // nothing. A line feed at the very end therefore adds no empty line, while "a\n\nb" counts
    // three.
    if (count == 0) return;
    line.remove_prefix(static_cast<size_t>(count));
  }
}

// Characters of a word wider than the wrap width that fit on one line, at least one: such a
// word is broken where the line is full rather than left out.
int32_t FittingCount(const TextObject& text, std::u16string_view line, float scale) {
  float w = 0.0f;
  size_t i = 0;
  while (i < line.size() && line[i] != u'\n') {
    float advance = Advance(text, line, i, scale);
    // The test on i lets the first character through however wide it is. With 20-pixel characters
    // and a limit of 50, the third would reach 60, so 2 fit.
    if (i > 0 && w + advance > text.WrapWidth) break;
    w += advance;
    ++i;
  }
  return static_cast<int32_t>(std::max<size_t>(i, 1));
}

float Radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

// Nearest integer, halves to even (the rounding mode in force); a value outside the 32-bit
// range (a font file may hold any metrics) gives -2147483648.
int32_t RoundEven(double value) { return script::IntegerFromDouble(value); }

struct Point {
  float X, Y;
};

// The position is relative to the drawing position. One pen serves a whole DrawText call, so a
// colour switched on one line stays switched on the next.
struct Pen {
  float X = 0.0f;
  float Y = 0.0f;
  int32_t Color = -1;   // current colour
  int32_t Other = 0;    // the colour a switch character brings in
  int32_t Alpha = 255;
  float Size = 1.0f;
  float Slant = 0.0f;   // tan of the italic angle
};

platform::ScreenCorner Corner(const TextObject& text, float x, float y, Point point) {
  ProjectedPoint projected = ProjectVertex(point.X, point.Y, text.Rotation, 0.0f, 0.0f, text.Z);
  float weight = projected.Z != 0.0f ? -text.Z / projected.Z : 1.0f;  // as sprites weigh
  // Written as a negated test so that NaN fails it as well; a zero, negative or infinite result
  // also falls back to 1. With Z at -200, a depth of 200 weighs 1 and a depth of 400 weighs 0.5.
  if (!(weight > 0.0f && std::isfinite(weight))) weight = 1.0f;
  return {x + projected.X, y + projected.Y, weight};
}

// One glyph at the pen (x, y is the drawing position the pen is relative to).
void DrawGlyph(const TextObject& text, const Glyph& g, const Pen& pen, float x, float y) {
  if (g.SourceWidth <= 0 || g.SourceHeight <= 0) return;  // a space shows nothing
  const TextureFont& font = *text.Font;
  const float s = pen.Size, t = pen.Slant;
  // Corners run top left, top right, bottom right, bottom left, an order that the facing test, the
  // clip and the back side rely on. The slant moves the bottom corners left by h * t, and AlignY
  // moves the whole glyph right. With AlignY 1, slant 0.2, size 1, OutlayHeight 20, OutlayY 5 and
  // a source height of 10, the top shifts by 3 and the bottom by 1, so the slant pivots on the
  // bottom of the line.
  std::array<Point, 4> p;
  p[0] = {pen.X + (static_cast<float>(g.OutlayX) +
                   (static_cast<float>(g.OutlayHeight) - static_cast<float>(g.OutlayY)) * t *
                       text.AlignY) * s,
          pen.Y + static_cast<float>(g.OutlayY) * s};
  const float w = static_cast<float>(g.SourceWidth) * s;
  const float h = static_cast<float>(g.SourceHeight) * s;
  p[1] = {p[0].X + w, p[0].Y};
  p[2] = {p[1].X - h * t, p[1].Y + h};
  p[3] = {p[0].X - h * t, p[0].Y + h};

  // Bends around a circle centred at (0, R) from the drawing position, below it for a positive
  // radius and above it for a negative one. The line at pen.Y lies on radius R - pen.Y, and
  // dividing the distance cx by that radius keeps the advances' length along the arc: R 100, pen.Y
  // 20 and cx 40 give 0.5 radians. A radius equal to pen.Y would divide by zero, so that line
  // stays straight.
  if (text.BendRadius != 0.0f && text.BendRadius != pen.Y) {
    const float R = text.BendRadius;
    const float cx = pen.X + (static_cast<float>(g.OutlayWidth) + text.LetterSpace) * s;
    const float a = cx / (R - pen.Y);
    const float ca = std::cos(a), sa = std::sin(a);
    for (Point& corner : p)
      corner = {(corner.X - cx) * ca - corner.Y * sa + R * sa,
                (corner.X - cx) * sa + corner.Y * ca + R * (1.0f - ca)};
  }

  platform::QuadCorners q;
  // Projected without the drawing position, which is added after clipping; the clip code below
  // therefore adds or subtracts x and y itself.
  for (size_t i = 0; i < 4; ++i) q[i] = Corner(text, 0.0f, 0.0f, p[i]);
  // Cross product of the top and left edges: positive for an unturned glyph, negative once the
  // rotation shows its back.
  const float facing =
      (q[1].X - q[0].X) * (q[3].Y - q[0].Y) - (q[1].Y - q[0].Y) * (q[3].X - q[0].X);
  // Built in 64 bits so that opaque white comes out as 4294967295 and not as -1. The mask on the
  // colour keeps stray high bits out of the alpha byte.
  const int64_t tint = pen.Color == -1
                           ? platform::AlphaTint(pen.Alpha)
                           : (static_cast<int64_t>(pen.Alpha & 0xFF) << 24) |
                                 static_cast<int64_t>(pen.Color & 0xFFFFFF);

  if (facing < 0.0f) {
    // Finds the glyph in the texture whose rows are reversed: with a height of 256, a glyph at row
    // 10 that is 20 high starts at row 226. Taking the corners from the bottom up cancels the
    // reversal and turns the winding round. The double keeps extreme metrics from overflowing
    // before they are rounded.
    const double flippedY = static_cast<double>(font.FlippedHeight) - g.SourceY - g.SourceHeight;
    platform::SourceRect source{g.SourceX, RoundEven(flippedY), g.SourceWidth, g.SourceHeight};
    platform::QuadCorners back{q[3], q[2], q[1], q[0]};
    for (platform::ScreenCorner& corner : back) {
      corner.X += x;
      corner.Y += y;
    }
    platform::DrawQuad(font.FlippedTexture, source, back, tint);
    return;
  }

  float sx = static_cast<float>(g.SourceX), sy = static_cast<float>(g.SourceY);
  float sw = static_cast<float>(g.SourceWidth), sh = static_cast<float>(g.SourceHeight);
  // Each side cuts the quad in screen pixels and the source rectangle in texture pixels, hence the
  // division by the size. With ClipX 100, x 90, a left corner at 4 and size 2, d is 3: the source
  // starts 3 texture pixels later, is 3 narrower, and the left corners move to 10, which is 100 on
  // the screen.
  if (text.ClipWidth != 0.0f) {
    if (text.ClipX > x + q[0].X) {
      float d = (text.ClipX - x - q[0].X) / s;
      sx += d;
      sw -= d;
      q[0].X = q[3].X = text.ClipX - x;
    }
    if (x + q[1].X > text.ClipX + text.ClipWidth) {
      sw -= (x + q[1].X - text.ClipX - text.ClipWidth) / s;
      q[1].X = q[2].X = text.ClipX + text.ClipWidth - x;
    }
    if (text.ClipY > y + q[0].Y) {
      float d = (text.ClipY - y - q[0].Y) / s;
      sy += d;
      sh -= d;
      q[0].Y = q[1].Y = text.ClipY - y;
    }
    if (y + q[2].Y > text.ClipY + text.ClipHeight) {
      sh -= (y + q[2].Y - text.ClipY - text.ClipHeight) / s;
      q[2].Y = q[3].Y = text.ClipY + text.ClipHeight - y;
    }
    if (sw <= 0.0f || sh <= 0.0f) return;  // wholly outside the rectangle
  }
  for (platform::ScreenCorner& corner : q) {
    corner.X += x;
    corner.Y += y;
  }
  platform::DrawQuad(font.Texture,
                     {RoundEven(sx), RoundEven(sy), RoundEven(sw), RoundEven(sh)}, q, tint);
}

// Draws the first count characters of the text and moves the pen past them (kerning looks at
// the character after each, even across the end of the line).
void DrawRun(const TextObject& text, std::u16string_view line, size_t count, Pen& pen, float x,
             float y) {
  for (size_t i = 0; i < count; ++i) {
    const char16_t c = line[i];
    // The swap comes before the glyph lookup, so a switch character works even when the font has
    // no glyph for it; one that has a glyph is drawn in the new colour.
    if (text.SwitchCharacter != 0 && c == text.SwitchCharacter) std::swap(pen.Color, pen.Other);
    const Glyph* g = FindGlyph(*text.Font, c);
    if (!g) continue;
    DrawGlyph(text, *g, pen, x, y);
    // Must add up to the same as Advance, apart from the word space, or aligned lines drift from
    // their measured widths.
    pen.X += (static_cast<float>(g->OutlayWidth) + text.LetterSpace) * pen.Size;
    if (c == u' ') pen.X += text.WordSpace * pen.Size;
    pen.X += static_cast<float>(Kerning(*text.Font, c, NextOf(line, i))) * pen.Size;
  }
}

// Gives back one reference. A release that finds the count at zero destroys the font, so the count
// stands for the users beyond the first. The textures go first because erasing the entry deletes
// the record that names them.
void ReleaseFont(TextureFont* font) {
  if (!font) return;
  if (font->ReferenceCount > 0) {
    --font->ReferenceCount;
    return;
  }
  ReleaseFontTextures(*font);
  auto& fonts = Registry().Fonts;
  fonts.erase(std::remove_if(fonts.begin(), fonts.end(),
                             [font](const std::unique_ptr<TextureFont>& f) {
                               return f.get() == font;
                             }),
              fonts.end());
}

// Lists a new object with the default's settings (no clip) and the given font.
TextObjectId ListTextObject(int32_t number, TextureFont* font) {
  if (number != -1 && !platform::IsObjectNumber(number)) return 0;
  TextObjectRegistry& registry = Registry();
  auto object = std::make_unique<TextObject>(registry.Default);
  object->ClipX = object->ClipY = object->ClipWidth = object->ClipHeight = 0.0f;
  object->Font = font;
  TextObject* record = object.get();
  TextObjectId handle = registry.Objects.Add(std::move(object));
  if (handle == 0) {
    // The caller has already taken the reference for this object, so a failed listing has to
    // return it.
    ReleaseFont(font);
    return 0;
  }
  record->Number = number == -1 ? handle : number;
  if (number != -1) {
    // The old holder must be read before SetNumber puts the new handle in its place. It is freed
    // last, so that a font shared by both objects still has the new one's reference.
    TextObjectId previous = registry.Objects.HandleOfNumber(number);
    registry.Objects.SetNumber(number, handle);
    if (previous != 0) FreeTextObject(previous);
  }
  return handle;
}

}  // namespace

// ---- Registry --------------------------------------------------------------------------------

void InitTextObjectRegistry() {
  FreeTextObject(-1);
  Registry().Default = TextObject{};
}

TextObject* TextObjectByNumber(TextObjectId object) { return Resolve(object); }

TextObjectId IsTextObject(TextObjectId handle) {
  return platform::IsObjectHandle(handle) && Registry().Objects.Get(handle) ? handle : 0;
}

int32_t CountTextObjects() { return static_cast<int32_t>(Registry().Objects.Count()); }

int32_t CountTextureFonts() { return static_cast<int32_t>(Registry().Fonts.size()); }

// ---- Creation and lifetime -------------------------------------------------------------------

TextObjectId CreateTextObject(int32_t number, TextureFont* font) {
  // Checked before a reference is taken or a font is made, so a refused number leaves nothing to
  // undo.
  if (number != -1 && !platform::IsObjectNumber(number)) return 0;
  if (font) {
    ++font->ReferenceCount;
  } else {
    Registry().Fonts.push_back(std::make_unique<TextureFont>());
    font = Registry().Fonts.back().get();
  }
  return ListTextObject(number, font);
}

TextObjectId CopyTextObject(TextObjectId source, int32_t number) {
  const TextObject* from = Resolve(source);
  if (!from || (number != -1 && !platform::IsObjectNumber(number))) return 0;
  TextObject settings = *from;  // the source may be the object the number replaces
  TextObjectId copy = CreateTextObject(number, settings.Font);  // the default has no font: the
                                                                // copy gets a new empty one
  if (TextObject* to = Resolve(copy)) {
    // The assignment overwrites the whole record, so the copy's own number and font are saved
    // around it. The font matters when the source has none: without this the new empty font would
    // lose its only user.
    TextObjectId own = to->Number;
    TextureFont* font = to->Font;
    *to = settings;
    to->Number = own;
    to->Font = font;
    to->ClipX = to->ClipY = to->ClipWidth = to->ClipHeight = 0.0f;
  }
  return copy;
}

int32_t FreeTextObject(TextObjectId object) {
  platform::HandleTable<TextObject>& objects = Registry().Objects;
  if (object == -1) {
    // The handles are gathered first, because freeing takes entries out of the table that ForEach
    // is walking.
    std::vector<TextObjectId> all;
    objects.ForEach([&all](int32_t handle, const TextObject&) { all.push_back(handle); });
    for (TextObjectId handle : all) FreeTextObject(handle);
    return 0;
  }
  // Takes the object out of the table before its font is released; the record itself dies at the
  // end of this function. An argument that names nothing leaves taken empty.
  std::unique_ptr<TextObject> taken = objects.Take(objects.HandleOf(object));
  if (taken) ReleaseFont(taken->Font);
  return 0;
}

// ---- Setters ---------------------------------------------------------------------------------

int32_t SetTextSize(TextObjectId object, float size, int32_t mode) {
  if (TextObject* text = Resolve(object); text && mode == 1) text->Size = size;
  return 0;
}

int32_t SetTextAlpha(TextObjectId object, int32_t alpha) {
  if (TextObject* text = Resolve(object)) text->Alpha = alpha;
  return 0;
}

int32_t SetTextColor(TextObjectId object, int32_t rgb) {
  if (TextObject* text = Resolve(object)) text->Color = rgb;
  return 0;
}

int32_t SetTextAccent(TextObjectId object, int32_t rgb, uint16_t character) {
  if (TextObject* text = Resolve(object)) {
    text->AccentColor = rgb;
    text->SwitchCharacter = character;
  }
  return 0;
}

int32_t SetTextAlign(TextObjectId object, float ax, float ay) {
  if (TextObject* text = Resolve(object)) {
    if (ax != kTextDefault) text->AlignX = ax;
    if (ay != kTextDefault) text->AlignY = ay;
  }
  return 0;
}

int32_t SetTextItalic(TextObjectId object, float degrees) {
  if (TextObject* text = Resolve(object)) text->ItalicAngle = degrees;
  return 0;
}

int32_t SetTextSpacing(TextObjectId object, float letter, float word) {
  if (TextObject* text = Resolve(object)) {
    if (letter != kTextDefault) text->LetterSpace = letter;
    if (word != kTextDefault) text->WordSpace = word;
  }
  return 0;
}

int32_t SetTextBendRadius(TextObjectId object, float radius) {
  if (TextObject* text = Resolve(object)) text->BendRadius = radius;
  return 0;
}

// The limit is compared with advances already scaled by the text size: a width of 100 holds ten
// 10-pixel characters at size 1 but five at size 2.
int32_t SetTextWrapWidth(TextObjectId object, float width) {
  if (TextObject* text = Resolve(object)) text->WrapWidth = width;
  return 0;
}

// Replaces the earlier rotation rather than adding to it; the angles themselves are not kept.
int32_t SetTextRotation(TextObjectId object, float a, float b, float c) {
  if (TextObject* text = Resolve(object)) text->Rotation = RotationMatrix(a, b, c);
  return 0;
}

// On the default object this does not reach new objects, since ListTextObject and CopyTextObject
// clear the clip.
int32_t SetTextClip(TextObjectId object, float x, float y, float width, float height) {
  if (TextObject* text = Resolve(object)) {
    text->ClipX = x;
    text->ClipY = y;
    text->ClipWidth = width;
    text->ClipHeight = height;
  }
  return 0;
}

// ---- Layout ----------------------------------------------------------------------------------

int32_t WrapTextLine(TextObjectId object, std::u16string_view text, float scale, float& width,
                     float& lineHeight) {
  // Cleared before the lookup, so an unknown object still leaves defined results.
  width = lineHeight = 0.0f;
  const TextObject* record = Resolve(object);
  return record ? WrapLine(*record, UpToZero(text), scale, width, lineHeight) : 0;
}

void MeasureText(TextObjectId object, std::u16string_view text, float& width, float& height,
                 float size) {
  width = height = 0.0f;
  const TextObject* record = Resolve(object);
  if (!record) return;
  Measure(*record, UpToZero(text), size == kTextDefault ? record->Size : size, width, height);
}

float MeasureTextWidth(TextObjectId object, std::u16string_view text) {
  float width = 0.0f, height = 0.0f;
  MeasureText(object, text, width, height, kTextDefault);
  return width;
}

float MeasureTextHeight(TextObjectId object, std::u16string_view text) {
  float width = 0.0f, height = 0.0f;
  MeasureText(object, text, width, height, kTextDefault);
  return height;
}

// ---- Drawing ---------------------------------------------------------------------------------

int32_t DrawText(TextObjectId object, float x, float y, std::u16string_view text, int32_t alpha,
                 int32_t color, float size, float italic) {
  const TextObject* record = Resolve(object);
  text = UpToZero(text);
  if (!record || !record->Font || record->Font->Texture == 0 || text.empty()) return 0;
  const TextObject& self = *record;
  Pen pen;
  // The marker for "the object's own value" differs from -1, so a caller can pass colour -1 to
  // draw a coloured object untinted.
  pen.Alpha = alpha == kTextDefaultInt ? self.Alpha : alpha;
  pen.Color = color == kTextDefaultInt ? self.Color : color;
  pen.Other = self.AccentColor;
  pen.Size = size == kTextDefault ? self.Size : size;
  pen.Slant = std::tan(Radians(italic == kTextDefault ? self.ItalicAngle : italic));
  if (pen.Size == 0.0f) return 0;  // nothing to see, and the clip divides by the size

  float blockWidth = 0.0f, blockHeight = 0.0f, originX = 0.0f;
  pen.Y = 0.0f;
  // With both alignments 0 the block size would be multiplied by zero, so the measuring pass is
  // skipped.
  if (self.AlignX != 0.0f || self.AlignY != 0.0f) {
    Measure(self, text, pen.Size, blockWidth, blockHeight);
    originX = -self.AlignX * blockWidth;
    pen.Y = -self.AlignY * blockHeight;
  }
  // Glyphs are padded for linear filtering and drawn at any size; everything else on the
  // screen is drawn with the nearest filter.
  platform::SetTextureFilter(true);
  while (!text.empty()) {
    float lineWidth = 0.0f, lineHeight = 0.0f;
    int32_t count = WrapLine(self, text, pen.Size, lineWidth, lineHeight);
    // Places the line inside the block, in whole pixels from its left edge. With AlignX 0.5, a
    // block of 100 and a line of 60, the origin is -50 and the line starts at -30, centred on x.
    pen.X = originX + std::round(self.AlignX * (blockWidth - lineWidth));
    // The text is not empty here, so 0 means a word wider than the limit. FittingCount gives at
    // least 1, which keeps this loop from running forever.
    if (count == 0) count = FittingCount(self, text, pen.Size);
    DrawRun(self, text, static_cast<size_t>(count), pen, x, y);
    text.remove_prefix(static_cast<size_t>(count));
    pen.Y += lineHeight;
  }
  // The early returns all come before the filter is switched on, so it is put back whenever it was
  // changed.
  platform::SetTextureFilter(false);
  return 0;
}

}  // namespace gui
