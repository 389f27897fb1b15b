// The decode options: a default decode is a guest's (no thread, nothing asked of the
// scheduler), more threads or a loader thread only when asked for, and the caller's pixel limit.

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "codec/fractal/parallel_for.h"
#include "codec/reader/qav_reader.h"
#include "tests/support/scheduling_calls.h"
#include "tests/support/scratch_files.h"

namespace {

const std::string kSamples = QAV_SAMPLES_DIR;
const char* const kEverySample[] = {"coffee-rle-8bit.qav",       "chelsea-rle-1bit.qav",
                                    "coffee-huffman.qav",        "coffee-huffman-packed.qav",
                                    "astronaut-fractal-4px.qav", "astronaut-fractal-8px.qav"};
const std::string kFractalSample = kSamples + "/astronaut-fractal-8px.qav";

// True only when the read succeeds and leaves a non-empty bitmap, so an Ok status with no pixels
// counts as a failure.
bool Reads(const std::string& path, const QavDecodeOptions& options) {
  TQAV image;
  return ReadQAVFileChecked(&image, path, options).IsOk() && !image.bitmap->Empty();
}

// EXPECT_EXIT runs the body in a child process and wants exit code 0; `all` stands after the call
// so every sample is still read after one of them fails.
TEST(DecodeOptions, ADefaultDecodeStartsNoThreadAndAsksTheSchedulerNothing) {
  EXPECT_EXIT(RunForbidding(kStartingAThread | kSchedulingCall,
                            [] {
                              bool all = true;
                              for (const char* sample : kEverySample)
                                all = Reads(kSamples + "/" + sample, {}) && all;
                              return all;
                            }),
              ::testing::ExitedWithCode(0), "");
}

// Three own workers, then a loader thread at the default priority, each in its own child; only
// scheduling calls are forbidden here, not starting threads.
TEST(DecodeOptions, WorkersAndALoaderThreadAtNormalPriorityAskTheSchedulerNothing) {
  QavDecodeOptions ownWorkers;
  ownWorkers.threads = 3;
  QavDecodeOptions normalLoader;
  normalLoader.loaderThread = true;
  for (const QavDecodeOptions& options : {ownWorkers, normalLoader}) {
    EXPECT_EXIT(RunForbidding(kSchedulingCall, [&] { return Reads(kFractalSample, options); }),
                ::testing::ExitedWithCode(0), "");
  }
}

// The expected outcome is death by SIGSYS: the test passes only if the read does make the
// forbidden real-time request.
TEST(DecodeOptions, ATimeCriticalLoaderThreadAsksForTheRealTimeClass) {
  QavDecodeOptions options;
  options.loaderThread = true;
  options.loaderPriority = TThreadPriority::tpTimeCritical;
  EXPECT_EXIT(RunForbidding(kRealTimeRequest, [&] { return Reads(kFractalSample, options); }),
              ::testing::KilledBySignal(SIGSYS), "");
}

// Every way of running the loops gives the same picture.
TEST(DecodeOptions, ThreadsAndTheLoaderThreadChangeNoPixel) {
  // The reference is read with default options, which start no thread.
  TQAV reference;
  ASSERT_TRUE(ReadQAVFileChecked(&reference, kFractalSample).IsOk());
  const TBitmap& expected = *reference.bitmap;
  TWorkerPool callersPool(2);
  // Four own workers, then a caller's pool of two together with a loader thread, so both a
  // self-made and a borrowed set of workers are held against the reference.
  QavDecodeOptions ownWorkers;
  ownWorkers.threads = 4;
  QavDecodeOptions pooled;
  pooled.workers = &callersPool;
  pooled.loaderThread = true;
  for (const QavDecodeOptions& options : {ownWorkers, pooled}) {
    TQAV image;
    ASSERT_TRUE(ReadQAVFileChecked(&image, kFractalSample, options).IsOk());
    ASSERT_EQ(image.bitmap->GetHeight(), expected.GetHeight());
    for (int row = 0; row < expected.GetHeight(); ++row) {
      // Only the 3 * width pixel bytes of each 24-bit row are compared, leaving out any padding at
      // the row's end.
      ASSERT_EQ(std::memcmp(image.bitmap->RowData(row), expected.RowData(row),
                            3 * static_cast<size_t>(expected.GetWidth())),
                0)
          << "row " << row;
    }
  }
}

TEST(DecodeOptions, APictureAboveTheCallersPixelLimitIsRefusedBeforeItIsDecoded) {
  struct Case {
    const char* sample;
    uint64_t maxPixels;
    QavCode expected;
  };
  // maxPixels 0 sets no caller limit; at exactly width x height (384 x 256 = 98304) the picture is
  // read, one pixel less refuses it, and a limit above the library's own still reads the 256 x 256
  // sample.
  const Case cases[] = {
      {"coffee-rle-8bit.qav", 0, QavCode::Ok},  // 384 x 256
      {"coffee-rle-8bit.qav", 384 * 256, QavCode::Ok},
      {"coffee-rle-8bit.qav", 384 * 256 - 1, QavCode::OverMemoryLimit},
      {"coffee-huffman.qav", 1000, QavCode::OverMemoryLimit},
      {"astronaut-fractal-8px.qav", 256 * 256, QavCode::Ok},
      {"astronaut-fractal-8px.qav", 256 * 256 - 1, QavCode::OverMemoryLimit},
      {"astronaut-fractal-8px.qav", kMaxImagePixels * 4, QavCode::Ok},  // the library's limit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sample) + " within " + std::to_string(c.maxPixels));
    QavDecodeOptions options;
    options.maxPixels = c.maxPixels;
    TQAV image;
    EXPECT_EQ(ReadQAVFileChecked(&image, kSamples + "/" + c.sample, options), c.expected);
    // The bitmap is left empty exactly when the read is refused.
    EXPECT_EQ(image.bitmap->Empty(), c.expected != QavCode::Ok);
    const std::vector<uint8_t> bytes = ReadWholeFile(kSamples + "/" + c.sample);
    QavImageInfo info;
    // The header-only read gives the same code from the same bytes, which shows the refusal comes
    // from the header before any decoding.
    EXPECT_EQ(ReadQAVHeaderBytes(bytes, &info, options), c.expected);
  }
}

}  // namespace
