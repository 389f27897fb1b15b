// Several threads calling the library at once, each on data of its own, with threads of their
// own inside the decodes and a callback between passes: every picture is the one a lone call
// gives. Run in the sanitizer build too, where a race or a shared buffer shows as a fault.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "qav/qav.h"
#include "tests/support/scratch_files.h"

namespace {

const char* const kSamples[] = {"astronaut-fractal-4px.qav", "astronaut-fractal-8px.qav",
                                "coffee-huffman.qav", "chelsea-rle-1bit.qav"};

std::vector<uint8_t> Pixels(const qav_image& image) {
  return {image.rgba, image.rgba + image.stride * image.height};
}

// Counts the passes it sees; the count is the caller's own, never shared.
int CountPass(void* user, int, const qav_image* picture) {
  ++*static_cast<int*>(user);
  return picture->rgba != nullptr ? 0 : 1;
}

TEST(LibQavThreads, CallsAtOnceOnTheirOwnDataGiveWhatALoneCallGives) {
  std::vector<std::vector<uint8_t>> files;
  std::vector<std::vector<uint8_t>> expected;
  for (const char* name : kSamples) {
    files.push_back(ReadWholeFile(std::string(QAV_SAMPLES_DIR) + "/" + name));
    qav_image image;
    ASSERT_EQ(qav_decode_rgba(files.back().data(), files.back().size(), nullptr, &image, nullptr),
              QAV_OK);
    expected.push_back(Pixels(image));
    qav_image_free(&image);
  }
  constexpr int kCallers = 4;
  constexpr int kRounds = 3;
  std::vector<int> mismatches(kCallers, 0);
  std::vector<std::thread> callers;
  for (int caller = 0; caller < kCallers; ++caller) {
    callers.emplace_back([&, caller] {
      for (int round = 0; round < kRounds; ++round) {
        const size_t which = static_cast<size_t>(caller + round) % files.size();
        int passes = 0;
        qav_decode_options options;
        qav_decode_options_init(&options);
        options.threads = 2;
        options.on_pass = &CountPass;
        options.user = &passes;
        qav_image image;
        const int code =
            qav_decode_rgba(files[which].data(), files[which].size(), &options, &image, nullptr);
        if (code != QAV_OK || Pixels(image) != expected[which])
          ++mismatches[caller];
        qav_image_free(&image);
      }
    });
  }
  for (std::thread& caller : callers)
    caller.join();
  for (int caller = 0; caller < kCallers; ++caller)
    EXPECT_EQ(mismatches[caller], 0) << "caller " << caller;
}

}  // namespace
