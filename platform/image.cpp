// Images: the handle table of pixel buffers and the PNG, JPEG and BMP codecs.
#include "platform/image.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include "platform/files.h"
#include "platform/handle_table.h"

namespace platform {
namespace {

struct ImageRecord {
  int32_t width = 0;
  int32_t height = 0;
  int32_t references = 1;
  uint32_t changes = 0;
  std::vector<uint32_t> pixels;
};

HandleTable<ImageRecord>& Images() {
  static HandleTable<ImageRecord> table;  // built on first use, never in a global constructor
  return table;
}

bool SizeAllowed(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide &&
         width * height <= int64_t{64} * 1024 * 1024;
}

// The new image's record, or nullptr when the size is refused or the table is full.
ImageRecord* NewImage(int64_t width, int64_t height, ImageHandle& handle) {
  handle = 0;
  if (!SizeAllowed(width, height)) return nullptr;
  auto record = std::make_unique<ImageRecord>();
  record->width = static_cast<int32_t>(width);
  record->height = static_cast<int32_t>(height);
  record->pixels.assign(static_cast<size_t>(width * height), 0u);
  ImageRecord* raw = record.get();
  handle = Images().Add(std::move(record));
  return handle ? raw : nullptr;
}

// ---- PNG -------------------------------------------------------------------------------------

// libpng sets aside a chunk's declared length before reading its bytes, so a few bytes claiming
// a chunk of gigabytes cost that much memory. Such a file cannot be whole, so it is refused
// before libpng sees it: every chunk up to the end marker must fit in the data.
bool PngChunksFit(std::span<const uint8_t> data) {
  for (size_t at = 8; at < data.size();) {
    if (data.size() - at < 12) return false;
    const uint32_t length = uint32_t{data[at]} << 24 | uint32_t{data[at + 1]} << 16 |
                            uint32_t{data[at + 2]} << 8 | data[at + 3];
    if (length > data.size() - at - 12) return false;
    if (std::memcmp(data.data() + at + 4, "IEND", 4) == 0) break;
    at += 12 + length;
  }
  return true;
}

ImageHandle DecodePng(std::span<const uint8_t> data) {
  if (!PngChunksFit(data)) return 0;
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, data.data(), data.size())) return 0;
  png.format = PNG_FORMAT_RGBA;
  ImageHandle handle;
  ImageRecord* record = NewImage(png.width, png.height, handle);
  if (!record) {
    png_image_free(&png);
    return 0;
  }
  if (!png_image_finish_read(&png, nullptr, record->pixels.data(), 0, nullptr)) {
    png_image_free(&png);
    Images().Free(handle);
    return 0;
  }
  return handle;
}

// ---- JPEG ------------------------------------------------------------------------------------

struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  int scans = 0;
};

// Every scan of a progressive file is a pass over the whole image, and a scan can take a dozen
// bytes, so a few kilobytes could keep the decoder busy for minutes. Encoders write ten or so.
constexpr int kMaxJpegScans = 50;

[[noreturn]] void JpegFail(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Warnings and traces stay silent. The two warnings that say the compressed data has run out
// refuse the file, like any other broken one: libjpeg would make up the rest of the image, so a
// small broken file claiming a large one would cost seconds and hundreds of megabytes. The
// trace of each scan's start counts the scans.
void JpegMessage(j_common_ptr info, int level) {
  const int code = info->err->msg_code;
  if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) JpegFail(info);
  if (code == JTRC_SOS && ++reinterpret_cast<JpegError*>(info->err)->scans > kMaxJpegScans)
    JpegFail(info);
}

// Decodes straight into a new image's pixels (libjpeg writes R, G, B and an opaque A, the
// image's own byte order). libjpeg reports errors by the jump, so nothing with a destructor lives
// in this frame across it, and the image made before a jump is freed after it.
ImageHandle DecodeJpeg(std::span<const uint8_t> data) {
  jpeg_decompress_struct info;
  JpegError error;
  volatile ImageHandle handle = 0;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JpegFail;
  error.manager.emit_message = JpegMessage;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    Images().Free(handle);
    return 0;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK ||
      !SizeAllowed(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return 0;
  }
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  const int32_t width = static_cast<int32_t>(info.output_width);
  ImageHandle made = 0;
  ImageRecord* record = info.output_components == 4
                            ? NewImage(info.output_width, info.output_height, made)
                            : nullptr;
  handle = made;
  if (!record) JpegFail(reinterpret_cast<j_common_ptr>(&info));
  while (info.output_scanline < info.output_height) {
    auto row = reinterpret_cast<JSAMPROW>(record->pixels.data() +
                                          static_cast<size_t>(info.output_scanline) * width);
    if (jpeg_read_scanlines(&info, &row, 1) != 1) JpegFail(reinterpret_cast<j_common_ptr>(&info));
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return made;
}

// ---- BMP -------------------------------------------------------------------------------------

uint32_t ReadLe(std::span<const uint8_t> data, size_t at, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | data[at + i];
  return value;
}

// Uncompressed 24- and 32-bit BMP (BI_RGB; 32-bit BI_BITFIELDS with the usual masks, red in
// the third byte, green in the second, blue in the first). A 32-bit file whose alpha bytes are
// all 0 is taken as opaque, as most writers leave them so.
ImageHandle DecodeBmp(std::span<const uint8_t> data) {
  if (data.size() < 54 || data[0] != 'B' || data[1] != 'M') return 0;
  uint32_t pixelOffset = ReadLe(data, 10, 4);
  uint32_t headerSize = ReadLe(data, 14, 4);
  if (headerSize < 40 || 14 + static_cast<uint64_t>(headerSize) > data.size()) return 0;
  int32_t width = static_cast<int32_t>(ReadLe(data, 18, 4));
  int32_t rawHeight = static_cast<int32_t>(ReadLe(data, 22, 4));
  uint32_t bits = ReadLe(data, 28, 2);
  uint32_t compression = ReadLe(data, 30, 4);
  if (bits != 24 && bits != 32) return 0;
  if (compression != 0 && !(compression == 3 && bits == 32)) return 0;
  // The masks follow a 40-byte header and lie at the same place inside a longer one; any other
  // channel layout would be read with its colours swapped.
  if (compression == 3 && (data.size() < 66 || ReadLe(data, 54, 4) != 0x00FF0000u ||
                           ReadLe(data, 58, 4) != 0x0000FF00u || ReadLe(data, 62, 4) != 0x000000FFu))
    return 0;
  if (rawHeight == INT32_MIN) return 0;
  bool topDown = rawHeight < 0;
  int64_t height = topDown ? -static_cast<int64_t>(rawHeight) : rawHeight;
  if (!SizeAllowed(width, height)) return 0;
  uint64_t stride = (static_cast<uint64_t>(width) * bits / 8 + 3) / 4 * 4;
  if (pixelOffset > data.size() || stride * height > data.size() - pixelOffset) return 0;
  ImageHandle handle;
  ImageRecord* record = NewImage(width, height, handle);
  if (!record) return 0;
  bool anyAlpha = false;
  for (int64_t y = 0; y < height; ++y) {
    int64_t fileRow = topDown ? y : height - 1 - y;
    const uint8_t* row = data.data() + pixelOffset + fileRow * stride;
    uint32_t* out = record->pixels.data() + y * width;
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t* p = row + x * (bits / 8);
      uint32_t alpha = bits == 32 ? p[3] : 0xFF;
      anyAlpha = anyAlpha || (bits == 32 && alpha != 0);
      out[x] = p[2] | (uint32_t{p[1]} << 8) | (uint32_t{p[0]} << 16) | (alpha << 24);
    }
  }
  if (bits == 32 && !anyAlpha)
    for (uint32_t& pixel : record->pixels) pixel |= 0xFF000000u;
  return handle;
}

}  // namespace

// ---- Creating and releasing --------------------------------------------------------------------

ImageHandle CreateImage(int32_t width, int32_t height) {
  ImageHandle handle;
  NewImage(width, height, handle);
  return handle;
}

ImageHandle CopyImage(ImageHandle image) {
  const ImageRecord* source = Images().Get(image);
  if (!source) return 0;
  ImageHandle handle;
  ImageRecord* copy = NewImage(source->width, source->height, handle);
  if (copy) copy->pixels = Images().Get(image)->pixels;
  return handle;
}

void RetainImage(ImageHandle image) {
  if (ImageRecord* record = Images().Get(image)) ++record->references;
}

void FreeImage(ImageHandle image) {
  ImageRecord* record = Images().Get(image);
  if (record && --record->references <= 0) Images().Free(image);
}

bool ImageExists(ImageHandle image) { return Images().Get(image) != nullptr; }
int32_t CountImages() { return static_cast<int32_t>(Images().Count()); }

// ---- Size and pixels -------------------------------------------------------------------------

int32_t ImageWidth(ImageHandle image) {
  const ImageRecord* record = Images().Get(image);
  return record ? record->width : 0;
}

int32_t ImageHeight(ImageHandle image) {
  const ImageRecord* record = Images().Get(image);
  return record ? record->height : 0;
}

std::span<const uint32_t> ImagePixels(ImageHandle image) {
  const ImageRecord* record = Images().Get(image);
  if (!record) return {};
  return record->pixels;
}

std::span<uint32_t> WriteImagePixels(ImageHandle image) {
  ImageRecord* record = Images().Get(image);
  if (!record) return {};
  ++record->changes;
  return record->pixels;
}

void FillImageRect(ImageHandle image, int32_t x, int32_t y, int32_t width, int32_t height,
                   uint32_t pixel) {
  ImageRecord* record = Images().Get(image);
  if (!record) return;
  int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
  int64_t x1 = std::min<int64_t>(int64_t{x} + width, record->width);
  int64_t y1 = std::min<int64_t>(int64_t{y} + height, record->height);
  if (x0 >= x1 || y0 >= y1) return;
  ++record->changes;
  for (int64_t row = y0; row < y1; ++row)
    std::fill(record->pixels.begin() + row * record->width + x0,
              record->pixels.begin() + row * record->width + x1, pixel);
}

void FlipImageRows(ImageHandle image) {
  ImageRecord* record = Images().Get(image);
  if (!record) return;
  ++record->changes;
  auto row = [&](int32_t y) { return record->pixels.begin() + static_cast<size_t>(y) * record->width; };
  for (int32_t top = 0, bottom = record->height - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(row(top), row(top) + record->width, row(bottom));
}

uint32_t ImageChangeCount(ImageHandle image) {
  const ImageRecord* record = Images().Get(image);
  return record ? record->changes : 0;
}

// ---- Files and memory ------------------------------------------------------------------------

ImageHandle DecodeImage(std::span<const uint8_t> data) {
  if (data.size() >= 8 && png_sig_cmp(data.data(), 0, 8) == 0) return DecodePng(data);
  if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
    return DecodeJpeg(data);
  if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M') return DecodeBmp(data);
  return 0;
}

ImageHandle DecodeImage(std::string_view data) {
  return DecodeImage(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data.data()),
                                              data.size()));
}

ImageHandle LoadImageFile(const std::string& path) {
  std::string data;
  if (!ReadWholeFile(path, data)) return 0;
  return DecodeImage(std::string_view(data));
}

bool SaveImagePng(ImageHandle image, const std::string& path) {
  const ImageRecord* record = Images().Get(image);
  if (!record) return false;
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(record->width);
  png.height = static_cast<png_uint_32>(record->height);
  png.format = PNG_FORMAT_RGBA;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool written = png_image_write_to_stdio(&png, file, 0, record->pixels.data(), 0, nullptr) != 0;
  png_image_free(&png);
  bool closed = std::fclose(file) == 0;
  if (!(written && closed)) std::remove(path.c_str());
  return written && closed;
}

}  // namespace platform
