#include "codec/reader/qav_loader.h"

#include <new>

#include "codec/fractal/fractal_decoder.h"
#include "codec/reader/colour_rows.h"
#include "codec/reader/fractal_parameter_unpack.h"
#include "codec/reader/qav_header_checks.h"

QAVloader::QAVloader(bool createSuspended, TThreadPriority priority, TWorkerPool* workers)
    : TThread(createSuspended), workers_(workers) {
  SetPriority(priority);
}

QavStatus QAVloader::DecodeFractal(int blockSizeCode, const uint16_t* domainIndices,
                                   const int16_t* offsets, const uint8_t* transforms, int16_t width,
                                   int16_t height, uint32_t* output, int iterations) const {
  FractalGeometry geometry;
  QAV_RETURN_IF_FAILED(ComputeFractalGeometry(blockSizeCode, width, height, &geometry));
  return DecodeFractalTableDriven(blockSizeCode, domainIndices, offsets, transforms,
                                  geometry.rangeBlocks, width, height, output, iterations,
                                  workers_);
}

void QAVloader::Execute() {
  // Nothing may escape a thread body; a failed allocation becomes the outcome.
  try {
    outcome_ = UnpackAndDecode();
  } catch (const std::bad_alloc&) {
    outcome_ = QavStatus(QavCode::OutOfMemory);
  }
  image->storedData.reset();
  image->pixels.reset();
}

QavStatus QAVloader::UnpackAndDecode() {
  TQAV& record = *image;
  QAV_RETURN_IF_FAILED(UnpackFractalParameters(record));
  record.storedData.reset();

  const FractalHeader& header = record.fractalHeader;
  const int blockSizeCode = FractalBlockSizeCode(header);
  // Checked before the colour words and rows are obtained, so a file with a bad domain index
  // costs no picture-sized memory.
  QAV_RETURN_IF_FAILED(CheckFractalInputs(blockSizeCode, record.domainIndices.get(),
                                          header.blockCount, record.width, record.height,
                                          static_cast<int>(header.iterations)));

  const size_t width = static_cast<size_t>(record.width);
  const size_t height = static_cast<size_t>(record.height);
  // storedData is a byte array, so the colour words may live in it. Left unset: the decode
  // writes every word, and clearing a picture first costs a pass over its memory.
  record.storedData.reset(new uint8_t[width * height * 4]);
  auto* words = reinterpret_cast<uint32_t*>(record.storedData.get());
  const int iterations = passes_ != 0 ? passes_ : StoredPassCount(header);
  QAV_RETURN_IF_FAILED(DecodeFractal(blockSizeCode, record.domainIndices.get(),
                                     record.offsets.get(), record.transforms.get(), record.width,
                                     record.height, words, iterations));

  WriteColourWordsToBitmap(words, static_cast<int>(width), static_cast<int>(height),
                           *record.bitmap);
  return QavStatus::Ok();
}
