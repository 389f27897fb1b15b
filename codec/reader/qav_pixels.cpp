/*
 * Decodes a QAV file's bytes into malloc-owned pixel blocks for callers outside the viewer. Both
 * public entry points run inside Guarded, which turns std::bad_alloc into OutOfMemory and empties
 * the output on any failure. Palette pictures are read whole by the reader and then expanded row
 * by row, either to RGBA through the palette or to one index byte a pixel. Fractal pictures are
 * decoded here pass by pass, and the working picture itself is taken as the result.
 */
#include "codec/reader/qav_pixels.h"

#include <cstring>
#include <new>

#include "codec/fractal/fractal_passes.h"
#include "codec/fractal/fractal_work.h"
#include "codec/fractal/parallel_for.h"
#include "codec/reader/qav_header_checks.h"
#include "codec/reader/qav_reader.h"
#include "surface/pixel_colours.h"

namespace {

TMallocBlock ObtainBlock(size_t bytes) {
  // Asks for at least one byte, so a null result always means allocation failed, even for an empty
  // picture.
  return TMallocBlock(static_cast<uint8_t*>(std::malloc(bytes == 0 ? 1 : bytes)));
}

// One row of a palette picture's bitmap as one index a byte: 8-bit rows as they are, 1-bit
// rows spread from their bits (the leftmost pixel in the most significant bit).
void ExpandIndexRow(const TBitmap& bitmap, int row, uint8_t* indices) {
  const uint8_t* packed = bitmap.RowData(row);
  const int width = bitmap.GetWidth();
  // Any depth other than 8 is read as one bit a pixel.
  if (bitmap.BitsPerPixel() == 8) {
    std::memcpy(indices, packed, static_cast<size_t>(width));
    return;
  }
  for (int x = 0; x < width; ++x)
    indices[x] = static_cast<uint8_t>(PaletteIndexInRow(packed, x, 1));
}

QavStatus PaletteRgba(const TBitmap& bitmap, TRgbaPixels* pixels) {
  const size_t width = static_cast<size_t>(bitmap.GetWidth());
  const size_t height = static_cast<size_t>(bitmap.GetHeight());
  TMallocBlock rgba = ObtainBlock(width * height * 4);
  // This vector may throw bad_alloc, which Guarded catches; only the malloc block is checked here.
  std::vector<uint8_t> indices(width);
  if (!rgba)
    return QavStatus(QavCode::OutOfMemory);
  // The reader gives every palette picture a full palette of its depth: every index names an
  // entry.
  const std::vector<PALETTEENTRY>& palette = bitmap.GetPalette()->Entries();
  for (size_t y = 0; y < height; ++y) {
    ExpandIndexRow(bitmap, static_cast<int>(y), indices.data());
    // Rows are packed with no padding: the stride is width x 4, so with width 3 row 1 starts at
    // byte 12.
    uint8_t* out = rgba.get() + y * width * 4;
    for (const uint8_t index : indices) {
      const PALETTEENTRY& colour = palette[index];
      *out++ = colour.peRed;
      *out++ = colour.peGreen;
      *out++ = colour.peBlue;
      *out++ = 0xFF;
    }
  }
  *pixels = {static_cast<int>(width), static_cast<int>(height), width * 4, std::move(rgba)};
  return QavStatus::Ok();
}

// The parameters the reader left in the record, decoded pass by pass with the callback
// between passes; the working image becomes the picture.
QavStatus DecodeFractalRgba(const TQAV& record, const QavDecodeOptions& options,
                            TRgbaPixels* pixels) {
  // One pool serves both Start and every pass.
  const TDecodeWorkers workers(options.workers, options.threads);
  FractalDecodeOptions fractal;
  fractal.workers = workers.Pool();
  const FractalHeader& header = record.fractalHeader;
  TFractalPasses passes;
  QAV_RETURN_IF_FAILED(passes.Start(fractal, FractalBlockSizeCode(header),
                                    record.domainIndices.get(), record.offsets.get(),
                                    record.transforms.get(), header.blockCount, record.width,
                                    record.height, {options.reduction, FractalPixelOrder::Rgba}));
  // The caller's pass count wins when nonzero; otherwise the header's count is used, or 8 when it
  // stores none.
  const int count = options.passes != 0 ? options.passes : StoredPassCount(header);
  for (int pass = 1; pass <= count; ++pass) {
    passes.RunPass(workers.Pool());
    // A false return stops after that pass with Cancelled, and Guarded then empties *pixels.
    if (options.onPass && !options.onPass(pass, passes.Picture()))
      return QavStatus(QavCode::Cancelled);
  }
  // The size is read from the view before TakePicture hands the working buffer over as the result,
  // with no copy.
  const FractalPictureView picture = passes.Picture();
  pixels->width = picture.width;
  pixels->height = picture.height;
  pixels->stride = static_cast<size_t>(picture.width) * 4;
  pixels->rgba.reset(reinterpret_cast<uint8_t*>(passes.TakePicture()));
  return QavStatus::Ok();
}

QavStatus ReadRgba(std::span<const uint8_t> bytes, const QavDecodeOptions& options,
                   TRgbaPixels* pixels) {
  TQAV record;
  QAV_RETURN_IF_FAILED(ReadQAVForPixels(&record, bytes, options));
  // Fractal records carry only their parameters here and are decoded below; every other method
  // arrives with its bitmap filled.
  if (record.method == 2)
    return DecodeFractalRgba(record, options, pixels);
  return PaletteRgba(*record.bitmap, pixels);
}

QavStatus ReadIndexed(std::span<const uint8_t> bytes, const QavDecodeOptions& options,
                      TIndexedPixels* pixels) {
  QAV_RETURN_IF_FAILED(CheckCallOptions(options));
  QavImageInfo info;
  // Only the header is read at first, so a fractal file is refused before its data is read.
  QAV_RETURN_IF_FAILED(ReadQAVHeaderBytes(bytes, &info, options));
  if (info.method == 2)
    return QavStatus(QavCode::NotPalettePicture);
  TQAV record;
  QAV_RETURN_IF_FAILED(ReadQAVBytes(&record, bytes, options));
  const TBitmap& bitmap = *record.bitmap;
  const size_t width = static_cast<size_t>(bitmap.GetWidth());
  const size_t height = static_cast<size_t>(bitmap.GetHeight());
  TMallocBlock indices = ObtainBlock(width * height);
  if (!indices)
    return QavStatus(QavCode::OutOfMemory);
  for (size_t y = 0; y < height; ++y)
    ExpandIndexRow(bitmap, static_cast<int>(y), indices.get() + y * width);
  pixels->width = static_cast<int>(width);
  pixels->height = static_cast<int>(height);
  pixels->stride = width;
  pixels->bitsPerPixel = bitmap.BitsPerPixel();
  pixels->palette = bitmap.GetPalette()->Entries();
  pixels->indices = std::move(indices);
  return QavStatus::Ok();
}

// The reader turns a failed allocation into OutOfMemory; so must everything after it.
template <typename Pixels, typename Read>
QavStatus Guarded(Pixels* pixels, Read&& read) {
  // Starts as OutOfMemory, so when read() throws, the catch leaves that status and the output is
  // emptied.
  QavStatus status = QavStatus(QavCode::OutOfMemory);
  try {
    status = read();
  } catch (const std::bad_alloc&) {
  }
  if (!status.IsOk())
    *pixels = Pixels{};
  return status;
}

}  // namespace

QavStatus ReadQAVRgba(std::span<const uint8_t> bytes, const QavDecodeOptions& options,
                      TRgbaPixels* pixels) {
  return Guarded(pixels, [&] { return ReadRgba(bytes, options, pixels); });
}

QavStatus ReadQAVIndexed(std::span<const uint8_t> bytes, const QavDecodeOptions& options,
                         TIndexedPixels* pixels) {
  return Guarded(pixels, [&] { return ReadIndexed(bytes, options, pixels); });
}
