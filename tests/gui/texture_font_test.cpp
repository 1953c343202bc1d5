// Texture font files: the font tool's writer against the loader, damaged and cut-off chunked
// files, the XML form with a file that breaks off, and kerning lookups.
#include "gui/texture_font.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/text_object.h"
#include "platform/digest.h"
#include "platform/files.h"
#include "platform/handle_table.h"
#include "platform/image.h"

namespace {

using gui::Glyph;
using gui::TextureFont;

// Writes the least significant byte first whatever the host's byte order, so 0x01020304 becomes 04
// 03 02 01. The braced list gives a string of exactly four characters, with zero bytes kept.
std::string Le32(uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
          static_cast<char>(v >> 24)};
}
// Negative values come in as two's complement through the caller's cast: -2 arrives as 0xFFFE and
// is written FE FF.
std::string Le16(uint16_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }

// The explicit length copies exactly eight bytes, so the result does not depend on a terminating
// zero.
std::string Signature() {
  return std::string(reinterpret_cast<const char*>(gui::kTextureFontSignature.data()), 8);
}

// One chunk; a crcFix other than 0 spoils the CRC.
std::string Chunk(uint32_t type, const std::string& data, uint32_t crcFix = 0) {
  // Size and CRC both cover the type as well as the data, so an end chunk without data still has a
  // size of 4.
  std::string body = Le32(type) + data;
  // The order in the file is size, CRC, then body. XOR with 0 leaves the CRC right, while a crcFix
  // of 1 flips its lowest bit.
  return Le32(static_cast<uint32_t>(body.size())) +
         Le32(platform::Crc32(body.data(), body.size()) ^ crcFix) + body;
}

// The count is written as given and not checked against the list, so a test can announce more
// glyphs than follow. Each glyph takes 18 bytes: its code and eight 16-bit values.
std::string GlyphData(const std::vector<Glyph>& glyphs, uint32_t count) {
  std::string data = Le32(count);
  for (const Glyph& g : glyphs) {
    data += Le16(static_cast<uint16_t>(g.Code));
    // The order is part of the format: the four outlay values first, then the four source values.
    for (int32_t v : {g.OutlayX, g.OutlayY, g.OutlayWidth, g.OutlayHeight, g.SourceX, g.SourceY,
                      g.SourceWidth, g.SourceHeight})
      data += Le16(static_cast<uint16_t>(v));
  }
  return data;
}
// The honest form, where the announced count matches the records.
std::string GlyphData(const std::vector<Glyph>& glyphs) {
  return GlyphData(glyphs, static_cast<uint32_t>(glyphs.size()));
}

// A 32-bit count, then six bytes per pair: first code, second code and the signed amount. {65, 66,
// -2} becomes 41 00 42 00 FE FF.
std::string KerningData(const std::vector<std::array<int, 3>>& pairs) {
  std::string data = Le32(static_cast<uint32_t>(pairs.size()));
  for (const auto& [first, second, amount] : pairs)
    data += Le16(static_cast<uint16_t>(first)) + Le16(static_cast<uint16_t>(second)) +
            Le16(static_cast<uint16_t>(amount));
  return data;
}

// The outlay widths differ, 10 and 11, so a lookup that returns the wrong glyph shows.
const std::vector<Glyph> kTwoGlyphs{{65, 1, 2, 10, 20, 0, 0, 2, 1}, {66, 0, 0, 11, 20, 2, 0, 2, 1}};

// Gives each test a folder of its own with a small PNG in it, and checks afterwards that the fonts
// it loaded gave back their images.
class TextureFontTest : public testing::Test {
 protected:
  void SetUp() override {
    gui::InitTextObjectRegistry();
    // Counted before the test makes any image, so TearDown compares against this number and not
    // against zero.
    images_ = platform::CountImages();
    // The process id keeps test processes that run side by side out of each other's files.
    folder_ = std::filesystem::temp_directory_path() /
              ("quill_font_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
    // A 3 x 2 image: row 0 opaque, row 1 clear, so a flipped copy shows which way it turned.
    platform::ImageHandle image = platform::CreateImage(3, 2);
    platform::FillImageRect(image, 0, 0, 3, 1, 0xFFFFFFFFu);
    ASSERT_TRUE(platform::SaveImagePng(image, Path("glyphs.png")));
    platform::FreeImage(image);
    // The same PNG serves two ways: its bytes go into image chunks, and the file stays in the
    // folder for XML fonts that name it.
    ASSERT_TRUE(platform::ReadWholeFile(Path("glyphs.png"), png_));
  }
  // The text objects have to go first, since the counts below are only right once their fonts are
  // released. The checks are EXPECTs, so the folder is removed even when one fails.
  void TearDown() override {
    gui::FreeTextObject(-1);
    EXPECT_EQ(gui::CountTextureFonts(), 0);
    EXPECT_EQ(platform::CountImages(), images_);  // every texture of every font released
    std::filesystem::remove_all(folder_);
  }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  // Loads a font from memory; the font of the new object.
  const TextureFont* Load(const std::string& data, gui::TextObjectId* object = nullptr) {
    // The data has no file path of its own, so the folder, with its closing slash, is passed along
    // as the place for images an XML font names.
    gui::TextObjectId id = gui::LoadTextureFont(-1, data, folder_.string() + "/");
    if (object) *object = id;
    // A failed load can end in null here, so tests check the pointer or the object number before
    // they use the font. The font belongs to the text object and is gone after TearDown.
    const gui::TextObject* text = gui::TextObjectByNumber(id);
    return text ? text->Font : nullptr;
  }

  int32_t images_ = 0;
  std::filesystem::path folder_;
  // The encoded bytes of glyphs.png, used as the data of chunk type 1.
  std::string png_;
};

// 0x352441C2 is the standard CRC-32 of "abc", the same checksum that zlib and PNG use, which ties
// the function to the common polynomial and bit order.
TEST_F(TextureFontTest, CrcOfAbc) {
  EXPECT_EQ(static_cast<uint32_t>(gui::Crc32OfMemory("abc", 3)), 0x352441C2u);
}

// The tool writes a fixed sample without FreeType; everything in it comes back.
TEST_F(TextureFontTest, ToolSampleRoundTrips) {
  if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/python3";
  // The single quotes keep paths with spaces in one piece when the shell splits the command.
  std::string command = "/usr/bin/python3 '" QUILL_SOURCE_DIR "/tools/make_font.py' --sample '" +
                        Path("sample.tf") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // The object is asked for under the fixed number 5 but the call returns a handle; both must lead
  // to the same object.
  gui::TextObjectId object = gui::LoadTextureFontFile(5, Path("sample.tf"));
  ASSERT_GE(object, platform::kFirstHandle);
  EXPECT_EQ(gui::TextObjectByNumber(5), gui::TextObjectByNumber(object));
  const TextureFont& font = *gui::TextObjectByNumber(object)->Font;

  ASSERT_EQ(font.Glyphs.size(), 3u);
  const Glyph* v = gui::FindGlyph(font, 86);
  ASSERT_NE(v, nullptr);
  // Comparing all eight values at once also catches swapped fields, and the -1 shows that a
  // negative offset comes back negative.
  EXPECT_EQ((std::vector<int32_t>{v->OutlayX, v->OutlayY, v->OutlayWidth, v->OutlayHeight,
                                  v->SourceX, v->SourceY, v->SourceWidth, v->SourceHeight}),
            (std::vector<int32_t>{-1, 3, 9, 20, 2, 0, 2, 2}));
  ASSERT_NE(gui::FindGlyph(font, 0x20AC), nullptr);  // a code above one byte
  EXPECT_EQ(gui::FindGlyph(font, 0x20AC)->OutlayY, -4);
  EXPECT_EQ(gui::FindGlyph(font, 66), nullptr);

  EXPECT_EQ(gui::GetKerning(font, gui::KerningKey(65, 86)), -3);  // listed twice: first wins
  // The order of the two codes matters: 65 before 86 gives -3, 86 before 65 gives 2, and a pair
  // that is not listed gives 0.
  EXPECT_EQ(gui::GetKerning(font, gui::KerningKey(86, 65)), 2);
  EXPECT_EQ(gui::GetKerning(font, gui::KerningKey(65, 65)), 0);

  // Non-ASCII UTF-8 in the first pair; the second pair starts right after it.
  ASSERT_EQ(font.FontAttributes.size(), 2u);
  EXPECT_EQ(font.FontAttributes.at(u"Größe"), u"zwölf €");
  EXPECT_EQ(font.FontAttributes.at(u"Name"), u"Probe");

  // The image (top row opaque, bottom row clear) and its row-flipped copy.
  EXPECT_EQ(platform::ImageWidth(font.Texture), 4);
  // An ASSERT because the pixel reads below need two rows. With a width of 4, index 4 is the first
  // pixel of the second row, and the shift by 24 leaves the alpha byte.
  ASSERT_EQ(font.FlippedHeight, 2);
  EXPECT_EQ(platform::ImagePixels(font.Texture)[0] >> 24, 255u);
  EXPECT_EQ(platform::ImagePixels(font.FlippedTexture)[0] >> 24, 0u);
  EXPECT_EQ(platform::ImagePixels(font.FlippedTexture)[4] >> 24, 255u);
}

// Only the glyph chunk has a spoiled CRC. The kerning chunk after it is valid, so its absence
// proves that the loader stops at the damage and does not step over it.
TEST_F(TextureFontTest, DamagedChunkEndsTheFontThere) {
  const TextureFont* font = Load(Signature() + Chunk(1, png_) + Chunk(2, GlyphData(kTwoGlyphs), 1) +
                                 Chunk(3, KerningData({{65, 66, -2}})) + Chunk(0, ""));
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(platform::ImageWidth(font->Texture), 3);  // read before the damage: kept
  EXPECT_TRUE(font->Glyphs.empty());
  EXPECT_TRUE(font->KerningEntries.empty());          // after it: never read
}

// Chunk 77 has a correct CRC and only its type is unknown, so the glyphs after it must still load.
// The kerning behind the end chunk is valid too, yet must not be read.
TEST_F(TextureFontTest, UnknownChunkIsSkippedAndEndChunkStops) {
  const TextureFont* font =
      Load(Signature() + Chunk(1, png_) + Chunk(77, "whatever it holds") +
           Chunk(2, GlyphData(kTwoGlyphs)) + Chunk(0, "") + Chunk(3, KerningData({{65, 66, -2}})));
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->Glyphs.size(), 2u);
  EXPECT_EQ(gui::FindGlyph(*font, 66)->OutlayWidth, 11);
  EXPECT_TRUE(font->KerningEntries.empty());
}

// Sizes, counts and texts that run past their data stop the load; what came before stays.
TEST_F(TextureFontTest, EveryReadIsBounded) {
  // Holds glyph 65 only, so any trace of glyph 66 below must come from a bad tail.
  const std::string good = Chunk(2, GlyphData({kTwoGlyphs[0]}));
  const std::string header = good.substr(0, 8);
  struct Case {
    const char* what;
    std::string tail;  // after the signature and one good glyph chunk
    size_t attributes;
  };
  // The CRCs in the Chunk() cases are correct, so only the bounds checks can refuse them. Texts
  // with zeros inside are built with an explicit length, or they would end at the first zero. A
  // chunk whose count is too high adds nothing at all: the one announcing two glyphs holds a
  // complete glyph 66, which must not appear either.
  const std::vector<Case> cases{
      {"chunk size past the data", Le32(1000) + Le32(0) + Le32(2) + "xx", 0},
      {"half a chunk header", "\x04\x00\x00", 0},
      {"body too short for its type", Le32(2) + Le32(platform::Crc32("ab", 2)) + "ab", 0},
      {"glyph count past the body", Chunk(2, GlyphData({kTwoGlyphs[1]}, 2)), 0},
      {"huge glyph count", Chunk(2, GlyphData({}, 0xFFFFFFFFu)), 0},
      {"kerning count past the body", Chunk(3, Le32(3) + Le16(65) + Le16(66) + Le16(1)), 0},
      {"attribute without its zero", Chunk(4, Le32(1) + std::string("Name\0Val", 8)), 0},
      {"attribute count past the texts", Chunk(4, Le32(2) + std::string("A\0b\0", 4)), 0},
      {"good attributes then a short chunk",
       Chunk(4, Le32(1) + std::string("A\0b\0", 4)) + Le32(9) + Le32(0), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TextureFont* font = Load(Signature() + good + c.tail);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Glyphs.size(), 1u);
    EXPECT_EQ(gui::FindGlyph(*font, 66), nullptr);
    EXPECT_TRUE(font->KerningEntries.empty());
    EXPECT_EQ(font->FontAttributes.size(), c.attributes);
  }
  // A file shorter than its signature is no chunked font, nor XML: 0, the object stays empty.
  int32_t before = gui::CountTextObjects();
  // Starts at -1 so that the 0 expected below must have come from the load.
  gui::TextObjectId object = -1;
  Load(Signature().substr(0, 5), &object);
  EXPECT_EQ(object, 0);
  EXPECT_EQ(gui::CountTextObjects(), before + 1);
  EXPECT_EQ(gui::LoadTextureFontFile(-1, Path("missing.tf")), 0);
  EXPECT_EQ(gui::CountTextObjects(), before + 1);  // an unreadable file makes no object
}

// Hash chains: pairs in one bucket stay apart, and a pair given twice keeps its first amount.
TEST_F(TextureFontTest, KerningChainsKeepTheFirstEntry) {
  TextureFont font;
  const uint64_t key = gui::KerningKey(65, 86);
  // Differs from key by exactly one bucket count, so both have the same remainder and fall into
  // one chain.
  const uint64_t sameBucket = key + gui::kKerningBucketCount;
  gui::AddKerning(font, 65, 86, -3);
  // A key holds the first code above the low 16 bits and the second code in them, so
  // KerningKey(65, 86) is 0x410056. Shifting and masking turn the sum back into two codes.
  gui::AddKerning(font, static_cast<uint32_t>(sameBucket >> 16),
                  static_cast<uint32_t>(sameBucket & 0xFFFF), 7);
  gui::AddKerning(font, 65, 86, 4);
  EXPECT_EQ(gui::GetKerning(font, key), -3);
  EXPECT_EQ(gui::GetKerning(font, sameBucket), 7);
  // This key falls into the same bucket again but was never added, so the search has to run off
  // the end of the chain and give 0.
  EXPECT_EQ(gui::GetKerning(font, key + 2 * gui::kKerningBucketCount), 0);
  // The repeated pair is stored as well; it is only hidden behind the earlier one.
  EXPECT_EQ(font.KerningEntries.size(), 3u);
}

const char kXmlFont[] =
    "<Font Image=\"glyphs.png\">\n"
    "  <Attribute Name=\"Face\">Probe Ä</Attribute>\n"
    "  <KerningPair Left=\"65\" Right=\"66\" Amount=\"-2\"/>\n"
    "  <KerningPair Left=\"65\" Right=\"66\" Amount=\"9\"/>\n"
    "  <KerningPair Left=\"70000\" Right=\"66\" Amount=\"1\"/>\n"
    "  <Character Index=\"$41\"><Outlay X=\"1\" Y=\"2\" Width=\"10\" Height=\"20\"/>"
    "<Source X=\"0\" Y=\"0\" Width=\"2\" Height=\"1\"/></Character>\n"
    "  <Character Index=\"65536\"><Outlay Width=\"5\"/><Source Width=\"1\"/></Character>\n"
    "  <Character Index=\"-1\"><Outlay Width=\"5\"/><Source Width=\"1\"/></Character>\n"
    "  <Comment>ignored</Comment>\n"
    "  <Character Index=\"66\"><Outlay X=\"-1\" Width=\"11\" Height=\"20\"/>"
    "<Source X=\"2\" Width=\"1\" Height=\"1\"/></Character>\n"
    "  <Character Index=\"67\"><Outlay X=\"3\" Width=\"12\" Height=\"20\"/>";  // cut off here

TEST_F(TextureFontTest, XmlFontThatBreaksOffKeepsItsCompleteCharacters) {
  // The array has no zeros inside, so the conversion to a string takes the whole text up to the
  // cut.
  ASSERT_TRUE(platform::WriteWholeFile(Path("cut.tf"), kXmlFont));
  gui::TextObjectId object = gui::LoadTextureFontFile(-1, Path("cut.tf"));
  ASSERT_NE(object, 0);
  const TextureFont& font = *gui::TextObjectByNumber(object)->Font;
  EXPECT_EQ(platform::ImageWidth(font.Texture), 3);  // found beside the font file
  EXPECT_EQ(font.FlippedHeight, 2);
  ASSERT_EQ(font.Glyphs.size(), 2u);  // 65 and 66; out-of-range indexes and the cut one skipped
  EXPECT_EQ(gui::FindGlyph(font, 65)->OutlayY, 2);
  EXPECT_EQ(gui::FindGlyph(font, 66)->OutlayX, -1);
  EXPECT_EQ(gui::FindGlyph(font, 66)->OutlayY, 0);  // a missing attribute reads 0
  EXPECT_EQ(gui::FindGlyph(font, 66)->SourceX, 2);
  EXPECT_EQ(gui::FindGlyph(font, 67), nullptr);
  // Index -1 cut to 16 bits would have become 0xFFFF, so this shows that it was refused and not
  // wrapped.
  EXPECT_EQ(gui::FindGlyph(font, 0xFFFF), nullptr);
  EXPECT_EQ(gui::GetKerning(font, gui::KerningKey(65, 66)), -2);
  // The repeated pair counts, the one with code 70000 does not, as it does not fit into 16 bits.
  EXPECT_EQ(font.KerningEntries.size(), 2u);
  EXPECT_EQ(font.FontAttributes.at(u"Face"), u"Probe Ä");
}

// A missing image is no reason to refuse the font: both texture handles stay 0 and the glyph is
// kept, even with a Source that has no attributes.
TEST_F(TextureFontTest, XmlFontWithAMissingImageLoadsWithoutTexture) {
  gui::TextObjectId object = -1;
  const TextureFont* font = Load(
      "<Font Image=\"none.png\"><Character Index=\"65\"><Outlay Width=\"4\"/><Source/>"
      "</Character></Font>",
      &object);
  ASSERT_NE(object, 0);
  EXPECT_EQ(font->Texture, 0);
  EXPECT_EQ(font->FlippedTexture, 0);
  EXPECT_EQ(font->Glyphs.size(), 1u);
}

}  // namespace

namespace {

// The fonts the program loads hold every character the game shows, with kerning.
TEST_F(TextureFontTest, CommittedFontsHoldTheGameCharacters) {
  for (const char* name : {"Salsa28.tf", "Salsa64.tf"}) {
    SCOPED_TRACE(name);
    gui::TextObjectId object = gui::LoadTextureFontFile(
        -1, std::string(QUILL_SOURCE_DIR "/Resources/Interface/") + name);
    ASSERT_NE(object, 0);
    const TextureFont& font = *gui::TextObjectByNumber(object)->Font;
    // 95 characters from 0x20 to 0x7E and 96 from 0xA0 to 0xFF. The control codes between them,
    // such as 0x7F, have no glyph.
    EXPECT_EQ(font.Glyphs.size(), 95u + 96u);
    // The ends of both ranges, a capital A, and the German letters and multiplication sign from
    // the upper one.
    for (uint32_t code : {0x20u, 0x41u, 0x7Eu, 0xA0u, 0xC4u, 0xD6u, 0xD7u, 0xDCu, 0xDFu, 0xE4u,
                          0xF6u, 0xFCu, 0xFFu})
      EXPECT_NE(gui::FindGlyph(font, code), nullptr) << code;
    EXPECT_EQ(gui::FindGlyph(font, 0x7F), nullptr);
    const Glyph& space = *gui::FindGlyph(font, ' ');
    // The no-break space must be as wide as the plain one, or text would shift where it is used.
    EXPECT_EQ(gui::FindGlyph(font, 0xA0)->OutlayWidth, space.OutlayWidth);
    EXPECT_GT(space.OutlayHeight, 28);
    EXPECT_LT(gui::GetKerning(font, gui::KerningKey('A', 'V')), 0);
    EXPECT_GT(font.KerningEntries.size(), 100u);
    EXPECT_GT(font.FlippedHeight, 0);
    // Every glyph image lies inside the texture.
    for (const Glyph& g : font.Glyphs) {
      EXPECT_GE(g.SourceX, 0);
      EXPECT_LE(g.SourceX + g.SourceWidth, platform::ImageWidth(font.Texture));
      // The height of the flipped copy stands in for the texture's height, since flipping rows
      // does not change it.
      EXPECT_LE(g.SourceY + g.SourceHeight, font.FlippedHeight);
    }
    EXPECT_EQ(font.FontAttributes.at(u"Face"), u"Comic Neue Bold");
  }
}

}  // namespace
