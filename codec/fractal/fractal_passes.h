#pragma once
// A fractal picture decoded one pass at a time, each pass from the picture the previous one
// left: watching passes 1 to 32 costs 32 passes, not the 528 of 32 decodes from the grey start,
// and the picture after pass N is the one a decode with N passes gives, pixel for pixel. The
// passes are the direct decoder's, so the picture is also what ReiterateFractal gives.
//
// The working image is laid out top row first, so the picture can be read where it is after
// every pass (a frame of Watch Decode, a program's progress callback) and handed over whole at
// the end without a copy.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/status.h"

class TWorkerPool;
struct FractalDecodeOptions;

// The bytes of a working-image word.
enum class FractalPixelOrder {
  ColourWords,  // blue, green, red, 0: the format's colour words, as the viewer's rows take them
  Rgba,         // red, green, blue, 255: as other programs take a picture
};

// `height` rows of `width` words, top row first, `rowWords` words from one row to the next.
struct FractalPictureView {
  const uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  size_t rowWords = 0;
};

class TFractalPasses {
 public:
  // The decode's grid: `reduction` times smaller on each side as far as the block side allows
  // (FractalReductionFor), and the byte order of its words.
  struct Layout {
    int reduction = 1;
    FractalPixelOrder order = FractalPixelOrder::ColourWords;
  };

  TFractalPasses();
  ~TFractalPasses();
  TFractalPasses(const TFractalPasses&) = delete;
  TFractalPasses& operator=(const TFractalPasses&) = delete;

  // Checks the inputs as the decoders do, obtains the images and lays out the grey start on the
  // options' workers: BadFractalSize, ShortArrays, BadDomainIndex or OutOfMemory otherwise. The
  // arrays are read by every pass: they must outlive the decoder, unchanged.
  QavStatus Start(const FractalDecodeOptions& options, int blockSizeCode,
                  const uint16_t* domainIndices, const int16_t* offsets, const uint8_t* transforms,
                  size_t blockCount, int16_t width, int16_t height, const Layout& layout);

  // One more pass, its loops on `workers` (none: the calling thread alone). Only after a Start
  // that succeeded.
  void RunPass(TWorkerPool* workers);
  int PassesRun() const { return passesRun_; }

  // The reduction the block side allowed, and the picture as the last pass left it (the grey
  // start before the first); valid until the next pass or TakePicture.
  int Reduction() const;
  FractalPictureView Picture() const;

  // Moves the picture to the start of the working image's block, `width` words a row, and
  // hands the block over: the caller frees it with std::free. Everything else is released.
  uint32_t* TakePicture();

 private:
  struct State;
  std::unique_ptr<State> state_;
  int passesRun_ = 0;
};
