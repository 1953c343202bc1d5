// Images: decoding PNG, JPEG and BMP, saving PNG, and the handle table's reference counts.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/image.h"

using namespace platform;

namespace {

uint32_t At(ImageHandle image, int32_t x, int32_t y) {
  return ImagePixels(image)[static_cast<size_t>(y) * ImageWidth(image) + x];
}

// Each channel within tolerance (lossy JPEG).
void ExpectNear(uint32_t pixel, uint32_t expected, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    int a = (pixel >> shift) & 0xFF, b = (expected >> shift) & 0xFF;
    EXPECT_NEAR(a, b, tolerance) << std::hex << pixel << " vs " << expected;
  }
}

void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A BMP file: 2 x 2 pixels of the given bits, rows bottom-up unless topDown. Pixels are given
// top row first as 0xAARRGGBB, the file's own byte order being B, G, R(, A).
std::string Bmp(int bits, bool topDown, const std::vector<uint32_t>& topFirst, int width = 2,
                int height = 2) {
  int stride = (width * bits / 8 + 3) / 4 * 4;
  std::string out = "BM";
  PutLe(out, 54 + stride * height, 4);
  PutLe(out, 0, 4);
  PutLe(out, 54, 4);
  PutLe(out, 40, 4);
  PutLe(out, static_cast<uint32_t>(width), 4);
  PutLe(out, static_cast<uint32_t>(topDown ? -height : height), 4);
  PutLe(out, 1, 2);
  PutLe(out, static_cast<uint32_t>(bits), 2);
  for (int i = 0; i < 6; ++i) PutLe(out, 0, 4);
  for (int row = 0; row < height; ++row) {
    int y = topDown ? row : height - 1 - row;
    std::string line;
    for (int x = 0; x < width; ++x) PutLe(line, topFirst[y * width + x], bits / 8);
    line.resize(stride, '\0');
    out += line;
  }
  return out;
}

TEST(Image, PngRoundTripKeepsEveryChannel) {
  ImageHandle image = CreateImage(3, 2);
  std::span<uint32_t> pixels = WriteImagePixels(image);
  const uint32_t values[] = {0xFF0000FF, 0x8000FF00, 0x00FF0000, 0xFFFFFFFF, 0x01020304, 0};
  std::copy(std::begin(values), std::end(values), pixels.begin());
  const std::string path = ::testing::TempDir() + "image_round_trip.png";
  ASSERT_TRUE(SaveImagePng(image, path));
  ImageHandle loaded = LoadImageFile(path);
  ASSERT_NE(loaded, 0);
  ASSERT_EQ(ImageWidth(loaded), 3);
  ASSERT_EQ(ImageHeight(loaded), 2);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(At(loaded, i % 3, i / 3), values[i]) << i;
  EXPECT_FALSE(SaveImagePng(image, "/nonexistent/folder/x.png"));
  FreeImage(image);
  FreeImage(loaded);
}

TEST(Image, JpegBaselineAndProgressiveDecodeOpaque) {
  for (const char* name : {"halves.jpg", "halves_progressive.jpg"}) {
    ImageHandle image = LoadImageFile(std::string(QUILL_TEST_DATA) + "/image/" + name);
    ASSERT_NE(image, 0) << name;
    EXPECT_EQ(ImageWidth(image), 16);
    EXPECT_EQ(ImageHeight(image), 8);
    ExpectNear(At(image, 2, 4), 0xFF2828C8, 8);   // red half (R 200 in the low byte)
    ExpectNear(At(image, 13, 4), 0xFFC82828, 8);  // blue half
    FreeImage(image);
  }
}

// The process's peak of mapped memory in kilobytes (0 when /proc cannot tell).
int64_t PeakMappedKb() {
  std::string status;
  if (!ReadWholeFile("/proc/self/status", status)) return 0;
  const size_t at = status.find("VmPeak:");
  if (at == std::string::npos) return 0;
  const size_t digits = status.find_first_of("0123456789", at);
  int64_t kb = 0;
  if (digits != std::string::npos)
    std::from_chars(status.data() + digits, status.data() + status.size(), kb);
  return kb;
}

TEST(Image, BmpRowsOrderAndAlpha) {
  const std::vector<uint32_t> pixels = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00102030};
  struct Case {
    int bits;
    bool topDown;
    std::vector<uint32_t> in;
    uint32_t topLeft, bottomRight;
  };
  const Case cases[] = {
      {24, false, pixels, 0xFF0000FF, 0xFF302010},      // bottom-up, opaque
      {24, true, pixels, 0xFF0000FF, 0xFF302010},       // top-down
      {32, false, pixels, 0xFF0000FF, 0xFF302010},      // alpha all 0: taken as opaque
      {32, false, {0x80FF0000, 0, 0, 0xFF102030}, 0x800000FF, 0xFF302010},  // real alpha
  };
  for (const Case& c : cases) {
    ImageHandle image = DecodeImage(Bmp(c.bits, c.topDown, c.in));
    ASSERT_NE(image, 0) << c.bits << " " << c.topDown;
    EXPECT_EQ(At(image, 0, 0), c.topLeft) << c.bits << " " << c.topDown;
    EXPECT_EQ(At(image, 1, 1), c.bottomRight) << c.bits << " " << c.topDown;
    FreeImage(image);
  }
  ImageHandle odd = DecodeImage(Bmp(24, false, {1, 2, 3, 4, 5, 6}, 3, 2));  // padded rows
  ASSERT_NE(odd, 0);
  EXPECT_EQ(At(odd, 2, 1), 0xFF060000u);
  FreeImage(odd);
}

// A 32-bit BMP with BI_BITFIELDS: the red, green and blue masks follow the 40-byte header.
TEST(Image, BmpBitfieldsDecodeOnlyWithTheUsualMasks) {
  const std::vector<uint32_t> pixels = {0x80FF0000, 0, 0, 0xFF102030};
  const struct { uint32_t red, green, blue; uint32_t topLeft; } cases[] = {
      {0x00FF0000, 0x0000FF00, 0x000000FF, 0x800000FF},  // the usual layout: as BI_RGB
      {0x000000FF, 0x0000FF00, 0x00FF0000, 0},           // red and blue swapped: refused
  };
  for (const auto& c : cases) {
    std::string bmp = Bmp(32, false, pixels);
    bmp[30] = 3;
    std::string masks;
    PutLe(masks, c.red, 4);
    PutLe(masks, c.green, 4);
    PutLe(masks, c.blue, 4);
    bmp.insert(54, masks);
    bmp[10] = 66;
    ImageHandle image = DecodeImage(bmp);
    EXPECT_EQ(image != 0 ? At(image, 0, 0) : 0, c.topLeft) << std::hex << c.red;
    FreeImage(image);
  }
  std::string truncated = Bmp(32, false, pixels).substr(0, 60);  // no room for the masks
  truncated[30] = 3;
  EXPECT_EQ(DecodeImage(truncated), 0);
  EXPECT_EQ(CountImages(), 0);
}

TEST(Image, BrokenDataDecodesToNothing) {
  std::string bmp = Bmp(24, false, {0, 0, 0, 0});
  std::string huge = bmp;
  huge[18] = '\x00', huge[19] = '\x00', huge[20] = '\x10';  // width 1 048 576
  std::string png;
  ImageHandle image = CreateImage(4, 4);
  const std::string path = ::testing::TempDir() + "image_broken.png";
  ASSERT_TRUE(SaveImagePng(image, path));
  FreeImage(image);
  ASSERT_TRUE(ReadWholeFile(path, png));
  const std::string cases[] = {"", "BM", "\x89PNG", "garbage", "\xFF\xD8\xFF\xE0 broken",
                               bmp.substr(0, bmp.size() - 3), huge, png.substr(0, png.size() / 2)};
  for (const std::string& data : cases) EXPECT_EQ(DecodeImage(data), 0) << data.size();
  EXPECT_EQ(LoadImageFile("/nonexistent.png"), 0);
  EXPECT_EQ(CountImages(), 0);
}

// libjpeg would make up whatever the data lacks and read any number of scans, so a short file
// could cost seconds or minutes; data that runs out and too many scans are refused instead.
TEST(Image, JpegWhoseDataRunsOutOrWithTooManyScansDecodesToNothing) {
  std::string jpeg;
  ASSERT_TRUE(ReadWholeFile(std::string(QUILL_TEST_DATA) + "/image/halves.jpg", jpeg));
  const size_t frame = jpeg.find("\xFF\xC0");
  ASSERT_NE(frame, std::string::npos);
  std::string claimsLarge = jpeg;
  claimsLarge.replace(frame + 5, 4, std::string("\x10\x00\x40\x00", 4));  // 16384 x 4096
  // Every scan is a pass over the whole image: a progressive file's last scan, repeated, makes
  // a few bytes cost as much as a whole image each.
  std::string progressive;
  ASSERT_TRUE(ReadWholeFile(std::string(QUILL_TEST_DATA) + "/image/halves_progressive.jpg",
                            progressive));
  const size_t lastScan = progressive.rfind("\xFF\xDA");
  ASSERT_NE(lastScan, std::string::npos);
  std::string manyScans = progressive.substr(0, progressive.size() - 2);
  for (int i = 0; i < 100; ++i)
    manyScans += progressive.substr(lastScan, progressive.size() - 2 - lastScan);
  manyScans += "\xFF\xD9";
  const std::string cases[] = {
      jpeg.substr(0, jpeg.size() - 12),  // the scan and its end marker cut short
      claimsLarge,                       // the end marker comes long before the last row
      manyScans,                         // over a hundred scans
  };
  for (const std::string& data : cases) {
    const ImageHandle image = DecodeImage(data);
    EXPECT_EQ(image, 0) << data.size();
    FreeImage(image);
  }
}

// libpng set aside a chunk's declared length before reading it, so a few bytes claiming a chunk
// of 2 GB mapped that much memory.
TEST(Image, PngChunkLongerThanTheDataMapsNoMemory) {
  ImageHandle image = CreateImage(4, 4);
  const std::string path = ::testing::TempDir() + "image_long_chunk.png";
  ASSERT_TRUE(SaveImagePng(image, path));
  FreeImage(image);
  std::string png;
  ASSERT_TRUE(ReadWholeFile(path, png));
  const std::string claims = png.substr(0, 33) + std::string("\x7F\xFF\xFF\xF0zTXtkey", 11);
  const int64_t before = PeakMappedKb();
  EXPECT_EQ(DecodeImage(claims), 0);
  EXPECT_LT(PeakMappedKb() - before, 1024 * 1024);
  EXPECT_EQ(CountImages(), 0);
}

TEST(Image, HandlesCountReferencesAndStaleOnesFindNothing) {
  EXPECT_EQ(CreateImage(0, 5), 0);
  EXPECT_EQ(CreateImage(5, kMaxImageSide + 1), 0);
  ImageHandle image = CreateImage(4, 3);
  ASSERT_GT(image, 0);
  RetainImage(image);
  FreeImage(image);
  EXPECT_TRUE(ImageExists(image)) << "one reference left";
  FreeImage(image);
  EXPECT_FALSE(ImageExists(image));
  for (ImageHandle bad : {image, 0, -1, 12345}) {
    EXPECT_EQ(ImageWidth(bad), 0);
    EXPECT_TRUE(ImagePixels(bad).empty());
    EXPECT_TRUE(WriteImagePixels(bad).empty());
    EXPECT_EQ(CopyImage(bad), 0);
    FillImageRect(bad, 0, 0, 1, 1, 0);
    FlipImageRows(bad);
    FreeImage(bad);
    EXPECT_FALSE(SaveImagePng(bad, ::testing::TempDir() + "never.png"));
  }
  EXPECT_EQ(CountImages(), 0);
}

TEST(Image, FillClipsFlipReversesRowsAndCopiesAreIndependent) {
  ImageHandle image = CreateImage(3, 3);
  uint32_t changes = ImageChangeCount(image);
  FillImageRect(image, 2, -5, 10, 6, 0xFF00FF00);  // clipped to column 2, row 0
  EXPECT_GT(ImageChangeCount(image), changes);
  EXPECT_EQ(At(image, 2, 0), 0xFF00FF00u);
  EXPECT_EQ(At(image, 1, 0), 0u);
  EXPECT_EQ(At(image, 2, 1), 0u);
  ImageHandle copy = CopyImage(image);
  FlipImageRows(copy);
  EXPECT_EQ(At(copy, 2, 2), 0xFF00FF00u);
  EXPECT_EQ(At(copy, 2, 0), 0u);
  EXPECT_EQ(At(image, 2, 0), 0xFF00FF00u) << "the source is untouched";
  FreeImage(image);
  FreeImage(copy);
}

}  // namespace
