// The two decoders must agree bit for bit on every valid input, whatever the kernel level and
// the number of threads; so must the pass-by-pass decode after each of its passes, and its
// reduced grids at every kernel level.
#include <gtest/gtest.h>

#include "codec/fractal/fractal_passes.h"
#include "codec/fractal/fractal_work.h"
#include "codec/fractal/parallel_for.h"
#include "tests/fractal/fractal_test_support.h"

namespace {

// Records a non-fatal failure when the status is not Ok and returns the buffer regardless, so the
// comparison that follows still runs.
std::vector<uint32_t> Decode(decltype(&DecodeFractalDirectWith) decode, FractalKernelLevel level,
                             const FractalParameters& p, int iterations,
                             TWorkerPool* workers = nullptr) {
  FractalDecodeOptions options;
  options.kernels = level;
  options.workers = workers;
  std::vector<uint32_t> output(size_t(p.width) * p.height);
  EXPECT_EQ(decode(options, p.blockSizeCode, p.domainIndices.data(), p.offsets.data(),
                   p.transforms.data(), p.transforms.size(), p.width, p.height, output.data(),
                   iterations),
            QavCode::Ok);
  return output;
}

TEST(FractalCrossCheck, DecodersAgreeOnRandomParametersAtEveryKernelLevelAndThreadCount) {
  std::mt19937 random(2024);
  const FractalKernelLevel levels[] = {FractalKernelLevel::Portable, FractalKernelLevel::Sse2,
                                       FractalKernelLevel::Avx2};
  TWorkerPool oneThread(1);
  TWorkerPool twoThreads(2);
  TWorkerPool threeThreads(3);
  for (int round = 0; round < 60; ++round) {
    // Block-size codes cycle through 0 to 3, but every round with round % 5 == 4 uses code 7; for
    // example, round 4 gives 7 and round 5 gives 1.
    const int code = round % 5 == 4 ? 7 : round % 4;
    const int16_t width = int16_t(1 + random() % 150);
    const int16_t height = int16_t(1 + random() % 150);
    // Ranges over 0 to 32 passes, so a decode that only lays down the grey start is covered too.
    const int iterations = int(random() % 33);
    const FractalParameters p = RandomParameters(random, code, width, height, round % 3 == 0);
    // The single reference for the round is the portable direct decode with no pool. Every other
    // combination of decoder, level and pool must equal it word for word.
    const std::vector<uint32_t> reference =
        Decode(&DecodeFractalDirectWith, FractalKernelLevel::Portable, p, iterations);
    for (TWorkerPool* workers : {&oneThread, &twoThreads, &threeThreads}) {
      // Read only for the failure message.
      const unsigned threads = workers->ThreadCount();
      for (FractalKernelLevel level : levels) {
        for (auto decode : {&DecodeFractalDirectWith, &DecodeFractalTableDrivenWith}) {
          ASSERT_EQ(Decode(decode, level, p, iterations, workers), reference)
              << "round " << round << " code " << code << " " << width << "x" << height
              << " passes " << iterations << " threads " << threads << " level " << int(level);
        }
      }
    }
  }
}

// Large enough that every step is split across the pool.
TEST(FractalCrossCheck, DecodersAgreeOnAnImageSplitAcrossThreads) {
  std::mt19937 random(99);
  for (int code : {0, 3}) {
    // At 700 x 515 with codes 0 and 3, each step has enough rows to be split across four threads.
    const FractalParameters p = RandomParameters(random, code, 700, 515, true);
    const std::vector<uint32_t> reference =
        Decode(&DecodeFractalDirectWith, FractalKernelLevel::Portable, p, 6);
    TWorkerPool workers(4);
    // Best lets the decoder choose its level, so this also checks whichever kernels the machine
    // selects.
    EXPECT_EQ(Decode(&DecodeFractalTableDrivenWith, FractalKernelLevel::Best, p, 6, &workers),
              reference);
    EXPECT_EQ(Decode(&DecodeFractalDirectWith, FractalKernelLevel::Best, p, 6, &workers),
              reference);
  }
}

// The picture a pass-by-pass decode holds, bottom row first as the decoders give it, in the
// colour words' byte order.
std::vector<uint32_t> AsDecoderOutput(const FractalPictureView& picture, FractalPixelOrder order) {
  // Picture rows are stored top first at a stride of rowWords. Walking from height-1 down gives
  // the decoders' bottom-up order and drops the padding words.
  std::vector<uint32_t> words;
  for (int row = picture.height - 1; row >= 0; --row) {
    const uint32_t* pixels = picture.pixels + size_t(row) * picture.rowWords;
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t word = pixels[x];
      // For Rgba, bytes 0 and 2 are swapped, byte 1 is kept and byte 3 is cleared: 0xAABBCCDD
      // becomes 0x00DDCCBB.
      words.push_back(order == FractalPixelOrder::ColourWords
                          ? word
                          : (word & 0x0000FF00u) | (word & 0xFFu) << 16 | ((word >> 16) & 0xFFu));
    }
  }
  return words;
}

// Only reduction and order are set; every other Layout field keeps its default.
TFractalPasses::Layout LayoutOf(int reduction, FractalPixelOrder order) {
  TFractalPasses::Layout layout;
  layout.reduction = reduction;
  layout.order = order;
  return layout;
}

// The options carry only the kernel level, with no pool and no allocator, so Start uses their
// defaults.
QavStatus StartPasses(TFractalPasses& passes, const FractalParameters& p, FractalKernelLevel level,
                      const TFractalPasses::Layout& layout) {
  FractalDecodeOptions options;
  options.kernels = level;
  return passes.Start(options, p.blockSizeCode, p.domainIndices.data(), p.offsets.data(),
                      p.transforms.data(), p.transforms.size(), p.width, p.height, layout);
}

// Random parameters of round `round`: every block-size code in turn, sides up to maxSide.
FractalParameters RoundParameters(std::mt19937& random, int round, int maxSide, bool badCodes) {
  return RandomParameters(random, round % 4, int16_t(1 + random() % maxSide),
                          int16_t(1 + random() % maxSide), badCodes);
}

TEST(FractalPasses, EveryPassIsTheDirectDecodeWithThatManyPasses) {
  std::mt19937 random(7);
  TWorkerPool twoThreads(2);
  for (int round = 0; round < 12; ++round) {
    const FractalParameters p = RoundParameters(random, round, 120, round % 3 == 0);
    for (FractalPixelOrder order : {FractalPixelOrder::ColourWords, FractalPixelOrder::Rgba}) {
      TFractalPasses passes;
      // A reduction of 1 keeps the picture at full size, which lets it be compared with the direct
      // decoder's output.
      ASSERT_EQ(StartPasses(passes, p, FractalKernelLevel::Best, LayoutOf(1, order)), QavCode::Ok);
      for (int pass = 1; pass <= 10; ++pass) {
        // Even passes run on the two-thread pool and odd passes get no pool, so the thread split
        // must not change the result between passes.
        passes.RunPass(pass % 2 == 0 ? &twoThreads : nullptr);
        const std::vector<uint32_t> words = AsDecoderOutput(passes.Picture(), order);
        // Blocks with codes above 8 keep the grey start, whose alpha byte the orders differ in.
        if (round % 3 != 0 || order == FractalPixelOrder::ColourWords) {
          // After pass N the picture must equal a fresh direct decode of N iterations, so each
          // RunPass is exactly one iteration.
          ASSERT_EQ(words, Decode(&DecodeFractalDirectWith, FractalKernelLevel::Portable, p, pass))
              << "round " << round << " pass " << pass << " order " << int(order);
        }
      }
    }
  }
}

TEST(FractalPasses, AReducedGridIsTheSameAtEveryKernelLevelAndThreadCount) {
  std::mt19937 random(11);
  TWorkerPool threeThreads(3);
  for (int round = 0; round < 16; ++round) {
    const FractalParameters p = RoundParameters(random, round, 200, round % 2 == 0);
    const int side = BlockSideFromCode(p.blockSizeCode);
    for (int reduction : {2, 4, 8}) {
      std::vector<uint32_t> reference;
      for (FractalKernelLevel level :
           {FractalKernelLevel::Portable, FractalKernelLevel::Sse2, FractalKernelLevel::Avx2}) {
        TFractalPasses passes;
        ASSERT_EQ(StartPasses(passes, p, level, LayoutOf(reduction, FractalPixelOrder::Rgba)),
                  QavCode::Ok);
        // The reduction is capped at the block side: code 0 has side 4, so asking for 8 gives 4.
        EXPECT_EQ(passes.Reduction(), std::min(reduction, side));
        for (int pass = 0; pass < 6; ++pass)
          passes.RunPass(level == FractalKernelLevel::Sse2 ? &threeThreads : nullptr);
        const FractalPictureView picture = passes.Picture();
        EXPECT_EQ(picture.width, ReducedSide(p.width, passes.Reduction()));
        EXPECT_EQ(picture.height, ReducedSide(p.height, passes.Reduction()));
        const std::vector<uint32_t> words = AsDecoderOutput(picture, FractalPixelOrder::Rgba);
        // The Portable run, which comes first, becomes the reference for the other two levels.
        if (reference.empty())
          reference = words;
        ASSERT_EQ(words, reference)
            << "round " << round << " reduction " << reduction << " level " << int(level);
      }
    }
  }
}

TEST(FractalPasses, TheTakenPictureIsTheLastPassRowByRow) {
  std::mt19937 random(5);
  const FractalParameters p = RandomParameters(random, 1, 37, 21, false);
  TFractalPasses passes;
  ASSERT_EQ(StartPasses(passes, p, FractalKernelLevel::Best, LayoutOf(1, FractalPixelOrder::Rgba)),
            QavCode::Ok);
  passes.RunPass(nullptr);
  const FractalPictureView picture = passes.Picture();
  std::vector<uint32_t> expected;
  // Expected rows are copied top first without their rowWords padding, which is the form
  // TakePicture must return.
  for (int row = 0; row < picture.height; ++row)
    expected.insert(expected.end(), picture.pixels + size_t(row) * picture.rowWords,
                    picture.pixels + size_t(row) * picture.rowWords + picture.width);
  // The returned buffer belongs to the caller and is released with std::free. Taking it empties
  // the passes, so a second call returns null.
  uint32_t* taken = passes.TakePicture();
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(std::vector<uint32_t>(taken, taken + 37 * 21), expected);
  std::free(taken);
  EXPECT_EQ(passes.TakePicture(), nullptr);
}

}  // namespace
