// The decoder on giflib-written files that ImageMagick shows alike. Their pixels are pinned by
// the committed checksums of decoded pictures (tests/golden), which are only written when the
// decoder's picture of each of these files equals ImageMagick's rendering, transparent pixels
// taking the background colour; here each file keeps its size and the form it is meant to have.

#include <gtest/gtest.h>

#include "gif/gif_decoder.h"
#include "tests/picconv/gif_cases.h"

namespace {

class ReferenceFile : public testing::TestWithParam<GifReferenceCase> {};

TEST_P(ReferenceFile, ShowsTheScreenInItsForm) {
  const GifReferenceCase& c = GetParam();
  const std::vector<uint8_t> gif = EncodeGif(c.layout);
  const ComposedGif picture = DecodedGif(gif);
  EXPECT_EQ(picture.width, c.layout.screenWidth);
  EXPECT_EQ(picture.height, c.layout.screenHeight);
  EXPECT_EQ(picture.IsPaletted(), c.expectedForm == GifForm::kPalette);
}

INSTANTIATE_TEST_SUITE_P(GifFiles, ReferenceFile, testing::ValuesIn(GifReferenceCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
