/*
 * Builds a TextureFont from chunked binary data or from XML and answers glyph and kerning lookups
 * on it. LoadTextureFont makes the text object first, then picks the parser by the signature and
 * lets it fill that object's font in place. Both parsers feed the same sinks: SetTexture for the
 * image, AddGlyph for metrics and AddKerning for pairs; attributes go straight into
 * FontAttributes. Lookups start in an index table, GlyphTable by code or KerningBuckets by key
 * modulo the bucket count, and end in the Glyphs and KerningEntries vectors, which only grow.
 */
#include "gui/texture_font.h"

#include <cstring>
#include <utility>

#include "gui/text_object.h"
#include "platform/digest.h"
#include "platform/files.h"
#include "platform/number_text.h"
#include "platform/utf.h"
#include "platform/xml.h"

namespace gui {

namespace {

enum ChunkType : uint32_t {
  kChunkEnd = 0,
  kChunkImage = 1,
  kChunkGlyphs = 2,
  kChunkKerning = 3,
  kChunkAttributes = 4,
};
constexpr size_t kChunkHeaderSize = 8;
constexpr size_t kGlyphRecordSize = 18;
constexpr size_t kKerningRecordSize = 6;

// A read-only cursor over a chunk body; every read is checked against the end.
struct Reader {
  std::string_view data;
  size_t at = 0;

  size_t Left() const { return data.size() - at; }
  // Assembles the value lowest byte first, whatever the byte order of the machine: 2C 01 00 00
  // gives 300. The caller has to make sure through Left() that 4 bytes remain.
  uint32_t U32() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
      value |= static_cast<uint32_t>(static_cast<uint8_t>(data[at + i])) << (8 * i);
    at += 4;
    return value;
  }
  uint16_t U16() {
    uint16_t value = static_cast<uint16_t>(static_cast<uint8_t>(data[at]) |
                                           (static_cast<uint8_t>(data[at + 1]) << 8));
    at += 2;
    return value;
  }
  // Reinterprets the 16 bits as two's complement, so FE FF reads as 65534 and becomes -2; offsets
  // may be negative.
  int16_t S16() { return static_cast<int16_t>(U16()); }
};

// A record count followed by count records of the given size, all inside the body.
bool CountFits(Reader& body, size_t recordSize, uint32_t& count) {
  if (body.Left() < 4) return false;
  count = body.U32();
  // Dividing instead of multiplying keeps a huge count from overflowing. With 40 bytes left and
  // 18-byte records, 40 / 18 = 2, so a count of 3 is refused.
  return count <= body.Left() / recordSize;
}

// The whole count is checked before the first AddGlyph, so a chunk adds either all its records or
// none. The nine 2-byte reads must stay in this order and add up to kGlyphRecordSize.
bool ReadGlyphs(TextureFont& font, Reader body) {
  uint32_t count = 0;
  if (!CountFits(body, kGlyphRecordSize, count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    Glyph glyph;
    glyph.Code = body.U16();
    glyph.OutlayX = body.S16();
    glyph.OutlayY = body.S16();
    glyph.OutlayWidth = body.S16();
    glyph.OutlayHeight = body.S16();
    glyph.SourceX = body.S16();
    glyph.SourceY = body.S16();
    glyph.SourceWidth = body.S16();
    glyph.SourceHeight = body.S16();
    AddGlyph(font, glyph);
  }
  return true;
}

bool ReadKerning(TextureFont& font, Reader body) {
  uint32_t count = 0;
  if (!CountFits(body, kKerningRecordSize, count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t first = body.U16();
    uint16_t second = body.U16();
    // Both codes are read into locals first because C++ leaves the evaluation order of arguments
    // open; only one read may stand inside the call.
    AddKerning(font, first, second, body.S16());
  }
  return true;
}

// Reads a zero-terminated text; false when the body ends before its zero.
bool ReadText(Reader& body, std::string_view& text) {
  size_t end = body.data.find('\0', body.at);
  if (end == std::string_view::npos) return false;
  text = body.data.substr(body.at, end - body.at);
  // Steps over the zero as well, so the next call starts at the following text; two adjacent zeros
  // give an empty text.
  body.at = end + 1;
  return true;
}

// The pairs are checked first, so a broken chunk adds none of them.
bool ReadAttributes(TextureFont& font, Reader body) {
  if (body.Left() < 4) return false;
  uint32_t count = body.U32();
  if (count > body.Left() / 2) return false;  // each pair takes at least its two zeros
  // The views point into the chunk's bytes and are converted to owned strings only once every pair
  // has been read.
  std::vector<std::pair<std::string_view, std::string_view>> pairs;
  pairs.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    std::string_view name, value;
    if (!ReadText(body, name) || !ReadText(body, value)) return false;
    pairs.emplace_back(name, value);
  }
  for (const auto& [name, value] : pairs)
    font.FontAttributes[platform::Utf8ToUtf16(name)] = platform::Utf8ToUtf16(value);
  return true;
}

// Takes over the handle and drops the previous image, so a later image replaces an earlier one.
// The new handle must be stored before UploadFontTexture, which makes the flipped copy from
// font.Texture.
void SetTexture(TextureFont& font, platform::ImageHandle image) {
  if (font.Texture != 0 && platform::ImageExists(font.Texture)) platform::FreeImage(font.Texture);
  font.Texture = image;
  UploadFontTexture(font);
}

// An integer attribute in the platform's notation ("$" hexadecimal); a missing one reads 0.
int64_t IntAttribute(const platform::XmlNode* node, std::string_view name) {
  return platform::TextToInt64(platform::XmlAttribute(node, name));
}

// Looks at direct children only and returns the first with that name, or null.
const platform::XmlNode* ChildElement(const platform::XmlNode* node, std::string_view name) {
  for (const platform::XmlNode* child = platform::XmlFirstChildElement(node); child;
       child = platform::XmlNextSiblingElement(child))
    if (platform::XmlName(child) == name) return child;
  return nullptr;
}

// Takes 64 bits so the test comes before any narrowing: 4294967361 cut to 32 bits would pass as
// code 65.
bool IsCode(int64_t value) { return value >= 0 && value < kGlyphTableSize; }

// A Character outside the glyph table's range, or without both of its children (as in a file
// cut off inside it), is skipped.
void ReadXmlCharacter(TextureFont& font, const platform::XmlNode* node) {
  int64_t index = IntAttribute(node, "Index");
  const platform::XmlNode* outlay = ChildElement(node, "Outlay");
  const platform::XmlNode* source = ChildElement(node, "Source");
  if (!IsCode(index) || !outlay || !source) return;
  Glyph glyph;
  glyph.Code = static_cast<int32_t>(index);
  glyph.OutlayX = static_cast<int32_t>(IntAttribute(outlay, "X"));
  glyph.OutlayY = static_cast<int32_t>(IntAttribute(outlay, "Y"));
  glyph.OutlayWidth = static_cast<int32_t>(IntAttribute(outlay, "Width"));
  glyph.OutlayHeight = static_cast<int32_t>(IntAttribute(outlay, "Height"));
  glyph.SourceX = static_cast<int32_t>(IntAttribute(source, "X"));
  glyph.SourceY = static_cast<int32_t>(IntAttribute(source, "Y"));
  glyph.SourceWidth = static_cast<int32_t>(IntAttribute(source, "Width"));
  glyph.SourceHeight = static_cast<int32_t>(IntAttribute(source, "Height"));
  AddGlyph(font, glyph);
}

}  // namespace

// ---- Loading ---------------------------------------------------------------------------------

TextObjectId LoadTextureFontFile(int32_t number, const std::string& fileName) {
  std::string data;
  // A failed read returns before a text object is made, so nothing changes under number.
  if (!platform::ReadWholeFile(fileName, data)) return 0;
  return LoadTextureFont(number, data, platform::FolderPart(fileName));
}

TextObjectId LoadTextureFont(int32_t number, std::string_view data,
                             const std::string& imageFolder) {
  TextObjectId object = CreateTextObject(number, nullptr);
  TextObject* text = TextObjectByNumber(object);
  if (!text) return 0;
  // The size is compared first so that memcmp never reads past the end of short data.
  if (data.size() >= kTextureFontSignature.size() &&
      std::memcmp(data.data(), kTextureFontSignature.data(), kTextureFontSignature.size()) == 0) {
    // The parser reports no result: once the signature matches, the object is returned even if the
    // first chunk already ends the font.
    ParseBinaryTextureFont(*text->Font, data.substr(kTextureFontSignature.size()));
    return object;
  }
  return ParseXmlTextureFont(*text->Font, data, imageFolder) ? object : 0;
}

void ParseBinaryTextureFont(TextureFont& font, std::string_view chunks) {
  Reader file{chunks};
  while (file.Left() >= kChunkHeaderSize) {
    uint32_t size = file.U32();
    uint32_t crc = file.U32();
    // The body has to hold at least its 4-byte type, which the switch reads unconditionally. A
    // glyph chunk with two records has size 4 + 4 + 2 * 18 = 44.
    if (size > file.Left() || size < 4) return;
    // The cursor is limited to this chunk, so a wrong count inside it cannot reach into the next
    // one. The outer cursor moves on by size, however much of the body is used.
    Reader body{chunks.substr(file.at, size)};
    file.at += size;
    // The checksum covers the type as well as the data, and is tested before either is
    // interpreted.
    if (static_cast<uint32_t>(Crc32OfMemory(body.data.data(), size)) != crc) return;
    switch (body.U32()) {
      case kChunkEnd:
        return;
      case kChunkImage:
        // After the type has been read, body.at is 4, so the decoder gets just the encoded image.
        SetTexture(font, platform::DecodeImage(body.data.substr(body.at)));
        break;
      case kChunkGlyphs:
        if (!ReadGlyphs(font, body)) return;
        break;
      case kChunkKerning:
        if (!ReadKerning(font, body)) return;
        break;
      case kChunkAttributes:
        if (!ReadAttributes(font, body)) return;
        break;
      default:
        break;  // a kind this program does not know
    }
  }
}

bool ParseXmlTextureFont(TextureFont& font, std::string_view data,
                         const std::string& imageFolder) {
  platform::XmlParseResult parsed = platform::ParseXmlMemory(data, nullptr, false);
  if (parsed.status != platform::XmlStatus::Ok) return false;
  const platform::XmlNode* root = platform::XmlDocumentElement(parsed.document.get());
  if (!root) return false;
  std::string image(platform::XmlAttribute(root, "Image"));
  // Folder and name are joined without a separator, so the folder must bring its own "/": "fonts/"
  // and "a.png" give "fonts/a.png".
  SetTexture(font, image.empty() ? 0 : platform::LoadImageFile(imageFolder + image));
  for (const platform::XmlNode* node = platform::XmlFirstChildElement(root); node;
       node = platform::XmlNextSiblingElement(node)) {
    std::string_view name = platform::XmlName(node);
    if (name == "Attribute") {
      // When a name occurs twice, the later text replaces the earlier one.
      font.FontAttributes[platform::Utf8ToUtf16(platform::XmlAttribute(node, "Name"))] =
          platform::Utf8ToUtf16(platform::XmlText(node));
    } else if (name == "KerningPair") {
      int64_t left = IntAttribute(node, "Left");
      int64_t right = IntAttribute(node, "Right");
      // KerningKey leaves 16 bits for the second code, so larger codes would collide: the pair 64,
      // 65601 would get the same key as 65, 65.
      if (IsCode(left) && IsCode(right))
        AddKerning(font, static_cast<uint32_t>(left), static_cast<uint32_t>(right),
                   static_cast<int32_t>(IntAttribute(node, "Amount")));
    } else if (name == "Character") {
      ReadXmlCharacter(font, node);
    }
  }
  return true;
}

// Has to run again whenever font.Texture changes, since the flipped image is a separate copy. The
// old copy is freed first, or its handle would be lost.
void UploadFontTexture(TextureFont& font) {
  if (font.FlippedTexture != 0 && platform::ImageExists(font.FlippedTexture))
    platform::FreeImage(font.FlippedTexture);
  font.FlippedTexture = platform::CopyImage(font.Texture);
  font.FlippedHeight = platform::ImageHeight(font.FlippedTexture);
  platform::FlipImageRows(font.FlippedTexture);
}

void ReleaseFontTextures(TextureFont& font) {
  // Goes through pointers so that the handles in the font itself become 0; a second call then
  // finds nothing to free.
  for (platform::ImageHandle* image : {&font.Texture, &font.FlippedTexture}) {
    if (*image != 0 && platform::ImageExists(*image)) platform::FreeImage(*image);
    *image = 0;
  }
  font.FlippedHeight = 0;
}

// ---- Glyphs and kerning ----------------------------------------------------------------------

const Glyph* FindGlyph(const TextureFont& font, uint32_t code) {
  if (code >= font.GlyphTable.size()) return nullptr;
  int32_t index = font.GlyphTable[code];
  return index < 0 ? nullptr : &font.Glyphs[static_cast<size_t>(index)];
}

// A repeated code redirects the table to the newest glyph; the older record stays in Glyphs,
// unreachable by code. Codes outside the table are dropped without a report.
void AddGlyph(TextureFont& font, const Glyph& glyph) {
  if (!IsCode(glyph.Code)) return;
  font.GlyphTable[static_cast<size_t>(glyph.Code)] = static_cast<int32_t>(font.Glyphs.size());
  font.Glyphs.push_back(glyph);
}

// Adds the entry at the tail of its bucket's chain, which is why the first of two equal pairs wins
// in GetKerning. For 65, 86 the key is 65 * 65536 + 86 = 4259926, and modulo 701 that is bucket
// 650.
void AddKerning(TextureFont& font, uint32_t first, uint32_t second, int32_t amount) {
  KerningEntry entry;
  entry.Key = KerningKey(first, second);
  entry.Amount = amount;
  int32_t index = static_cast<int32_t>(font.KerningEntries.size());
  font.KerningEntries.push_back(entry);
  // The link is taken only after push_back, because growing the vector would leave a pointer to an
  // entry's Next dangling.
  int32_t* link = &font.KerningBuckets[entry.Key % kKerningBucketCount];
  while (*link >= 0) link = &font.KerningEntries[static_cast<size_t>(*link)].Next;
  *link = index;
}

// Different pairs can share a bucket, so the full key is compared at each step of the chain.
int32_t GetKerning(const TextureFont& font, uint64_t key) {
  for (int32_t i = font.KerningBuckets[key % kKerningBucketCount]; i >= 0;
       i = font.KerningEntries[static_cast<size_t>(i)].Next) {
    const KerningEntry& entry = font.KerningEntries[static_cast<size_t>(i)];
    if (entry.Key == key) return entry.Amount;
  }
  return 0;
}

// Keeps the bit pattern, so values from 0x80000000 up come out negative; the chunk check casts
// back to unsigned before comparing.
int32_t Crc32OfMemory(const void* data, size_t length) {
  return static_cast<int32_t>(platform::Crc32(data, length));
}

}  // namespace gui
