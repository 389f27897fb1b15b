#pragma once
// Effects > Reiterate: the current fractal image decoded again with a chosen number of passes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/viewer/graphic_errors.h"
#include "base/status.h"
#include "codec/fractal/fractal_passes.h"
#include "codec/reader/decode_options.h"
#include "codec/reader/qav_record.h"

inline constexpr int kMinIterations = 1;
inline constexpr int kMaxIterations = kMaxRequestedPasses;
inline constexpr int kOfferedIterations = 8;

// The count the iteration spin box yields for its text: a whole number is brought to the
// nearest of 1..32, anything else reads as 1.
int IterationCountFromText(const std::string& text);

// Decodes the record's fractal parameters again from the grey start with count passes and
// writes the rows into the record's bitmap (decoded row 0 at the bottom). Ok when the rows were
// written; otherwise the bitmap is as it was: NoFractalParameters for a record without them or
// whose bitmap is not the 24-bit image of its size, else the decoder's status (OutOfMemory,
// BadDomainIndex, ...). The decode runs on the calling thread, its loops on the workers or
// threads the options give; their loader thread is not used. The passes are those of
// TPassByPassDecode, so the picture is Watch Decode's frame after count passes.
QavStatus Reiterate(TQAV* image, int count, const QavDecodeOptions& options = {});

// A re-decode that failed: "Cannot decode the picture again", with the status's sentence.
class EReiterateError : public EInvalidGraphic {
 public:
  explicit EReiterateError(const QavStatus& status);
};

// A fractal picture decoded pass by pass from a record's parameters, as Reiterate and Watch
// Decode decode it: each pass from the picture the last one left, so that the picture after N
// passes is what Reiterate with N gives and watching 32 passes costs 32 passes. It holds its
// own copy of the parameters, so that it can run on another thread while the record is
// released or changed.
class TPassByPassDecode {
 public:
  // None for a record that Reiterate would leave as it is, or when the copy cannot be had.
  static std::unique_ptr<TPassByPassDecode> Of(const TQAV& image);

  // Runs passes until `passes` have run from the grey start (none when they already have), the
  // loops on the workers or threads the options give; the decode's status (OutOfMemory, ...)
  // otherwise, and the picture is then as the last pass left it.
  QavStatus RunUntil(int passes, const QavDecodeOptions& options);
  int PassesRun() const { return passes_.PassesRun(); }
  // Writes the picture as the passes left it into the record's bitmap; false, writing
  // nothing, before the first pass or for a bitmap that does not fit.
  bool WritePicture(TQAV* image) const;

 private:
  TPassByPassDecode() = default;
  FractalHeader header_;  // as the record holds it: the block size code and the block count
  int16_t width_ = 0;
  int16_t height_ = 0;
  std::vector<uint16_t> domainIndices_;
  std::vector<int16_t> offsets_;
  std::vector<uint8_t> transforms_;
  TFractalPasses passes_;
  bool started_ = false;
};
