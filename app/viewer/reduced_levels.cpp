#include "app/viewer/reduced_levels.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "codec/fractal/parallel_for.h"
#include "surface/pixel_colours.h"

namespace {

// Enough rows for a thread's chunk to outweigh handing it over.
constexpr size_t kRowsPerChunk = 16;

// The most halvings that make sense: past it the copy is one pixel in every direction.
constexpr int kDeepest = 17;

// How many pixels of the picture's side one pixel of a copy covers, `block` being the copy's
// pixels per side of the picture's block: all of them but at the far edge.
uint64_t Covered(int index, int block, int pictureLength) {
  const int64_t start = static_cast<int64_t>(index) * block;
  return static_cast<uint64_t>(std::min<int64_t>(block, pictureLength - start));
}

struct ChannelSums {
  uint64_t alpha = 0;
  uint64_t red = 0;
  uint64_t green = 0;
  uint64_t blue = 0;
  uint64_t weight = 0;

  void Add(uint32_t colour, uint64_t times) {
    alpha += (colour >> 24) * times;
    red += (colour >> 16 & 0xFF) * times;
    green += (colour >> 8 & 0xFF) * times;
    blue += (colour & 0xFF) * times;
    weight += times;
  }
  uint32_t Mean() const {
    const auto mean = [this](uint64_t total) { return (total + weight / 2) / weight; };
    return static_cast<uint32_t>(mean(alpha) << 24 | mean(red) << 16 | mean(green) << 8 |
                                 mean(blue));
  }
};

// The rounded mean of four colours, all channels at once: a channel's sum of four stays
// below 2^10, so red and blue, and alpha and green, add up side by side in one word without
// meeting.
uint32_t MeanOfFour(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  constexpr uint32_t kRedBlue = 0x00FF00FF;
  const auto meanOfPair = [](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return ((a & kRedBlue) + (b & kRedBlue) + (c & kRedBlue) + (d & kRedBlue) + 0x00020002) >> 2 &
           kRedBlue;
  };
  return meanOfPair(a, b, c, d) | meanOfPair(a >> 8, b >> 8, c >> 8, d >> 8) << 8;
}

// A row of the picture as the copies hold colours: premultiplied by alpha, so that the means
// of a block weigh each pixel by its opacity (an opaque picture's words are its colours).
void ConvertRowToViewWords(const TBitmap& picture, int row, uint32_t* words) {
  if (!picture.HasAlpha()) {
    ConvertRowToXrgb32(picture, row, words);
    return;
  }
  ConvertRowToArgb32(picture, row, words);
  for (int x = 0; x < picture.GetWidth(); ++x)
    words[x] = PremultipliedArgb(words[x]);
}

// One row of a halved copy from two rows of the copy above it (the second may be missing at
// the bottom edge), each source pixel weighted by the picture pixels it stands for, so that
// every copy holds the exact means of its blocks, edges included.
struct THalving {
  int sourceWidth;
  int sourceBlock;  // picture pixels per side of a source pixel
  int pictureWidth;
  int pictureHeight;

  void Row(const uint32_t* upper, const uint32_t* lower, int sourceRow, uint32_t* out,
           int outWidth) const {
    const uint64_t upperRows = Covered(sourceRow, sourceBlock, pictureHeight);
    const uint64_t lowerRows =
        lower != nullptr ? Covered(sourceRow + 1, sourceBlock, pictureHeight) : 0;
    // Where four source pixels stand for equal parts of the picture (all but the far edges),
    // their plain mean is the weighted one.
    int x = 0;
    if (lowerRows == upperRows) {
      const int lastColumn = sourceWidth - 1;
      const int equalPairs =
          Covered(lastColumn, sourceBlock, pictureWidth) == static_cast<uint64_t>(sourceBlock)
              ? sourceWidth / 2
              : lastColumn / 2;
      for (; x < equalPairs; ++x)
        out[x] = MeanOfFour(upper[2 * x], upper[2 * x + 1], lower[2 * x], lower[2 * x + 1]);
    }
    for (; x < outWidth; ++x) {
      ChannelSums sums;
      for (int column = 2 * x; column < std::min(2 * x + 2, sourceWidth); ++column) {
        const uint64_t columns = Covered(column, sourceBlock, pictureWidth);
        sums.Add(upper[column], columns * upperRows);
        if (lower != nullptr)
          sums.Add(lower[column], columns * lowerRows);
      }
      out[x] = sums.Mean();
    }
  }
};

std::unique_ptr<TReducedCopy> EmptyHalf(int sourceWidth, int sourceHeight) {
  auto copy = std::make_unique<TReducedCopy>();
  copy->width = (sourceWidth + 1) / 2;
  copy->height = (sourceHeight + 1) / 2;
  copy->words.resize(static_cast<size_t>(copy->width) * copy->height);
  return copy;
}

std::unique_ptr<TReducedCopy> HalvePicture(const TBitmap& picture, TWorkerPool* workers) {
  const int width = picture.GetWidth();
  const int height = picture.GetHeight();
  auto half = EmptyHalf(width, height);
  const THalving halving{width, 1, width, height};
  ParallelFor(
      workers, static_cast<size_t>(half->height), kRowsPerChunk, [&](size_t begin, size_t end) {
        std::vector<uint32_t> upper(static_cast<size_t>(width));
        std::vector<uint32_t> lower(static_cast<size_t>(width));
        for (size_t y = begin; y < end; ++y) {
          const int sourceRow = static_cast<int>(2 * y);
          ConvertRowToViewWords(picture, sourceRow, upper.data());
          const bool hasLower = sourceRow + 1 < height;
          if (hasLower)
            ConvertRowToViewWords(picture, sourceRow + 1, lower.data());
          halving.Row(upper.data(), hasLower ? lower.data() : nullptr, sourceRow,
                      half->words.data() + y * static_cast<size_t>(half->width), half->width);
        }
      });
  return half;
}

std::unique_ptr<TReducedCopy> HalveCopy(const TReducedCopy& source, int sourceBlock,
                                        const TBitmap& picture, TWorkerPool* workers) {
  auto half = EmptyHalf(source.width, source.height);
  const THalving halving{source.width, sourceBlock, picture.GetWidth(), picture.GetHeight()};
  const TColourArea area = source.Area();
  ParallelFor(
      workers, static_cast<size_t>(half->height), kRowsPerChunk, [&](size_t begin, size_t end) {
        for (size_t y = begin; y < end; ++y) {
          const int sourceRow = static_cast<int>(2 * y);
          const uint32_t* lower = sourceRow + 1 < source.height ? area.Row(sourceRow + 1) : nullptr;
          halving.Row(area.Row(sourceRow), lower, sourceRow,
                      half->words.data() + y * static_cast<size_t>(half->width), half->width);
        }
      });
  return half;
}

}  // namespace

int TReducedLevels::DepthForScale(double scale) {
  if (!(scale < 1))
    return 0;
  // The copy halved d times suits scales in (1 / 2^(d+1), 1 / 2^d].
  const int depth = static_cast<int>(std::floor(-std::log2(scale) + 1e-9));
  return std::clamp(depth, 0, kDeepest);
}

const TReducedCopy* TReducedLevels::Copy(const TBitmap& picture, int depth, TWorkerPool* workers) {
  depth = std::clamp(depth, 1, kDeepest);
  if (picture.Empty())
    return nullptr;
  if (copies_.size() < static_cast<size_t>(depth))
    copies_.resize(static_cast<size_t>(depth));
  try {
    // From the finest copy kept, or from the picture, down to the depth asked for.
    int made = depth;
    while (made > 0 && copies_[static_cast<size_t>(made - 1)] == nullptr)
      --made;
    for (int next = made + 1; next <= depth; ++next) {
      copies_[static_cast<size_t>(next - 1)] =
          next == 1 ? HalvePicture(picture, workers)
                    : HalveCopy(*copies_[static_cast<size_t>(next - 2)], 1 << (next - 1), picture,
                                workers);
    }
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return copies_[static_cast<size_t>(depth - 1)].get();
}

size_t TReducedLevels::Bytes() const {
  size_t bytes = 0;
  for (const auto& copy : copies_) {
    if (copy != nullptr)
      bytes += copy->words.size() * sizeof(uint32_t);
  }
  return bytes;
}

void SourceSpanOfScreen(int first, int count, double sourcePerScreen, int sourceLength, int* begin,
                        int* end) {
  // A hair inside each edge, so that a span that ends exactly on a pixel's edge does not touch
  // the pixel beyond it.
  constexpr double kInside = 1e-7;
  const double from = first * sourcePerScreen;
  const double to = (static_cast<double>(first) + count) * sourcePerScreen;
  *begin = std::clamp(static_cast<int>(std::floor(from + kInside)), 0, sourceLength);
  *end = std::clamp(static_cast<int>(std::ceil(to - kInside)), *begin, sourceLength);
  if (*end == *begin && *begin < sourceLength)
    ++*end;
}

void AverageIntoView(const TColourArea& source, int sourceLeft, int sourceTop,
                     const TAveragedView& view, uint32_t* out) {
  // The source columns of every screen column, worked out once for all rows.
  std::vector<int> columnBegin(static_cast<size_t>(view.width));
  std::vector<int> columnEnd(static_cast<size_t>(view.width));
  const int sourceRight = sourceLeft + source.width;
  for (int x = 0; x < view.width; ++x) {
    int begin = 0;
    int end = 0;
    SourceSpanOfScreen(view.left + x, 1, view.sourcePerScreen, sourceRight, &begin, &end);
    columnBegin[static_cast<size_t>(x)] = std::max(begin, sourceLeft) - sourceLeft;
    columnEnd[static_cast<size_t>(x)] = std::max(end, sourceLeft) - sourceLeft;
  }
  const int sourceBottom = sourceTop + source.height;
  for (int y = 0; y < view.height; ++y) {
    int rowBegin = 0;
    int rowEnd = 0;
    SourceSpanOfScreen(view.top + y, 1, view.sourcePerScreen, sourceBottom, &rowBegin, &rowEnd);
    rowBegin = std::max(rowBegin, sourceTop) - sourceTop;
    rowEnd = std::max(rowEnd, sourceTop) - sourceTop;
    uint32_t* outRow = out + static_cast<ptrdiff_t>(y) * view.width;
    for (int x = 0; x < view.width; ++x) {
      ChannelSums sums;
      for (int row = rowBegin; row < rowEnd; ++row) {
        const uint32_t* colours = source.Row(row);
        for (int column = columnBegin[static_cast<size_t>(x)];
             column < columnEnd[static_cast<size_t>(x)]; ++column)
          sums.Add(colours[column], 1);
      }
      // Outside the source (a screen pixel past the picture's last one) stays black.
      outRow[x] = sums.weight == 0 ? 0xFF000000u : sums.Mean();
    }
  }
}
