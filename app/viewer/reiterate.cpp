/*
 * Re-decodes a record's fractal parameters pass by pass. TPassByPassDecode::Of copies the
 * parameter arrays and the picture size out of a record. RunUntil starts the pass engine on its
 * first call and then runs passes up to the count asked for. WritePicture copies the decoded
 * picture into the record's 24-bit bitmap. Reiterate chains these three steps for one record and
 * leaves the bitmap untouched whenever a step refuses.
 */
#include "app/viewer/reiterate.h"

#include <new>
#include <vector>

#include "app/viewer/whole_number.h"
#include "base/status.h"
#include "codec/fractal/fractal_work.h"
#include "codec/fractal/parallel_for.h"
#include "codec/reader/colour_rows.h"

namespace {

// All three parameter arrays must be present, because Of copies from each of them.
bool HoldsFractalParameters(const TQAV& image) {
  return image.domainIndices && image.offsets && image.transforms;
}

// The rows written are 3 x width bytes of 24-bit pixels: the bitmap must be the one a fractal
// load leaves behind. The reader refuses fractal files that name another pixel format, so
// this only guards against a record in an unexpected state.
bool BitmapFitsRecord(const TQAV& image) {
  return image.bitmap && image.bitmap->GetPixelFormat() == pf24bit &&
         image.bitmap->GetWidth() == image.width && image.bitmap->GetHeight() == image.height;
}

}  // namespace

int IterationCountFromText(const std::string& text) {
  return WholeNumberWithin(text, kMinIterations, kMaxIterations);
}

// Null when the record lacks parameters, when its bitmap does not fit, or when memory for the
// object or for its copies runs out.
std::unique_ptr<TPassByPassDecode> TPassByPassDecode::Of(const TQAV& image) {
  if (!HoldsFractalParameters(image) || !BitmapFitsRecord(image))
    return nullptr;
  // The block count sizes each copy: one domain index and one transform per block, three offsets
  // per block (100 blocks copy 300 offsets).
  const size_t blocks = image.fractalHeader.blockCount;
  std::unique_ptr<TPassByPassDecode> decode(new (std::nothrow) TPassByPassDecode);
  if (!decode)
    return nullptr;
  decode->header_ = image.fractalHeader;
  decode->width_ = image.width;
  decode->height_ = image.height;
  try {
    decode->domainIndices_.assign(image.domainIndices.get(), image.domainIndices.get() + blocks);
    decode->offsets_.assign(image.offsets.get(), image.offsets.get() + 3 * blocks);
    decode->transforms_.assign(image.transforms.get(), image.transforms.get() + blocks);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return decode;
}

// Passes accumulate: RunUntil(3) then RunUntil(8) runs five more, and a count at or below
// PassesRun() runs none. A count of 0 still starts the engine.
QavStatus TPassByPassDecode::RunUntil(int passes, const QavDecodeOptions& options) {
  if (passes < 0)
    return QavStatus(QavCode::BadIterations, std::to_string(passes));
  const TDecodeWorkers workers(options.workers, options.threads);
  // The engine is started only once; passes_ keeps its state between calls, so a later call
  // continues from the passes already run.
  if (!started_) {
    FractalDecodeOptions fractal;
    fractal.workers = workers.Pool();
    QAV_RETURN_IF_FAILED(passes_.Start(fractal, static_cast<int>(header_.blockSizeCode),
                                       domainIndices_.data(), offsets_.data(), transforms_.data(),
                                       header_.blockCount, width_, height_, {}));
    started_ = true;
  }
  while (passes_.PassesRun() < passes)
    passes_.RunPass(workers.Pool());
  return QavStatus::Ok();
}

// Returns false and writes nothing before the first RunUntil, or when the record's bitmap or size
// no longer matches the decoded picture.
bool TPassByPassDecode::WritePicture(TQAV* image) const {
  const FractalPictureView picture = passes_.Picture();
  if (!started_ || !BitmapFitsRecord(*image) || picture.width != image->width ||
      picture.height != image->height) {
    return false;
  }
  WriteTopRowFirstWordsToBitmap(picture.pixels, picture.rowWords, picture.width, picture.height,
                                *image->bitmap);
  return true;
}

EReiterateError::EReiterateError(const QavStatus& status)
    : EInvalidGraphic(CannotDecodeAgain(status)) {}

// A null record reads as one without parameters. The decode lives only for this call, so each call
// starts a fresh decode.
QavStatus Reiterate(TQAV* image, int count, const QavDecodeOptions& options) {
  const std::unique_ptr<TPassByPassDecode> decode =
      image != nullptr ? TPassByPassDecode::Of(*image) : nullptr;
  if (!decode)
    return QavStatus(QavCode::NoFractalParameters);
  // A failing decode returns here, before the bitmap is touched.
  QAV_RETURN_IF_FAILED(decode->RunUntil(count, options));
  // The copy was made from this record, so its picture fits the record's bitmap.
  (void)decode->WritePicture(image);
  return QavStatus::Ok();
}
