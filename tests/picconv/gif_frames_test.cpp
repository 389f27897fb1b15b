// The frames of animations: crafted files against frames drawn by hand, at their delays; the
// outline of a file's blocks; and the sample animation against ImageMagick's rendering of
// each frame.

#include <gtest/gtest.h>

#include <filesystem>

#include "gif/gif_decoder.h"
#include "tests/picconv/gif_cases.h"
#include "tests/picconv/gif_crafting.h"
#include "tests/picconv/gif_fixtures.h"

namespace {

std::vector<GifFrame> FramesOf(const std::vector<uint8_t>& file, GifDecodeLimits limits = {}) {
  std::vector<GifFrame> frames;
  const QavStatus status = DecodeGifFrames(
      file,
      [&frames](GifFrame frame) {
        frames.push_back(std::move(frame));
        return true;
      },
      limits);
  EXPECT_TRUE(status.IsOk()) << QavSentence(status);
  return frames;
}

void ExpectImageMagicksFrame(const ComposedGif& picture, const std::vector<uint8_t>& rgba) {
  ASSERT_EQ(rgba.size(), static_cast<size_t>(picture.width * picture.height * 4));
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const uint8_t* theirs = &rgba[static_cast<size_t>((y * picture.width + x) * 4)];
      ASSERT_EQ(picture.OpaqueAt(x, y), theirs[3] != 0) << x << ", " << y;
      if (theirs[3] != 0) {
        ASSERT_EQ(picture.PixelAt(x, y), (GifRgb{theirs[0], theirs[1], theirs[2]}))
            << x << ", " << y;
      }
    }
  }
}

class GifAnimation : public testing::TestWithParam<GifAnimationCase> {};

TEST_P(GifAnimation, FramesAreTheScreensDrawnByHandAtTheirDelays) {
  const GifAnimationCase& c = GetParam();
  const std::vector<GifFrame> frames = FramesOf(c.file);
  ASSERT_EQ(frames.size(), c.frames.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "frame " << i + 1);
    ExpectLetterPicture(frames[i].picture, c.frames[i].rows);
    EXPECT_EQ(frames[i].delay, c.frames[i].delay);
  }
  const GifAnimationOutline outline = ReadGifAnimationOutline(c.file);
  EXPECT_EQ(outline.imageCount, c.outline.imageCount);
  EXPECT_EQ(outline.anyDelay, c.outline.anyDelay);
  EXPECT_EQ(outline.loopCount, c.outline.loopCount);
}

INSTANTIATE_TEST_SUITE_P(Crafted, GifAnimation, testing::ValuesIn(GifAnimationCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GifAnimationOutline, AnAnimationHasImagesAndADelayOrALoop) {
  EXPECT_FALSE((GifAnimationOutline{1, true, 0}.IsAnimation()));
  EXPECT_FALSE((GifAnimationOutline{2, false, -1}.IsAnimation()));
  EXPECT_TRUE((GifAnimationOutline{2, true, -1}.IsAnimation()));
  EXPECT_TRUE((GifAnimationOutline{2, false, 0}.IsAnimation()));
}

// Each frame of the sample animation (written by ImageMagick's encoder, with a frame smaller
// than the screen) and of the fuzz seed that uses every disposal on a transparent screen is
// ImageMagick's own rendering of it, colours and opacity alike.
TEST(GifAnimationFrames, AnimationsWrittenByImageMagickAreItsFrameByFrame) {
  const struct {
    const char* file;
    std::vector<int> delays;
  } animations[] = {
      {"samples/animated.gif", {20, 20, 20}},
      {"fuzz/picconv/seeds/disposals.gif", {5, 0, 7}},
  };
  for (const auto& animation : animations) {
    SCOPED_TRACE(animation.file);
    const std::filesystem::path path = std::filesystem::path(CHECKOUT_DIR) / animation.file;
    const std::vector<GifFrame> frames = FramesOf(ReadBytes(path));
    ASSERT_EQ(frames.size(), animation.delays.size());
    for (size_t i = 0; i < frames.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "frame " << i + 1);
      EXPECT_EQ(frames[i].delay, animation.delays[i]);
      ExpectImageMagicksFrame(frames[i].picture, ImageMagickFrameRgba(path, static_cast<int>(i)));
    }
  }
}

// The sink ends the frames when it says so, and the work bound ends them too: copying the
// screen for a frame counts like drawing it.
TEST(GifAnimationFrames, TheSinkAndTheWorkBoundEndTheFrames) {
  CraftedGif file(4, 1, kKrgb);
  for (uint8_t value : {1, 2, 3}) {
    file.Control(1, 10).Image(Literals(0, 0, 4, 1, {value, value, value, value}));
  }
  const std::vector<uint8_t> bytes = file.Trailer().File();
  int handed = 0;
  ASSERT_TRUE(DecodeGifFrames(bytes, [&handed](GifFrame) { return ++handed < 2; }).IsOk());
  EXPECT_EQ(handed, 2);
  // Each image costs 16 (4 decoded, 4 x 3 for drawing and disposal) and its frame 4; the
  // still, decoded first for its refusals, takes its own count.
  GifDecodeLimits limits;
  limits.maxPixelWork = 40;
  EXPECT_EQ(FramesOf(bytes, limits).size(), 2u);
  limits.maxPixelWork = 60;
  EXPECT_EQ(FramesOf(bytes, limits).size(), 3u);
}

// A file refused as a picture gives no frames, with the same refusal.
TEST(GifAnimationFrames, ARefusedFileGivesNoFrames) {
  for (const GifRefusalCase& c : GifRefusalCases()) {
    SCOPED_TRACE(c.name);
    int handed = 0;
    const QavStatus status = DecodeGifFrames(c.file, [&handed](GifFrame) {
      ++handed;
      return true;
    });
    EXPECT_EQ(status.Code(), c.code);
    EXPECT_EQ(handed, 0);
  }
}

}  // namespace
