// Texture font files from memory, in both forms, then the loaded font put to use: text made of
// its own glyphs is measured, wrapped and drawn (plain; slanted, bent, turned and wrapped;
// aligned and clipped) on the recording screen. The chunked form is loaded as given and, since
// random bytes rarely carry a right CRC, once more with every chunk's CRC made to match, so the
// chunk bodies get explored. The XML form names its image relative to a folder holding a small
// PNG, "font.png".
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "gui/text_object.h"
#include "gui/texture_font.h"
#include "platform/digest.h"
#include "platform/image.h"
#include "platform/screen.h"

namespace {

std::string imageFolder;

void RemoveImageFolder() {
  unlink((imageFolder + "font.png").c_str());
  rmdir(imageFolder.c_str());
}

uint32_t ReadU32(const std::string& data, size_t at) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= uint32_t(uint8_t(data[at + i])) << (8 * i);
  return value;
}

// The same chunks with each CRC that the size lets us reach written to match its body.
std::string WithMatchingCrcs(std::string data) {
  size_t at = gui::kTextureFontSignature.size();
  while (data.size() - at >= 8) {
    const uint32_t size = ReadU32(data, at);
    if (size > data.size() - at - 8) break;
    const uint32_t crc = platform::Crc32(data.data() + at + 8, size);
    for (int i = 0; i < 4; ++i) data[at + 4 + i] = char(crc >> (8 * i));
    at += 8 + size;
  }
  return data;
}

void UseFont(gui::TextObjectId object) {
  const gui::TextObject* text = gui::TextObjectByNumber(object);
  if (!text) return;
  std::u16string sample;
  for (const gui::Glyph& glyph : text->Font->Glyphs) {
    if (sample.size() >= 64) break;
    sample += char16_t(glyph.Code);
    if (sample.size() % 7 == 0) sample += u' ';
    if (sample.size() % 23 == 0) sample += u'\n';
  }
  float width = 0, height = 0;
  gui::MeasureText(object, sample, width, height, gui::kTextDefault);
  gui::WrapTextLine(object, sample, 1.0f, width, height);
  gui::DrawText(object, 10, 20, sample, gui::kTextDefaultInt, gui::kTextDefaultInt,
                gui::kTextDefault, gui::kTextDefault);
  gui::SetTextWrapWidth(object, 60.0f);
  gui::SetTextItalic(object, 12.0f);
  gui::SetTextBendRadius(object, 90.0f);
  gui::SetTextSpacing(object, 1.5f, 3.0f);
  gui::SetTextAccent(object, 0x40C0FF, sample.empty() ? u'a' : sample[0]);
  gui::SetTextRotation(object, 10.0f, 20.0f, 30.0f);
  gui::MeasureText(object, sample, width, height, 2.0f);
  gui::DrawText(object, 400, 300, sample, 128, 0x004020, 0.5f, gui::kTextDefault);
  gui::SetTextAlign(object, 0.5f, 1.0f);
  gui::SetTextClip(object, 380, 280, 50, 30);
  gui::DrawText(object, 400, 300, sample, gui::kTextDefaultInt, gui::kTextDefaultInt, 3.0f,
                -30.0f);
  platform::ForgetRecordedQuads();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char folder[] = "/tmp/quill9-font-fuzz-XXXXXX";
  if (!mkdtemp(folder)) abort();
  imageFolder = std::string(folder) + "/";
  const platform::ImageHandle image = platform::CreateImage(64, 32);
  platform::FillImageRect(image, 0, 0, 32, 16, 0xFF20C0FFu);
  if (!platform::SaveImagePng(image, imageFolder + "font.png")) abort();
  platform::FreeImage(image);
  atexit(RemoveImageFolder);
  platform::UseRecordingScreen(800, 600);
  gui::InitTextObjectRegistry();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int32_t images = platform::CountImages();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  UseFont(gui::LoadTextureFont(-1, bytes, imageFolder));
  const bool chunked = size >= gui::kTextureFontSignature.size() &&
                       std::memcmp(data, gui::kTextureFontSignature.data(),
                                   gui::kTextureFontSignature.size()) == 0;
  if (chunked) {
    const std::string matched = WithMatchingCrcs(bytes);
    if (matched != bytes) UseFont(gui::LoadTextureFont(7, matched, imageFolder));
  }
  gui::FreeTextObject(-1);
  // Fonts and their textures must go with their last text object.
  if (gui::CountTextureFonts() != 0 || platform::CountImages() != images) abort();
  return 0;
}
