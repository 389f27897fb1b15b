// The picture of crafted GIF files, each showing one behaviour, against the picture drawn by
// hand as rows of letters (K black, R red, G green, B blue, Y yellow, W white; a small letter
// is a transparent pixel that keeps that colour).

#include <gtest/gtest.h>

#include "gif/gif_decoder.h"
#include "gif/gif_rows.h"
#include "tests/picconv/gif_cases.h"
#include "tests/picconv/gif_crafting.h"

namespace {

class GifPicture : public testing::TestWithParam<GifPictureCase> {};

TEST_P(GifPicture, MatchesThePictureDrawnByHand) {
  const GifPictureCase& c = GetParam();
  ExpectLetterPicture(DecodedGif(c.file), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Composition, GifPicture, testing::ValuesIn(GifCompositionCases()),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(LzwCodeSizes, GifPicture, testing::ValuesIn(GifCodeSizeCases()),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(DamagedFiles, GifPicture, testing::ValuesIn(GifDamagedCases()),
                         [](const auto& info) { return std::string(info.param.name); });

class GifRefusal : public testing::TestWithParam<GifRefusalCase> {};

TEST_P(GifRefusal, SaysWhy) {
  const GifRefusalCase& c = GetParam();
  ComposedGif picture;
  const QavStatus status = DecodeGifPicture(c.file, &picture);
  EXPECT_EQ(status.Code(), c.code) << testing::PrintToString(status);
  if (c.sentence != nullptr) {
    EXPECT_EQ(QavSentence(status), c.sentence);
  }
}

INSTANTIATE_TEST_SUITE_P(BadFiles, GifRefusal, testing::ValuesIn(GifRefusalCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Sides up to 65535 show when the area stays within the pixel bound.
TEST(GifLargeSides, ARowAndAColumnOf65535Pixels) {
  std::vector<uint8_t> pattern(65535);
  for (size_t i = 0; i < pattern.size(); ++i) {
    pattern[i] = static_cast<uint8_t>(1 + i % 3);
  }
  for (const bool row : {true, false}) {
    const int w = row ? 65535 : 1;
    const int h = row ? 1 : 65535;
    const std::vector<uint8_t> file =
        CraftedGif(w, h, kKrgb).Image(Literals(0, 0, w, h, pattern)).Trailer().File();
    const ComposedGif picture = DecodedGif(file);
    ASSERT_EQ(picture.width, w);
    ASSERT_EQ(picture.height, h);
    for (int i = 0; i < 65535; i += 1) {
      const GifRgb expected = kKrgb[static_cast<size_t>(1 + i % 3)];
      ASSERT_EQ(row ? picture.PixelAt(i, 0) : picture.PixelAt(0, i), expected) << i;
    }
  }
}

// Only the rows that show are decoded: a 4000 x 3000 image on a 2 x 1 screen decodes its
// first row, though its data holds two.
TEST(GifWorkBound, DecodingStopsWhenEveryVisiblePixelIsFinal) {
  std::vector<uint8_t> twoRows(8000);
  for (size_t i = 0; i < twoRows.size(); ++i) {
    twoRows[i] = static_cast<uint8_t>(i < 4000 ? 1 + i % 2 : 3);
  }
  const std::vector<uint8_t> file =
      CraftedGif(2, 1, kKrgb).Image(Literals(0, 0, 4000, 3000, twoRows)).Trailer().File();
  const ComposedGif picture = DecodedGif(file);
  ExpectLetterPicture(picture, {"RG"});
  EXPECT_EQ(picture.decodedPixels, 4000u);

  // Interlaced, rows 0 and 1 show; row 1 is the 9th row stored (the passes store rows
  // 0, 8, 4, 12, 2, 6, 10, 14, 1, ...).
  std::vector<uint8_t> sixteenRows(8 * 16, 3);
  for (size_t i = 0; i < 8; ++i) {
    sixteenRows[i] = 1;
    sixteenRows[8 * 8 + i] = 2;
  }
  CraftedImage interlaced = Literals(0, 0, 8, 16, sixteenRows);
  interlaced.interlaced = true;
  const std::vector<uint8_t> interlacedFile =
      CraftedGif(1, 2, kKrgb).Image(interlaced).Trailer().File();
  const ComposedGif interlacedPicture =
      DecodedGif(interlacedFile);
  ExpectLetterPicture(interlacedPicture, {"R", "G"});
  EXPECT_EQ(interlacedPicture.decodedPixels, 72u);
}

// A stream of clear codes decodes like any other: the row after a million of them shows.
TEST(GifWorkBound, AFloodOfClearCodesIsPassedOver) {
  std::vector<uint32_t> codes(1'000'000, ClearCode(2));
  codes.insert(codes.end(), {1, 2, 3, EndCode(2)});
  CraftedImage flood = Literals(0, 0, 3, 1, {});
  flood.codes = codes;
  const std::vector<uint8_t> file = CraftedGif(3, 1, kKrgb).Image(flood).Trailer().File();
  ExpectLetterPicture(DecodedGif(file), {"RGB"});
}

}  // namespace


namespace {

// The stored rows an image needs for its top rows, worked out without a table, against the
// table of the stored order.
TEST(GifStoredRows, TheRowsNeededForTheTopRowsMatchTheStoredOrder) {
  for (const bool interlaced : {false, true}) {
    for (int height = 1; height <= 40; ++height) {
      const std::vector<int> order = GifStoredRowOrder(height, interlaced);
      for (int visible = 1; visible <= height; ++visible) {
        int needed = 0;
        for (int stored = 0; stored < height; ++stored) {
          if (order[static_cast<size_t>(stored)] < visible) {
            needed = stored + 1;
          }
        }
        EXPECT_EQ(GifStoredRowsCovering(height, interlaced, visible), needed)
            << height << " rows, " << visible << " visible, interlaced " << interlaced;
      }
    }
  }
}

// Past the bound on pixel work the images left are not drawn: each 4 x 1 image here costs 16
// (4 decoded, 4 x 3 for drawing and disposal), so a bound of 40 takes two of them.
TEST(GifWorkBound, ImagesPastThePixelWorkAreNotDrawn) {
  CraftedGif file(4, 1, kKrgb);
  for (uint8_t value : {1, 2, 3}) {
    file.Image(Literals(0, 0, 4, 1, {value, value, value, value}));
  }
  const std::vector<uint8_t> bytes = file.Trailer().File();
  GifDecodeLimits limits;
  limits.maxPixelWork = 40;
  ExpectLetterPicture(DecodedGif(bytes, limits), {"GGGG"});
  limits.maxPixelWork = 48;
  ExpectLetterPicture(DecodedGif(bytes, limits), {"BBBB"});
}

}  // namespace
