// The public C interface as a program outside the viewer meets it: the viewer's pixels and the
// viewer's sentences, the options (passes, reduction, limits, threads, the pass callback), and
// calls that are not valid.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "codec/reader/qav_reader.h"
#include "qav/qav.h"
#include "surface/pixel_colours.h"
#include "tests/support/scratch_files.h"

namespace {

// Checks the library's C interface against the viewer's own reader: pixels through ReadQAVBytes
// and ConvertRowToXrgb32, refusals through QavSentence, so both must stay in step. Decoded owns
// each result and frees it in its destructor, so an ASSERT that returns early leaks nothing. Words
// and AsTheViewerShows flatten the library's picture and the viewer's bitmap into the same
// 0xAARRGGBB words for one EXPECT_EQ. The pass tests hand RecordFrame a Frames record through
// options.user, and the reduction test compares against the full decode scaled down by box
// averaging and scored by Psnr.
const std::string kSamples = QAV_SAMPLES_DIR;
// The indexed test expects 2 palette entries for the 1-bit sample and 256 for the others.
const char* const kPaletteSamples[] = {"coffee-rle-8bit.qav", "chelsea-rle-1bit.qav",
                                       "coffee-huffman.qav", "coffee-huffman-packed.qav"};
// Index 0 (4px) is the true-colour sample the indexed decode must refuse; index 1 (8px, 256 x 256)
// is used by the cancel, limit and invalid-call tests.
const char* const kFractalSamples[] = {"astronaut-fractal-4px.qav", "astronaut-fractal-8px.qav"};

std::vector<uint8_t> Sample(const std::string& name) {
  return ReadWholeFile(kSamples + "/" + name);
}

// Frees what a test decoded, whatever it asserts.
struct Decoded {
  // Value-initialised, so a refused or never-run decode leaves null pointers and zero sizes, which
  // the refusal checks rely on.
  qav_image image{};
  qav_error error{};
  // Stays -1 until DecodeInto stores the call's return code.
  int code = -1;
  ~Decoded() { qav_image_free(&image); }
};

// A null options pointer asks for the library's defaults.
void DecodeInto(Decoded& decoded, const std::vector<uint8_t>& bytes,
                const qav_decode_options* options = nullptr) {
  decoded.code =
      qav_decode_rgba(bytes.data(), bytes.size(), options, &decoded.image, &decoded.error);
}

qav_decode_options Options() {
  qav_decode_options options;
  // Each test changes single fields of these defaults; ACallbackThatAsksToStop leaves passes at
  // its default.
  qav_decode_options_init(&options);
  return options;
}

// The picture as 0xAARRGGBB words, row after row.
std::vector<uint32_t> Words(const qav_image& image) {
  std::vector<uint32_t> words;
  for (uint32_t y = 0; y < image.height; ++y) {
    // Rows are addressed by stride, not 4 * width, so padded rows would also read correctly.
    const uint8_t* row = image.rgba + y * image.stride;
    for (uint32_t x = 0; x < image.width; ++x, row += 4)
      words.push_back(uint32_t{row[3]} << 24 | uint32_t{row[0]} << 16 | uint32_t{row[1]} << 8 |
                      row[2]);
  }
  return words;
}

// What the viewer shows for the file, with alpha 255, or its sentence.
struct ViewerPicture {
  QavStatus status = QavStatus::Ok();
  int width = 0;
  int height = 0;
  std::vector<uint32_t> words;
};

ViewerPicture AsTheViewerShows(const std::vector<uint8_t>& bytes) {
  TQAV record;
  ViewerPicture picture;
  // On a refusal the words are still built but only the status is compared by the refusal test.
  picture.status = ReadQAVBytes(&record, bytes);
  const TBitmap& bitmap = *record.bitmap;
  picture.width = bitmap.GetWidth();
  picture.height = bitmap.GetHeight();
  std::vector<uint32_t> row(static_cast<size_t>(picture.width));
  for (int y = 0; y < picture.height; ++y) {
    ConvertRowToXrgb32(bitmap, y, row.data());
    for (const uint32_t colour : row)
      picture.words.push_back(colour | 0xFF000000u);
  }
  return picture;
}

TEST(LibQav, GivesEverySampleAsTheViewerShowsIt) {
  // Four palette samples first, then the two fractal ones.
  std::vector<std::string> samples(std::begin(kPaletteSamples), std::end(kPaletteSamples));
  samples.insert(samples.end(), std::begin(kFractalSamples), std::end(kFractalSamples));
  for (const std::string& name : samples) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> bytes = Sample(name);
    const ViewerPicture viewer = AsTheViewerShows(bytes);
    ASSERT_TRUE(viewer.status.IsOk());
    Decoded decoded;
    DecodeInto(decoded, bytes);
    ASSERT_EQ(decoded.code, QAV_OK) << decoded.error.message;
    EXPECT_EQ(decoded.error.message, std::string());
    EXPECT_EQ(decoded.image.width, static_cast<uint32_t>(viewer.width));
    EXPECT_EQ(decoded.image.height, static_cast<uint32_t>(viewer.height));
    // No row padding: stride must be exactly four bytes per pixel.
    EXPECT_EQ(decoded.image.stride, size_t{4} * decoded.image.width);
    EXPECT_EQ(Words(decoded.image), viewer.words);
  }
}

TEST(LibQav, RefusesWhatTheViewerRefusesWithItsSentence) {
  // The crafted inputs of the reader's fuzz target and its past findings, and a few more.
  std::vector<std::vector<uint8_t>> inputs = {{}, {'Q'}, {'Q', 'A', 'X'}, {'Q', 'A', 'V', 0, 0x32}};
  for (const char* folder : {"seeds", "regressions"}) {
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(QAV_FUZZ_QAV_DIR) + "/" + folder)) {
      inputs.push_back(ReadWholeFile(entry.path().string()));
      std::vector<uint8_t> cut = inputs.back();
      // Each file is also tried cut to two thirds of its length, rounded down: a 90-byte file
      // gives 60 bytes.
      cut.resize(cut.size() * 2 / 3);
      inputs.push_back(cut);
    }
  }
  int refused = 0;
  for (const std::vector<uint8_t>& bytes : inputs) {
    // The inputs have no names, so the size tells them apart in a failure.
    SCOPED_TRACE(bytes.size());
    const ViewerPicture viewer = AsTheViewerShows(bytes);
    Decoded decoded;
    DecodeInto(decoded, bytes);
    EXPECT_EQ(decoded.code == QAV_OK, viewer.status.IsOk());
    // The error record repeats the returned code, on success as well.
    EXPECT_EQ(decoded.error.code, decoded.code);
    // The library's message must be the viewer's sentence for the same bytes, whether the status
    // is a refusal or Ok.
    EXPECT_EQ(decoded.error.message, QavSentence(viewer.status));
    if (decoded.code != QAV_OK) {
      ++refused;
      EXPECT_EQ(decoded.image.rgba, nullptr);
      EXPECT_EQ(decoded.image.width, 0u);
    }
  }
  // Keeps the test from passing vacuously if the inputs stop being refused.
  EXPECT_GE(refused, 8);
}

TEST(LibQav, TellsTheHeadersWithoutDecoding) {
  struct Case {
    const char* sample;
    qav_info info;
  };
  // Each info is width, height, method, bits per pixel, stored passes, version and max reduction,
  // in the order the failure message prints them.
  const Case cases[] = {
      {"chelsea-rle-1bit.qav", {300, 200, 0, 1, 0, 0x31, 1}},
      {"coffee-huffman.qav", {384, 256, 1, 8, 0, 0x31, 1}},
      {"astronaut-fractal-4px.qav", {256, 256, 2, 24, 16, 0x31, 4}},
      {"astronaut-fractal-8px.qav", {256, 256, 2, 24, 0, 0x31, 8}},  // stores 0: 8 passes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sample);
    const std::vector<uint8_t> bytes = Sample(c.sample);
    qav_info info;
    ASSERT_EQ(qav_read_info(bytes.data(), bytes.size(), &info, nullptr), QAV_OK);
    // The whole record is compared at once; the message lists every field so a mismatch can be
    // read off.
    EXPECT_EQ(std::memcmp(&info, &c.info, sizeof info), 0)
        << info.width << " x " << info.height << " method " << info.method << ", "
        << info.bits_per_pixel << " bits, " << info.stored_passes << " passes, version "
        << info.version << ", reduction " << info.max_reduction;
    EXPECT_EQ(qav_signature_matches(bytes.data(), bytes.size()), 1);
  }
  const uint8_t newer[] = {'Q', 'A', 'V', 0, 0x32, 0};
  EXPECT_EQ(qav_signature_matches(newer, sizeof newer), 0);
  // Four bytes are the signature without the version byte, and still do not match.
  EXPECT_EQ(qav_signature_matches(newer, 4), 0);
  qav_info info;
  qav_error error;
  EXPECT_EQ(qav_read_info(newer, sizeof newer, &info, &error), QAV_E_NEWER_VERSION);
  EXPECT_STREQ(error.message,
               "The file was written by a newer version (0x32); this viewer reads versions up "
               "to 0x31.");
}

TEST(LibQav, GivesPalettePicturesAsIndicesAndTheirPalette) {
  for (const char* name : kPaletteSamples) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> bytes = Sample(name);
    qav_indexed_image indexed;
    // A null error pointer is accepted.
    ASSERT_EQ(qav_decode_indexed(bytes.data(), bytes.size(), nullptr, &indexed, nullptr), QAV_OK);
    Decoded decoded;
    DecodeInto(decoded, bytes);
    ASSERT_EQ(indexed.width, decoded.image.width);
    ASSERT_EQ(indexed.height, decoded.image.height);
    EXPECT_EQ(indexed.palette_size, indexed.bits_per_pixel == 1 ? 2 : 256);
    // Every index, through the palette, is the RGBA pixel.
    bool same = true;
    for (uint32_t y = 0; y < indexed.height; ++y) {
      for (uint32_t x = 0; x < indexed.width; ++x) {
        // One byte per index even for the 1-bit sample, addressed by the indexed stride.
        const uint8_t index = indexed.indices[y * indexed.stride + x];
        const uint8_t* rgba = decoded.image.rgba + y * decoded.image.stride + 4 * x;
        // The range check runs before the palette lookup, and only red, green and blue are
        // compared since palette entries carry no alpha.
        same = same && index < indexed.palette_size &&
               std::memcmp(indexed.palette[index], rgba, 3) == 0;
      }
    }
    EXPECT_TRUE(same);
    qav_indexed_image_free(&indexed);
    // Freeing sets indices back to null.
    EXPECT_EQ(indexed.indices, nullptr);
  }
  const std::vector<uint8_t> fractal = Sample(kFractalSamples[0]);
  qav_indexed_image indexed;
  qav_error error;
  EXPECT_EQ(qav_decode_indexed(fractal.data(), fractal.size(), nullptr, &indexed, &error),
            QAV_E_NOT_PALETTE_PICTURE);
  // A refused indexed decode leaves indices null, as a refused RGBA decode leaves rgba null.
  EXPECT_EQ(indexed.indices, nullptr);
  EXPECT_STREQ(error.message, "The picture is a true-colour picture, so it has no palette.");
}

// A fractal picture decoded with `passes` passes from the grey start, as 0xAARRGGBB words.
std::vector<uint32_t> FreshDecode(const std::vector<uint8_t>& bytes, int passes) {
  qav_decode_options options = Options();
  // A fresh decode stopping after `passes` passes; frame n of the callback must equal it.
  options.passes = passes;
  Decoded decoded;
  DecodeInto(decoded, bytes, &options);
  EXPECT_EQ(decoded.code, QAV_OK) << decoded.error.message;
  return Words(decoded.image);
}

struct Frames {
  std::vector<std::vector<uint32_t>> pictures;
  int cancelAfter = 0;  // 0: never
};

int RecordFrame(void* user, int pass, const qav_image* picture) {
  auto& frames = *static_cast<Frames*>(user);
  // Passes arrive numbered 1, 2, 3, ... with none skipped or repeated.
  EXPECT_EQ(pass, static_cast<int>(frames.pictures.size()) + 1);
  frames.pictures.push_back(Words(*picture));
  // Nonzero asks the library to stop; cancelAfter 0 never matches because passes start at 1.
  return pass == frames.cancelAfter ? 1 : 0;
}

TEST(LibQav, EveryFrameOfThePassByPassDecodeIsAFreshDecodeWithThatManyPasses) {
  for (const char* name : kFractalSamples) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> bytes = Sample(name);
    Frames frames;
    qav_decode_options options = Options();
    // 32 is the largest pass count the library accepts; 33 is refused in
    // RefusesCallsThatAreNotValid.
    options.passes = 32;
    options.on_pass = &RecordFrame;
    options.user = &frames;
    Decoded decoded;
    DecodeInto(decoded, bytes, &options);
    ASSERT_EQ(decoded.code, QAV_OK);
    ASSERT_EQ(frames.pictures.size(), 32u);
    for (int passes = 1; passes <= 32; ++passes)
      EXPECT_EQ(frames.pictures[passes - 1], FreshDecode(bytes, passes)) << passes << " passes";
    // The finished picture is the last frame the callback saw.
    EXPECT_EQ(Words(decoded.image), frames.pictures.back());
  }
}

TEST(LibQav, ACallbackThatAsksToStopCancelsTheDecode) {
  const std::vector<uint8_t> bytes = Sample(kFractalSamples[1]);
  Frames frames;
  frames.cancelAfter = 3;
  qav_decode_options options = Options();
  options.on_pass = &RecordFrame;
  options.user = &frames;
  Decoded decoded;
  DecodeInto(decoded, bytes, &options);
  // Stopping is a refusal with no picture, not a partial result.
  EXPECT_EQ(decoded.code, QAV_E_CANCELLED);
  EXPECT_STREQ(decoded.error.message, "The decode was cancelled before it ended.");
  EXPECT_EQ(decoded.image.rgba, nullptr);
  // The callback was not called again after asking to stop at pass 3.
  EXPECT_EQ(frames.pictures.size(), 3u);
}

TEST(LibQav, ThreadsChangeNoPixel) {
  for (const char* name : kFractalSamples) {
    const std::vector<uint8_t> bytes = Sample(name);
    qav_decode_options options = Options();
    options.threads = 4;
    Decoded decoded;
    DecodeInto(decoded, bytes, &options);
    ASSERT_EQ(decoded.code, QAV_OK);
    // Four worker threads must give exactly the viewer's single-threaded pixels.
    EXPECT_EQ(Words(decoded.image), AsTheViewerShows(bytes).words) << name;
  }
}

TEST(LibQav, HoldsThePictureToTheCallersPixelLimit) {
  const std::vector<uint8_t> bytes = Sample("coffee-huffman.qav");  // 384 x 256
  qav_decode_options options = Options();
  // One pixel short of 384 x 256 = 98304, so 98303 in the sentence.
  options.max_pixels = 384 * 256 - 1;
  Decoded refused;
  DecodeInto(refused, bytes, &options);
  EXPECT_EQ(refused.code, QAV_E_TOO_LARGE);
  EXPECT_STREQ(refused.error.message,
               "The picture is too large for this viewer: it needs 384 x 256 pixels, more than "
               "the 98303 this viewer holds.");
  options.max_pixels = 384 * 256;
  Decoded shown;
  DecodeInto(shown, bytes, &options);
  EXPECT_EQ(shown.code, QAV_OK);
  // A fractal picture meets the limit at the grid it is decoded on.
  const std::vector<uint8_t> fractal = Sample(kFractalSamples[1]);  // 256 x 256
  // 16384 pixels is below the whole 65536; reduction 2 gives 128 x 128 = 16384, exactly the limit,
  // which is accepted.
  options.max_pixels = 128 * 128;
  Decoded whole;
  DecodeInto(whole, fractal, &options);
  EXPECT_EQ(whole.code, QAV_E_TOO_LARGE);
  options.reduction = 2;
  Decoded reduced;
  DecodeInto(reduced, fractal, &options);
  EXPECT_EQ(reduced.code, QAV_OK) << reduced.error.message;
}

// The full picture scaled down by `factor`: each pixel the mean of its cell.
std::vector<double> ScaledDown(const qav_image& image, int factor, int channel) {
  // Ceiling division keeps a partial edge cell: width 257 with factor 2 gives 129 cells, the last
  // holding one column.
  const uint32_t width = (image.width + factor - 1) / factor;
  const uint32_t height = (image.height + factor - 1) / factor;
  std::vector<double> sums(static_cast<size_t>(width) * height);
  std::vector<int> counts(sums.size());
  for (uint32_t y = 0; y < image.height; ++y) {
    for (uint32_t x = 0; x < image.width; ++x) {
      const size_t cell = (y / factor) * width + x / factor;
      sums[cell] += image.rgba[y * image.stride + 4 * x + channel];
      ++counts[cell];
    }
  }
  for (size_t i = 0; i < sums.size(); ++i)
    sums[i] /= counts[i];
  return sums;
}

double Psnr(const qav_image& reduced, const qav_image& full, int factor) {
  double squares = 0;
  size_t count = 0;
  // Only red, green and blue are scored; count runs over all three channels.
  for (int channel = 0; channel < 3; ++channel) {
    const std::vector<double> expected = ScaledDown(full, factor, channel);
    for (uint32_t y = 0; y < reduced.height; ++y) {
      for (uint32_t x = 0; x < reduced.width; ++x, ++count) {
        const double difference =
            reduced.rgba[y * reduced.stride + 4 * x + channel] - expected[y * reduced.width + x];
        squares += difference * difference;
      }
    }
  }
  // 10 log10(255² / mean square error): a mean square error of 65 gives about 30.0, so the test
  // needs the error below that; zero error gives infinity, which passes.
  return 10 * std::log10(255.0 * 255.0 / (squares / static_cast<double>(count)));
}

TEST(LibQav, AReducedDecodeFollowsTheWholePictureScaledDown) {
  struct Case {
    const char* sample;
    int requested;
    // The 4px sample asked for 8 only reaches 4, giving 64 x 64.
    int factor;  // what its block size allows
  };
  const Case cases[] = {{"astronaut-fractal-8px.qav", 2, 2},
                        {"astronaut-fractal-8px.qav", 8, 8},
                        {"astronaut-fractal-4px.qav", 8, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sample) + " reduced " + std::to_string(c.requested));
    const std::vector<uint8_t> bytes = Sample(c.sample);
    Decoded full;
    DecodeInto(full, bytes);
    qav_decode_options options = Options();
    options.reduction = c.requested;
    Decoded reduced;
    DecodeInto(reduced, bytes, &options);
    ASSERT_EQ(reduced.code, QAV_OK);
    EXPECT_EQ(reduced.image.width, 256u / c.factor);
    EXPECT_EQ(reduced.image.height, 256u / c.factor);
    EXPECT_GT(Psnr(reduced.image, full.image, c.factor), 30.0);
  }
}

TEST(LibQav, RefusesCallsThatAreNotValid) {
  const std::vector<uint8_t> bytes = Sample(kFractalSamples[1]);
  qav_image image;
  qav_error error;
  EXPECT_EQ(qav_decode_rgba(nullptr, 10, nullptr, &image, &error), QAV_E_INVALID_ARGUMENT);
  EXPECT_STREQ(error.message,
               "The call is not valid: the data pointer is null but the size is not 0.");
  // A null image pointer is refused; a null error pointer is not.
  EXPECT_EQ(qav_decode_rgba(bytes.data(), bytes.size(), nullptr, nullptr, nullptr),
            QAV_E_INVALID_ARGUMENT);
  EXPECT_EQ(qav_read_info(bytes.data(), bytes.size(), nullptr, nullptr), QAV_E_INVALID_ARGUMENT);
  struct Case {
    int passes, threads, reduction;
    const char* message;
  };
  // 0 passes and 0 threads are accepted; reduction must be 1, 2, 4 or 8.
  const Case cases[] = {
      {33, 0, 1, "The number of decoding passes (33) is not allowed."},
      {-1, 0, 1, "The number of decoding passes (-1) is not allowed."},
      {0, -2, 1, "The call is not valid: the thread count is negative."},
      {0, 0, 3, "The call is not valid: the reduction factor 3 is not 1, 2, 4 or 8."},
  };
  for (const Case& c : cases) {
    qav_decode_options options = Options();
    options.passes = c.passes;
    options.threads = c.threads;
    options.reduction = c.reduction;
    EXPECT_EQ(qav_decode_rgba(bytes.data(), bytes.size(), &options, &image, &error),
              QAV_E_INVALID_ARGUMENT);
    EXPECT_STREQ(error.message, c.message);
    // The refused call writes image.rgba as null even though image was never initialised.
    EXPECT_EQ(image.rgba, nullptr);
  }
  // A zero-filled options struct is the defaults.
  qav_decode_options zeros;
  std::memset(&zeros, 0, sizeof zeros);
  Decoded decoded;
  DecodeInto(decoded, bytes, &zeros);
  EXPECT_EQ(decoded.code, QAV_OK);
  // Freeing null and freeing twice must both be harmless.
  qav_image_free(nullptr);
  qav_image_free(&decoded.image);
  qav_image_free(&decoded.image);
}

TEST(LibQav, NamesEveryCodeAndItsVersion) {
  // The codes run without gaps from QAV_OK to QAV_E_NOT_PALETTE_PICTURE; each needs a sentence
  // longer than 10 characters ending in a full stop.
  for (int code = QAV_OK; code <= QAV_E_NOT_PALETTE_PICTURE; ++code) {
    const std::string sentence = qav_strerror(code);
    EXPECT_GT(sentence.size(), 10u) << code;
    EXPECT_EQ(sentence.back(), '.') << code;
  }
  // Codes above and below the range share one sentence.
  EXPECT_STREQ(qav_strerror(99), "The code is not one of the library's codes.");
  EXPECT_STREQ(qav_strerror(-1), "The code is not one of the library's codes.");
  EXPECT_EQ(std::string(qav_version_string()), std::to_string(QAV_VERSION_MAJOR) + "." +
                                                   std::to_string(QAV_VERSION_MINOR) + "." +
                                                   std::to_string(QAV_VERSION_PATCH));
}

}  // namespace
