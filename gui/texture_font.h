// Texture fonts: one image holding every character's picture, glyph metrics by UTF-16 code,
// kerning pairs and free-form attributes, read from ".tf" files.
//
// A file comes in one of two forms. The chunked form starts with the 8-byte signature and holds
// CRC-checked chunks (all integers little-endian):
//   chunk  = uint32 body size n, uint32 CRC-32 of the n body bytes, body
//   body   = uint32 type, then the type's data:
//     0 end of the font
//     1 the glyph image as an encoded image file, to the end of the body
//     2 uint32 count, then count records of 18 bytes: uint16 code, int16 OutlayX, OutlayY,
//       OutlayWidth, OutlayHeight, SourceX, SourceY, SourceWidth, SourceHeight
//     3 uint32 count, then count records of 6 bytes: uint16 first, uint16 second, int16 amount
//     4 uint32 count, then count pairs of zero-terminated UTF-8 texts: name, value
//     other types are skipped
// A chunk whose CRC does not match, or whose data runs past its body or past the file, ends the
// font there; everything read before stays. The XML form is a document whose root names the
// image file (attribute Image, relative to the font file) and whose children are Attribute
// (Name; text), KerningPair (Left, Right, Amount) and Character (Index; children Outlay and
// Source with X, Y, Width, Height). A truncated XML font keeps every complete Character.
//
// Loading a font always makes a new text object (text_object.h) that owns the font; copies of
// that object share it by reference count.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/image.h"

namespace gui {

using TextObjectId = int32_t;  // as in text_object.h

// ---- Records ---------------------------------------------------------------------------------
// Metrics in texture pixels at size 1.0; the pen stands at the top of the line.
struct Glyph {
  int32_t Code = 0;           // UTF-16 code
  int32_t OutlayX = 0;        // offset of the glyph image from the pen
  int32_t OutlayY = 0;
  int32_t OutlayWidth = 0;    // advance of the pen
  int32_t OutlayHeight = 0;   // line height; also the pivot of the italic slant
  int32_t SourceX = 0;        // rectangle of the glyph image in the texture
  int32_t SourceY = 0;
  int32_t SourceWidth = 0;
  int32_t SourceHeight = 0;
};

struct KerningEntry {
  uint64_t Key = 0;           // first code << 16 | second code
  int32_t Amount = 0;         // pixels at size 1.0, added to the advance
  int32_t Next = -1;          // next entry of the same bucket (index in KerningEntries), -1 none
};

constexpr int32_t kGlyphTableSize = 65536;
constexpr int32_t kKerningBucketCount = 701;
constexpr std::array<uint8_t, 8> kTextureFontSignature{0x54, 0x83, 0x7C, 0x31,
                                                       0x2E, 0x34, 0x30, 0x7C};

constexpr std::array<int32_t, kKerningBucketCount> MakeEmptyBuckets() {
  std::array<int32_t, kKerningBucketCount> heads{};
  for (int32_t& head : heads) head = -1;
  return heads;
}

struct TextureFont {
  platform::ImageHandle Texture = 0;         // the glyph image; 0 = none (draws nothing)
  platform::ImageHandle FlippedTexture = 0;  // Texture with its rows reversed (back faces)
  int32_t FlippedHeight = 0;                 // its height in pixels
  int32_t ReferenceCount = 0;                // text objects sharing it beyond the first
  std::vector<int32_t> GlyphTable = std::vector<int32_t>(kGlyphTableSize, -1);  // code ->
                                             // index in Glyphs, -1 = no glyph
  std::array<int32_t, kKerningBucketCount> KerningBuckets = MakeEmptyBuckets();  // chain heads
  std::vector<Glyph> Glyphs;                 // load order
  std::vector<KerningEntry> KerningEntries;  // load order
  std::map<std::u16string, std::u16string> FontAttributes;  // stored, not interpreted
};

// ---- Loading ---------------------------------------------------------------------------------
// Each returns the new text object (its handle, see text_object.h), or 0 when the file cannot be
// read or its data is neither a chunked font nor parseable XML (the new object then stays, with
// an empty font, under the number it was given).
TextObjectId LoadTextureFontFile(int32_t number, const std::string& fileName);
TextObjectId LoadTextureFont(int32_t number, std::string_view data,
                             const std::string& imageFolder);  // folder ends with "/" or is ""

// ---- Parts of the loader (tests call them directly) ------------------------------------------
void ParseBinaryTextureFont(TextureFont& font, std::string_view chunks);  // data after the
                                                                          // signature
bool ParseXmlTextureFont(TextureFont& font, std::string_view data,
                         const std::string& imageFolder);  // false when the XML cannot be parsed
void UploadFontTexture(TextureFont& font);  // makes FlippedTexture from Texture
void ReleaseFontTextures(TextureFont& font);  // drops both textures (each only if it exists)

// ---- Glyphs and kerning ----------------------------------------------------------------------
const Glyph* FindGlyph(const TextureFont& font, uint32_t code);  // nullptr when none
void AddGlyph(TextureFont& font, const Glyph& glyph);  // appended; the table points at it
void AddKerning(TextureFont& font, uint32_t first, uint32_t second, int32_t amount);
int32_t GetKerning(const TextureFont& font, uint64_t key);  // first entry wins; 0 when none
inline uint64_t KerningKey(uint32_t first, uint32_t second) {
  return (static_cast<uint64_t>(first) << 16) | second;
}

// ---- Checks ----------------------------------------------------------------------------------
int32_t Crc32OfMemory(const void* data, size_t length);  // zlib's CRC-32 as a 32-bit value

}  // namespace gui
