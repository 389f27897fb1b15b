/*
 * Turns a QAV file into a TBitmap by calling the qav library's C interface. The file's bytes are
 * read within the image size limit, and qav_read_info decides the decoder: method 2 is decoded to
 * RGBA and filled as a 24-bit bitmap, while every other method is decoded to palette indices and
 * filled at 1 or 8 bits with its palette. The library's buffers are held by small wrappers that
 * free them when their branch ends. Read failures, library failures and failures to size the
 * bitmap are all raised as exceptions rather than returned.
 */
#include "tools/qavconv_qav.h"

#include <cstring>

#include "app/viewer/open_command.h"
#include "base/limits.h"
#include "base/regular_file.h"
#include "qav/qav.h"
#include "surface/pixel_colours.h"

namespace {

// Pictures the library decoded, freed with the object.
struct DecodedIndexed {
  // Frees the library's buffer when the branch ends, whether or not the fill succeeded.
  ~DecodedIndexed() { qav_indexed_image_free(&image); }
  // Starts zeroed, so the destructor sees a known state even when the decode fails before filling
  // it.
  qav_indexed_image image{};
};
struct DecodedRgba {
  ~DecodedRgba() { qav_image_free(&image); }
  qav_image image{};
};

// Stops at the first failing step and returns its status; the unsigned sizes are cast to int for
// TBitmap.
QavStatus SizeBitmap(TBitmap& bitmap, int pixelFormat, uint32_t width, uint32_t height) {
  QAV_RETURN_IF_FAILED(bitmap.SetPixelFormat(pixelFormat));
  QAV_RETURN_IF_FAILED(bitmap.SetHeight(static_cast<int>(height)));
  return bitmap.SetWidth(static_cast<int>(width));
}

QavStatus FillPaletteBitmap(const qav_indexed_image& picture, TBitmap& bitmap) {
  // One bit a pixel becomes pf1bit; any other depth is stored as pf8bit.
  const bool oneBit = picture.bits_per_pixel == 1;
  QAV_RETURN_IF_FAILED(SizeBitmap(bitmap, oneBit ? pf1bit : pf8bit, picture.width, picture.height));
  std::vector<PALETTEENTRY> entries;
  for (int i = 0; i < picture.palette_size; ++i)
    entries.push_back({picture.palette[i][0], picture.palette[i][1], picture.palette[i][2], 0});
  bitmap.SetPalette(std::make_unique<TPalette>(std::move(entries)));
  QAV_RETURN_IF_FAILED(bitmap.SetMonochrome(oneBit));
  for (uint32_t y = 0; y < picture.height; ++y) {
    // The source holds one byte a pixel, and rows are `stride` bytes apart rather than `width`.
    const uint8_t* indices = picture.indices + y * picture.stride;
    uint8_t* row = bitmap.RowData(static_cast<int>(y));
    // One-bit rows are packed from one index a byte; eight-bit rows are copied byte for byte.
    if (oneBit)
      PackOneBitRow(indices, static_cast<int>(picture.width), row);
    else
      std::memcpy(row, indices, picture.width);
  }
  return QavStatus::Ok();
}

QavStatus FillTrueColourBitmap(const qav_image& picture, TBitmap& bitmap) {
  QAV_RETURN_IF_FAILED(SizeBitmap(bitmap, pf24bit, picture.width, picture.height));
  bitmap.SetIgnorePalette(true);
  for (uint32_t y = 0; y < picture.height; ++y) {
    const uint8_t* rgba = picture.rgba + y * picture.stride;
    uint8_t* bgr = bitmap.RowData(static_cast<int>(y));
    // Source pixels are 4 bytes (R, G, B, A) and destination pixels 3 bytes (B, G, R), so alpha is
    // dropped: {10, 20, 30, 255} becomes {30, 20, 10}.
    for (uint32_t x = 0; x < picture.width; ++x, rgba += 4, bgr += 3) {
      bgr[0] = rgba[2];
      bgr[1] = rgba[1];
      bgr[2] = rgba[0];
    }
  }
  return QavStatus::Ok();
}

}  // namespace

std::unique_ptr<TBitmap> ReadQavThroughLibrary(const std::string& path, int passes, int threads) {
  FileBytes file;
  // Files larger than kMaxImageFileBytes, or that cannot be read, are thrown here before any
  // decode.
  const QavStatus read = ReadRegularFile(path, kMaxImageFileBytes, &file);
  if (!read.IsOk())
    ThrowQavFault(path, read);
  const std::span<const uint8_t> bytes = file.Span();
  qav_decode_options options;
  qav_decode_options_init(&options);
  // A passes value of 0 leaves the pass count to the file's stored count.
  options.passes = passes;
  options.threads = threads;
  qav_info info;
  qav_error error;
  auto bitmap = std::make_unique<TBitmap>();
  QavStatus filled = QavStatus::Ok();
  // The info read alone decides the decoder: method 2 gives RGBA, and every other method gives
  // palette indices.
  int code = qav_read_info(bytes.data(), bytes.size(), &info, &error);
  if (code == QAV_OK && info.method != 2) {
    DecodedIndexed decoded;
    code = qav_decode_indexed(bytes.data(), bytes.size(), &options, &decoded.image, &error);
    if (code == QAV_OK)
      filled = FillPaletteBitmap(decoded.image, *bitmap);
  } else if (code == QAV_OK) {
    DecodedRgba decoded;
    code = qav_decode_rgba(bytes.data(), bytes.size(), &options, &decoded.image, &error);
    if (code == QAV_OK)
      filled = FillTrueColourBitmap(decoded.image, *bitmap);
  }
  // `code` is set by the info read or by whichever decode ran, and the library's message names the
  // cause.
  if (code != QAV_OK)
    ThrowRefusal(CannotShowQavFile(path, error.message));
  // A decode that succeeded but could not be put into the bitmap is refused with the bitmap's own
  // reason.
  if (!filled.IsOk())
    ThrowRefusal(CannotShowQavFile(path, QavSentence(filled)));
  return bitmap;
}
