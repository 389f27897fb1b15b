// What reduced views are painted from, and the turned and mirrored pictures of Edit: the means
// of the reduced copies at odd edges, the averaging of a view at any scale, and turns and
// mirrors of every pixel depth with nothing lost.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "app/viewer/picture_turns.h"
#include "app/viewer/reduced_levels.h"
#include "surface/pixel_colours.h"

namespace {

// A 24-bit picture whose red, green and blue bytes differ at every pixel.
void MakeColourPicture(TBitmap& bitmap, int width, int height) {
  ASSERT_TRUE(bitmap.SetPixelFormat(pf24bit).IsOk());
  ASSERT_TRUE(bitmap.SetHeight(height).IsOk());
  ASSERT_TRUE(bitmap.SetWidth(width).IsOk());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* bgr = bitmap.RowData(y) + 3 * x;
      bgr[0] = static_cast<uint8_t>(17 * x + 3 * y);
      bgr[1] = static_cast<uint8_t>(5 * x * y);
      bgr[2] = static_cast<uint8_t>(200 - 9 * y + x);
    }
  }
}

uint32_t Colour(const TBitmap& bitmap, int x, int y) {
  std::vector<uint32_t> row(static_cast<size_t>(bitmap.GetWidth()));
  ConvertRowToXrgb32(bitmap, y, row.data());
  return row[static_cast<size_t>(x)];
}

// The mean colour of the picture's pixels in [left, right) x [top, bottom), rounded.
uint32_t BlockMean(const TBitmap& bitmap, int left, int top, int right, int bottom) {
  uint64_t sums[3] = {0, 0, 0};
  uint64_t count = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x, ++count) {
      const uint32_t colour = Colour(bitmap, x, y);
      for (int channel = 0; channel < 3; ++channel)
        sums[channel] += colour >> (16 - 8 * channel) & 0xFF;
    }
  }
  uint32_t mean = 0xFF000000;
  for (int channel = 0; channel < 3; ++channel)
    mean |= static_cast<uint32_t>((sums[channel] + count / 2) / count) << (16 - 8 * channel);
  return mean;
}

// How far two colours are apart in their most different channel.
int ChannelDistance(uint32_t a, uint32_t b) {
  int distance = 0;
  for (int shift = 0; shift <= 16; shift += 8)
    distance = std::max(distance, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
  return distance;
}

TEST(ReducedLevels, EveryCopyHoldsTheMeansOfItsBlocksAtOddEdgesToo) {
  TBitmap picture;
  MakeColourPicture(picture, 13, 7);
  TReducedLevels levels;
  for (int depth = 1; depth <= 4; ++depth) {
    const TReducedCopy* copy = levels.Copy(picture, depth);
    ASSERT_NE(copy, nullptr);
    const int block = 1 << depth;
    EXPECT_EQ(copy->width, (13 + block - 1) / block);
    EXPECT_EQ(copy->height, (7 + block - 1) / block);
    for (int y = 0; y < copy->height; ++y) {
      for (int x = 0; x < copy->width; ++x) {
        const uint32_t expected =
            BlockMean(picture, x * block, y * block, std::min(13, (x + 1) * block),
                      std::min(7, (y + 1) * block));
        // Each halving rounds once: at most half a step per copy in between.
        EXPECT_LE(ChannelDistance(copy->words[static_cast<size_t>(y * copy->width + x)], expected),
                  depth / 2 + 1)
            << "depth " << depth << " at " << x << ", " << y;
      }
    }
  }
  EXPECT_GT(levels.Bytes(), 0u);
  levels.Clear();
  EXPECT_EQ(levels.Bytes(), 0u);
}

TEST(ReducedLevels, ScalesReadTheCopyJustFinerThanThemselves) {
  const struct {
    double scale;
    int depth;
  } cases[] = {{2, 0}, {1, 0}, {0.75, 0}, {0.5, 1}, {0.3, 1}, {0.25, 2}, {0.2, 2}, {1.0 / 256, 8}};
  for (const auto& c : cases)
    EXPECT_EQ(TReducedLevels::DepthForScale(c.scale), c.depth) << c.scale;
}

TEST(ReducedLevels, AViewAveragesThePixelsEachScreenPixelTouches) {
  // Source: one row 0, 10, 20, ... 70 in the blue channel, two rows alike.
  std::vector<uint32_t> words;
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 8; ++x)
      words.push_back(0xFF000000u | static_cast<uint32_t>(10 * x));
  }
  const auto blues = [&](double sourcePerScreen, int left, int width, int sourceLeft) {
    const TColourArea part{words.data() + sourceLeft, 8 - sourceLeft, 2, 8};
    std::vector<uint32_t> out(static_cast<size_t>(width));
    AverageIntoView(part, sourceLeft, 0, TAveragedView{left, 0, width, 1, sourcePerScreen},
                    out.data());
    std::vector<int> blue;
    for (uint32_t colour : out)
      blue.push_back(static_cast<int>(colour & 0xFF));
    return blue;
  };
  EXPECT_EQ(blues(1, 0, 3, 0), (std::vector<int>{0, 10, 20}));
  EXPECT_EQ(blues(2, 0, 4, 0), (std::vector<int>{5, 25, 45, 65}));
  // 1.5 source pixels a screen pixel: spans [0, 1.5), [1.5, 3), [3, 4.5) touch 0-1, 1-2, 3-4.
  EXPECT_EQ(blues(1.5, 0, 3, 0), (std::vector<int>{5, 15, 35}));
  // A part of the view that starts further on reads only the source it was given.
  EXPECT_EQ(blues(2, 2, 2, 4), (std::vector<int>{45, 65}));
  // Past the source's last pixel the view stays black.
  EXPECT_EQ(blues(2, 4, 1, 0), (std::vector<int>{0}));
}

struct TurnCase {
  int format;
  int width;
  int height;
};

class PictureTurns : public testing::TestWithParam<TurnCase> {
 protected:
  // A picture whose every pixel holds a value of its own (as far as the depth allows), with
  // the palette of its format.
  static void MakePicture(TBitmap& bitmap, const TurnCase& c) {
    ASSERT_TRUE(bitmap.SetPixelFormat(c.format).IsOk());
    ASSERT_TRUE(bitmap.SetHeight(c.height).IsOk());
    ASSERT_TRUE(bitmap.SetWidth(c.width).IsOk());
    const int bytesPerPixel = std::max(1, bitmap.BitsPerPixel() / 8);
    for (int y = 0; y < c.height; ++y) {
      uint8_t* row = bitmap.RowData(y);
      for (int i = 0; i < bitmap.BytesPerRow(); ++i)
        row[i] = static_cast<uint8_t>(37 * y + 11 * i + bytesPerPixel);
    }
  }
};

TEST_P(PictureTurns, EveryPixelLandsWhereTheTurnOrMirrorPutsIt) {
  const TurnCase c = GetParam();
  TBitmap original;
  MakePicture(original, c);
  const int w = c.width;
  const int h = c.height;
  const struct {
    const char* name;
    void (*edit)(TBitmap&);
    int width, height;
    // Where pixel (x, y) of the original lands.
    int (*toX)(int x, int y, int w, int h);
    int (*toY)(int x, int y, int w, int h);
  } edits[] = {
      {"clockwise", [](TBitmap& b) { ASSERT_TRUE(TurnPicture(b, TTurn::Clockwise).IsOk()); }, h, w,
       [](int, int y, int, int hh) { return hh - 1 - y; }, [](int x, int, int, int) { return x; }},
      {"anticlockwise",
       [](TBitmap& b) { ASSERT_TRUE(TurnPicture(b, TTurn::Anticlockwise).IsOk()); }, h, w,
       [](int, int y, int, int) { return y; }, [](int x, int, int ww, int) { return ww - 1 - x; }},
      {"left to right", [](TBitmap& b) { MirrorPicture(b, TMirror::LeftToRight); }, w, h,
       [](int x, int, int ww, int) { return ww - 1 - x; }, [](int, int y, int, int) { return y; }},
      {"top to bottom", [](TBitmap& b) { MirrorPicture(b, TMirror::TopToBottom); }, w, h,
       [](int x, int, int, int) { return x; }, [](int, int y, int, int hh) { return hh - 1 - y; }},
  };
  for (const auto& edit : edits) {
    SCOPED_TRACE(edit.name);
    TBitmap edited;
    MakePicture(edited, c);
    edit.edit(edited);
    ASSERT_EQ(edited.GetWidth(), edit.width);
    ASSERT_EQ(edited.GetHeight(), edit.height);
    EXPECT_EQ(edited.GetPixelFormat(), original.GetPixelFormat());
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const int toX = edit.toX(x, y, w, h);
        const int toY = edit.toY(x, y, w, h);
        ASSERT_EQ(Colour(edited, toX, toY), Colour(original, x, y)) << x << ", " << y;
        if (original.BitsPerPixel() <= 8) {
          ASSERT_EQ(PaletteIndexInRow(edited.RowData(toY), toX, edited.BitsPerPixel()),
                    PaletteIndexInRow(original.RowData(y), x, original.BitsPerPixel()));
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllDepths, PictureTurns,
                         testing::Values(TurnCase{pf1bit, 11, 3}, TurnCase{pf4bit, 5, 4},
                                         TurnCase{pf8bit, 7, 2}, TurnCase{pf16bit, 3, 5},
                                         TurnCase{pf24bit, 6, 7}, TurnCase{pf32bit, 1, 4}));

TEST(PictureTurns, ATurnLeavesTheBitmapsThatSharedTheRowsAsTheyWere) {
  TBitmap shown;
  MakeColourPicture(shown, 4, 2);
  TBitmap record;
  record.ShareStorageOf(shown);
  ASSERT_TRUE(TurnPicture(shown, TTurn::Clockwise).IsOk());
  EXPECT_EQ(record.GetWidth(), 4);
  EXPECT_EQ(Colour(record, 3, 1), Colour(shown, 0, 3));
  EXPECT_FALSE(record.SharesStorageWith(shown));
  TBitmap empty;
  EXPECT_TRUE(TurnPicture(empty, TTurn::Anticlockwise).IsOk());
  MirrorPicture(empty, TMirror::LeftToRight);
  EXPECT_TRUE(empty.Empty());
}

}  // namespace
