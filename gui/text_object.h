// Text objects: how text is drawn with a texture font (size, colour, alpha, an accent colour
// switched by a marker character, alignment, italic slant, letter and word spacing, wrapping,
// bending along a circle, a 3D rotation with perspective and a clip rectangle), the layout of
// text into lines, measuring, and drawing glyph by glyph as textured quads with kerning.
//
// A text-object argument is a number 0..65535, a handle of 65536 or more, or -1 for the default
// object, whose settings (all but the clip rectangle) every new object copies. An argument that
// names nothing makes every call do nothing and answer 0. Text ends at the end of the view or at
// its first U+0000. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "gui/texture_font.h"

namespace gui {

// ---- Records ---------------------------------------------------------------------------------
struct TextObject {
  TextObjectId Number = 0;     // number 0..65535 it was created under, or its own handle
  TextureFont* Font = nullptr; // shared by reference count; owned by the registry
  float Size = 1.0f;           // scale of the font's pixel metrics
  int32_t Alpha = 255;         // 0..255, 255 = opaque
  int32_t Color = -1;          // RGB, red in bits 0..7; -1 = untinted
  float BendRadius = 0.0f;     // 0 = straight; else the radius of the circle the text follows
  float AlignX = 0.0f;         // fractions of the block placed at the drawing position
  float AlignY = 0.0f;
  float ItalicAngle = 0.0f;    // slant in degrees
  float LetterSpace = 0.0f;    // added to every advance, pixels at size 1.0
  float WordSpace = 0.0f;      // added after every space when drawing, pixels at size 1.0
  float Z = -200.0f;           // negative viewing distance of the perspective
  std::array<float, 9> Rotation{1, 0, 0, 0, 1, 0, 0, 0, 1};  // row-major, as for sprites
  float WrapWidth = 0.0f;      // line width limit in pixels; 0 = no wrapping
  int32_t AccentColor = 0;     // RGB exchanged with the current colour at each switch
  uint16_t SwitchCharacter = 0;  // toggles colour and accent colour; 0 = none
  float ClipX = 0.0f, ClipY = 0.0f, ClipWidth = 0.0f, ClipHeight = 0.0f;  // screen rectangle;
                               // ClipWidth 0 = no clipping
};

constexpr float kTextDefault = -65535.0f;  // "leave unchanged" / "the object's own value"
constexpr int32_t kTextDefaultInt = -65535;

// ---- Registry --------------------------------------------------------------------------------
void InitTextObjectRegistry();  // frees every object; default: size 1, alpha 255, colour -1,
                                // Z -200, identity rotation, all else 0
TextObject* TextObjectByNumber(TextObjectId object);  // -1 the default, >= 65536 a handle, else
                                                      // the number table; nullptr when none
TextObjectId IsTextObject(TextObjectId handle);  // the handle when it names a live object, else 0
int32_t CountTextObjects();                      // live objects, the default not counted
int32_t CountTextureFonts();                     // live fonts

// ---- Creation and lifetime -------------------------------------------------------------------
// Each returns the new object's handle (>= 65536; a numbered object answers to both), 0 when
// the number is neither -1 nor 0..65535. An object already under the number is freed after the
// new one is listed.
TextObjectId CreateTextObject(int32_t number, TextureFont* font);  // null: a new empty font
TextObjectId CopyTextObject(TextObjectId source, int32_t number);  // shares the font; all
                                                                   // settings but the clip
int32_t FreeTextObject(TextObjectId object);  // -1 frees every object; a font goes with its
                                              // last user; returns 0

// ---- Setters (each returns 0) ----------------------------------------------------------------
int32_t SetTextSize(TextObjectId object, float size, int32_t mode);  // mode 1 stores; 0 nothing
int32_t SetTextAlpha(TextObjectId object, int32_t alpha);
int32_t SetTextColor(TextObjectId object, int32_t rgb);
int32_t SetTextAccent(TextObjectId object, int32_t rgb, uint16_t character);
int32_t SetTextAlign(TextObjectId object, float ax, float ay);        // kTextDefault: unchanged
int32_t SetTextItalic(TextObjectId object, float degrees);
int32_t SetTextSpacing(TextObjectId object, float letter, float word);  // kTextDefault: unchanged
int32_t SetTextBendRadius(TextObjectId object, float radius);
int32_t SetTextWrapWidth(TextObjectId object, float width);
int32_t SetTextRotation(TextObjectId object, float a, float b, float c);  // degrees, as sprites
int32_t SetTextClip(TextObjectId object, float x, float y, float width, float height);

// ---- Layout ----------------------------------------------------------------------------------
// The first line of the text at the given scale: the number of characters it takes (a line
// feed and a trailing break character belong to it), its width without a trailing space or
// hyphen, and its line height (the space glyph's). 0 for an empty text, and for a line whose
// first word is wider than the wrap width.
int32_t WrapTextLine(TextObjectId object, std::u16string_view text, float scale, float& width,
                     float& lineHeight);
// Width of the widest line and the sum of the line heights; size kTextDefault = the object's.
void MeasureText(TextObjectId object, std::u16string_view text, float& width, float& height,
                 float size);
float MeasureTextWidth(TextObjectId object, std::u16string_view text);   // at the object's size
float MeasureTextHeight(TextObjectId object, std::u16string_view text);

// ---- Drawing ---------------------------------------------------------------------------------
// Draws the text with its block anchored at (x, y) by the alignment. alpha and color given as
// kTextDefaultInt, size and italic as kTextDefault take the object's own values. Draws nothing
// when the font has no texture. Returns 0.
int32_t DrawText(TextObjectId object, float x, float y, std::u16string_view text, int32_t alpha,
                 int32_t color, float size, float italic);

}  // namespace gui
