// picconv run as a program in a scratch working directory.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/viewer/process_runner.h"
#include "gif/gif_decoder.h"
#include "surface/bitmap.h"
#include "surface/pixel_colours.h"
#include "tests/picconv/gif_cases.h"
#include "tests/picconv/gif_crafting.h"
#include "tests/picconv/gif_fixtures.h"
#include "tests/support/status_expectations.h"

namespace {

namespace fs = std::filesystem;

// The colour and opacity of a pixel, whatever the bitmap's layout.
uint32_t BitmapArgb(const TBitmap& bitmap, int x, int y) {
  // A whole row is converted for every pixel asked for; x must be below the width.
  std::vector<uint32_t> colours(static_cast<size_t>(bitmap.GetWidth()));
  ConvertRowToArgb32(bitmap, y, colours.data());
  return colours[static_cast<size_t>(x)];
}

GifRgb BitmapPixel(const TBitmap& bitmap, int x, int y) {
  const uint32_t argb = BitmapArgb(bitmap, x, y);
  // Alpha is in bits 24 to 31 (see the opacity check below), then red, green, blue.
  return {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
          static_cast<uint8_t>(argb)};
}

class PicconvConverts : public testing::TestWithParam<GifConvertedCase> {};

TEST_P(PicconvConverts, WritesTheDecodedPictureAsBitmap) {
  const GifConvertedCase& c = GetParam();
  // Created first so picconv.gif and picconv.bmp land in a fresh directory that is removed
  // afterwards.
  ScratchWorkingDirectory scratch;
  const std::vector<uint8_t> gif = EncodeGif(c.layout);
  WriteBytes("picconv.gif", gif);

  // picconv takes no arguments; it reads picconv.gif and writes picconv.bmp in the working
  // directory.
  const ProcessOutcome outcome = RunProgramAndWait(PICCONV_PATH);
  ASSERT_TRUE(outcome.Succeeded()) << outcome.standardError;
  // Success must also be silent.
  EXPECT_EQ(outcome.standardError, "");

  TBitmap bitmap;
  EXPECT_OK(bitmap.LoadFromBitmapFile("picconv.bmp"));
  // The decoder's picture is the reference for the bitmap.
  const ComposedGif decoded = DecodedGif(gif);
  ASSERT_EQ(bitmap.GetWidth(), decoded.width);
  ASSERT_EQ(bitmap.GetHeight(), decoded.height);
  EXPECT_EQ(bitmap.GetPixelFormat(), c.expectedFormat);
  // Transparent pixels keep the background colour, beside an opacity of 0.
  for (int y = 0; y < decoded.height; ++y) {
    for (int x = 0; x < decoded.width; ++x) {
      // Colour is compared even where the pixel is transparent.
      ASSERT_EQ(BitmapPixel(bitmap, x, y), decoded.PixelAt(x, y)) << x << ", " << y;
      ASSERT_EQ(BitmapArgb(bitmap, x, y) >> 24, decoded.OpaqueAt(x, y) ? 255u : 0u)
          << x << ", " << y;
    }
  }
  // No partial output is left behind.
  EXPECT_FALSE(fs::exists("picconv.bmp.part"));
}

// The longest side a GIF can have, as a row: shown and saved.
TEST(PicconvLargeSides, ConvertsARowOf65535Pixels) {
  ScratchWorkingDirectory scratch;
  std::vector<uint8_t> row(65535);
  for (size_t x = 0; x < row.size(); ++x) {
    // x % 4 uses all four entries, index 0 included.
    row[x] = static_cast<uint8_t>(x % 4);
  }
  const std::vector<GifRgb> table = {kBlack, kRed, kGreen, kBlue};
  CraftedImage image;
  image.width = 65535;
  image.height = 1;
  // Each literal still defines a table entry, so codes widen to 12 bits and stay there once the
  // table is full.
  image.codes = LiteralCodes(row, 2);
  WriteBytes("picconv.gif", CraftedGif(65535, 1, table).Image(image).Trailer().File());
  const ProcessOutcome outcome = RunProgramAndWait(PICCONV_PATH);
  ASSERT_TRUE(outcome.Succeeded()) << outcome.standardError;
  TBitmap bitmap;
  EXPECT_OK(bitmap.LoadFromBitmapFile("picconv.bmp"));
  ASSERT_EQ(bitmap.GetWidth(), 65535);
  ASSERT_EQ(bitmap.GetHeight(), 1);
  for (int x = 0; x < 65535; ++x) {
    ASSERT_EQ(BitmapPixel(bitmap, x, 0), table[static_cast<size_t>(x % 4)]) << x;
  }
}

INSTANTIATE_TEST_SUITE_P(GifFiles, PicconvConverts, testing::ValuesIn(GifConvertedCases()),
                         [](const auto& info) { return std::string(info.param.name); });

struct FailingCase {
  const char* name;
  bool writeInput;
  std::vector<uint8_t> input;
};

std::vector<FailingCase> FailingCases() {
  // 64 colours make a 192-byte global table from byte 13, so cutting at 100 bytes ends inside it.
  const std::vector<uint8_t> valid =
      EncodeGif({40, 40, DistinctColours(64, 0), 0, {PatternFrame(0, 0, 40, 40, 64, 0)}});
  const std::string text = "GIF? no, just text\n";
  return {
      {"zero_bytes", true, {}},
      {"cut_in_the_colour_table", true, {valid.begin(), valid.begin() + 100}},
      {"not_a_gif", true, {text.begin(), text.end()}},
      {"no_input_file", false, {}},
  };
}

// Lets gtest print a case by name rather than as its bytes.
void PrintTo(const FailingCase& c, std::ostream* out) {
  *out << c.name;
}

class PicconvFails : public testing::TestWithParam<FailingCase> {};

TEST_P(PicconvFails, WithOneLineAndNoNewBitmap) {
  const FailingCase& c = GetParam();
  ScratchWorkingDirectory scratch;
  if (c.writeInput) {
    WriteBytes("picconv.gif", c.input);
  }
  // Each case runs twice, and a bitmap already present must stay unchanged.
  for (bool earlierBitmap : {false, true}) {
    const std::vector<uint8_t> earlier = {'B', 'M', 'o', 'l', 'd'};
    if (earlierBitmap) {
      WriteBytes("picconv.bmp", earlier);
    }
    const ProcessOutcome outcome = RunProgramAndWait(PICCONV_PATH);
    ASSERT_TRUE(outcome.started) << outcome.startError;
    EXPECT_TRUE(outcome.exitedNormally);
    EXPECT_NE(outcome.exitStatus, 0);
    const std::string& line = outcome.standardError;
    // rfind at position 0 tests the prefix.
    EXPECT_EQ(line.rfind("picconv: ", 0), 0u) << line;
    // Exactly one newline, at the end.
    EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
    // A sentence about the user's file, which the viewer names; not about the hand-over copy.
    EXPECT_EQ(line.find("picconv.gif"), std::string::npos) << line;
    EXPECT_EQ(line.substr(line.size() - 2), ".\n") << line;
    if (earlierBitmap) {
      EXPECT_EQ(ReadBytes("picconv.bmp"), earlier);
    } else {
      EXPECT_FALSE(fs::exists("picconv.bmp"));
    }
    EXPECT_FALSE(fs::exists("picconv.bmp.part"));
  }
}

INSTANTIATE_TEST_SUITE_P(BadInput, PicconvFails, testing::ValuesIn(FailingCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
