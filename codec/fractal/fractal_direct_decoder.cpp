// The direct decoder: each pass applies every block's transform anew, run by run through the
// block descriptors, with no per-pixel tables.
#include "codec/fractal/fractal_map_ops.h"
#include "codec/fractal/fractal_passes.h"
#include "codec/fractal/fractal_work.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace {

// One range row from a line of n domain pixels read from `start` by `step` with wrap-around:
// at most two straight runs, [start, n) then [0, start) forward, or [0, start] then
// (start, n) backward.
template <typename Ops>
void MapRangeRow(uint32_t* target, const uint32_t* domain, const uint32_t* domainRows,
                 const RowSource& source, size_t side, OffsetWords offset) {
  const size_t start = static_cast<size_t>(source.start);
  const size_t firstRun = source.step > 0 ? side - start : start + 1;
  const size_t wrapFrom = source.step > 0 ? 0 : side - 1;
  if (source.alongColumn) {
    const uint32_t* column = domain + source.line;
    Ops::Gather(target, column, domainRows + start, source.step, firstRun, offset);
    Ops::Gather(target + firstRun, column, domainRows + wrapFrom, source.step, side - firstRun,
                offset);
    return;
  }
  const uint32_t* line = domain + domainRows[source.line];
  if (source.step > 0) {
    Ops::Forward(target, line + start, firstRun, offset);
    Ops::Forward(target + firstRun, line + wrapFrom, side - firstRun, offset);
  } else {
    Ops::Reversed(target, line + start, firstRun, offset);
    Ops::Reversed(target + firstRun, line + wrapFrom, side - firstRun, offset);
  }
}

#ifdef QAV_FRACTAL_SSE2
// Side 4: a domain block's four rows fit four registers, and every transform re-arranges that
// tile - rows picked in some order, each kept, reversed or with its halves exchanged, from the
// tile itself or from its transpose - so a range row is at most one shuffle instead of two
// short runs of single pixels.
struct Tile4 {
  __m128i rows[4];
};

Tile4 LoadTile4(const uint32_t* domain, const uint32_t* domainRows) {
  Tile4 tile;
  for (int row = 0; row < 4; ++row)
    tile.rows[row] = Sse2MapOps::Load(domain + domainRows[row]);
  return tile;
}

Tile4 Transposed(const Tile4& tile) {
  const __m128i low01 = _mm_unpacklo_epi32(tile.rows[0], tile.rows[1]);
  const __m128i low23 = _mm_unpacklo_epi32(tile.rows[2], tile.rows[3]);
  const __m128i high01 = _mm_unpackhi_epi32(tile.rows[0], tile.rows[1]);
  const __m128i high23 = _mm_unpackhi_epi32(tile.rows[2], tile.rows[3]);
  return Tile4{{_mm_unpacklo_epi64(low01, low23), _mm_unpackhi_epi64(low01, low23),
                _mm_unpacklo_epi64(high01, high23), _mm_unpackhi_epi64(high01, high23)}};
}

__m128i ReversedRow(__m128i row) {
  return _mm_shuffle_epi32(row, _MM_SHUFFLE(0, 1, 2, 3));
}
__m128i HalvesExchanged(__m128i row) {
  return _mm_shuffle_epi32(row, _MM_SHUFFLE(1, 0, 3, 2));
}

// Range row r of a side-4 block under `code` from the domain tile and its transpose (the
// transpose is computed only for the codes that read columns).
Tile4 TransformTile4(int code, const Tile4& d) {
  switch (code) {
    case 1:
      return Tile4{{ReversedRow(d.rows[3]), ReversedRow(d.rows[2]), ReversedRow(d.rows[1]),
                    ReversedRow(d.rows[0])}};
    case 2:
      return Transposed(d);
    case 3:
      return Tile4{{d.rows[3], d.rows[2], d.rows[1], d.rows[0]}};
    case 4:
      return Tile4{{ReversedRow(d.rows[0]), ReversedRow(d.rows[1]), ReversedRow(d.rows[2]),
                    ReversedRow(d.rows[3])}};
    case 5: {
      const Tile4 t = Transposed(d);
      return Tile4{{ReversedRow(t.rows[0]), ReversedRow(t.rows[1]), ReversedRow(t.rows[2]),
                    ReversedRow(t.rows[3])}};
    }
    case 6: {
      const Tile4 t = Transposed(d);
      return Tile4{{t.rows[3], t.rows[2], t.rows[1], t.rows[0]}};
    }
    case 7:
      return Tile4{{d.rows[2], d.rows[3], d.rows[0], d.rows[1]}};
    case 8:
      return Tile4{{HalvesExchanged(d.rows[0]), HalvesExchanged(d.rows[1]),
                    HalvesExchanged(d.rows[2]), HalvesExchanged(d.rows[3])}};
    default:
      return d;
  }
}

void MapSide4Block(uint32_t* working, const uint32_t* domain, const uint32_t* rangeRows,
                   const uint32_t* domainRows, int code, OffsetWords offset) {
  const __m128i raise = _mm_set1_epi32(static_cast<int>(offset.raise));
  const __m128i lower = _mm_set1_epi32(static_cast<int>(offset.lower));
  const Tile4 range = TransformTile4(code, LoadTile4(domain, domainRows));
  for (int row = 0; row < 4; ++row)
    Sse2MapOps::Store(working + rangeRows[row], Sse2MapOps::Apply(range.rows[row], raise, lower));
}

#endif

#ifdef QAV_FRACTAL_AVX2
// With AVX2 the tile's 16 pixels sit in two registers, and a range block is any permutation
// of them: each half of the block is two in-register permutes, one of rows 0 and 1 and one of
// rows 2 and 3, blended by which pair each pixel comes from - no branch on the code.
struct Side4Permutations {
  // Per code, the tile position (4 * row + column) each range pixel takes its value from.
  alignas(32) int32_t sources[kTransformCodeCount][16];
};

Side4Permutations MakeSide4Permutations() {
  Side4Permutations permutations{};
  for (int code = 0; code < kTransformCodeCount; ++code) {
    for (int pixel = 0; pixel < 16; ++pixel) {
      const BlockPixel source = TransformSource(code, 4, pixel / 4, pixel % 4);
      permutations.sources[code][pixel] = 4 * source.row + source.column;
    }
  }
  return permutations;
}

__attribute__((target("avx2"))) void MapSide4BlockAvx2(uint32_t* working, const uint32_t* domain,
                                                       const uint32_t* rangeRows,
                                                       const uint32_t* domainRows,
                                                       const int32_t* sources, OffsetWords offset) {
  const __m256i upperRows =
      _mm256_inserti128_si256(_mm256_castsi128_si256(Sse2MapOps::Load(domain + domainRows[0])),
                              Sse2MapOps::Load(domain + domainRows[1]), 1);
  const __m256i lowerRows =
      _mm256_inserti128_si256(_mm256_castsi128_si256(Sse2MapOps::Load(domain + domainRows[2])),
                              Sse2MapOps::Load(domain + domainRows[3]), 1);
  const __m256i raise = _mm256_set1_epi32(static_cast<int>(offset.raise));
  const __m256i lower = _mm256_set1_epi32(static_cast<int>(offset.lower));
  for (int half = 0; half < 2; ++half) {
    const __m256i index = _mm256_load_si256(reinterpret_cast<const __m256i*>(sources + 8 * half));
    const __m256 fromUpper = _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(upperRows, index));
    const __m256 fromLower = _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(lowerRows, index));
    // Positions 8..15 lie in rows 2 and 3: bit 3, shifted into the sign bit, picks them.
    const __m256 inLower = _mm256_castsi256_ps(_mm256_slli_epi32(index, 28));
    const __m256i pixels = _mm256_castps_si256(_mm256_blendv_ps(fromUpper, fromLower, inLower));
    const __m256i mapped = _mm256_subs_epu8(_mm256_adds_epu8(pixels, raise), lower);
    Sse2MapOps::Store(working + rangeRows[2 * half], _mm256_castsi256_si128(mapped));
    Sse2MapOps::Store(working + rangeRows[2 * half + 1], _mm256_extracti128_si256(mapped, 1));
  }
}

#else
struct Side4Permutations;
#endif

// What every pass of one direct decode reads besides the images and the arrays, resolved once.
struct DirectPassPlan {
  RowSourceTable rowSources;
  // Blocks of one or two pixels a side: per code, the block pixel each pixel takes.
  BlockPixel smallSources[kTransformCodeCount][4] = {};
#ifdef QAV_FRACTAL_AVX2
  Side4Permutations permutations;
#endif
  bool useSide4Permutations = false;
  FractalPixelOrder order = FractalPixelOrder::ColourWords;
  FractalKernelLevel level = FractalKernelLevel::Portable;

  const Side4Permutations* Side4() const {
#ifdef QAV_FRACTAL_AVX2
    if (useSide4Permutations)
      return &permutations;
#endif
    return nullptr;
  }
};

void MakeDirectPassPlan(int side, FractalKernelLevel level, FractalPixelOrder order,
                        DirectPassPlan& plan) {
  plan.rowSources = MakeRowSources(side);
  plan.order = order;
  plan.level = level;
  if (side <= kLargestSmallBlockSide) {
    for (int code = 0; code < kTransformCodeCount; ++code) {
      for (int pixel = 0; pixel < side * side; ++pixel)
        plan.smallSources[code][pixel] = TransformSource(code, side, pixel / side, pixel % side);
    }
  }
#ifdef QAV_FRACTAL_AVX2
  plan.permutations = MakeSide4Permutations();
  plan.useSide4Permutations = level == FractalKernelLevel::Avx2 && side == 4;
#endif
}

// The arrays every pass reads, checked by the decode's start.
struct DirectArrays {
  const uint16_t* domainIndices;
  const int16_t* offsets;
  const uint8_t* transforms;
};

inline OffsetWords BlockOffsetWords(const int16_t* offsets, size_t block, FractalPixelOrder order) {
  return order == FractalPixelOrder::Rgba ? RgbaOffsetWordsFromTriple(offsets + 3 * block)
                                          : OffsetWordsFromTriple(offsets + 3 * block);
}

template <typename Ops>
void MapDirectBlocks(const FractalImages& images, const DirectPassPlan& plan,
                     const DirectArrays& arrays, size_t firstBlock, size_t endBlock) {
  const uint16_t* domainIndices = arrays.domainIndices;
  const uint8_t* transforms = arrays.transforms;
  const RowSourceTable& rowSources = plan.rowSources;
  [[maybe_unused]] const Side4Permutations* side4Permutations = plan.Side4();
  const size_t side = images.Side();
  // Domain descriptors are read in the file's random order: fetch them some blocks ahead.
  constexpr size_t kPrefetchDistance = 8;
  for (size_t block = firstBlock; block < endBlock; ++block) {
    if (block + kPrefetchDistance < endBlock) {
      const size_t ahead = block + kPrefetchDistance;
      __builtin_prefetch(images.DomainRows(domainIndices[ahead]));
      __builtin_prefetch(images.RangeRows(ahead));
    }
    // Nearer blocks' descriptors have arrived by now: fetch the domain rows they name.
    if (block + kPrefetchDistance / 2 < endBlock) {
      const uint32_t* nearRows = images.DomainRows(domainIndices[block + kPrefetchDistance / 2]);
      for (size_t row = 0; row < side; ++row)
        __builtin_prefetch(images.domain.data() + nearRows[row]);
    }
    const int code = transforms[block];
    if (code >= kTransformCodeCount)
      continue;  // maps nothing; the block keeps its pixels
    const OffsetWords words = BlockOffsetWords(arrays.offsets, block, plan.order);
    const uint32_t* rangeRows = images.RangeRows(block);
    const uint32_t* domainRows = images.DomainRows(domainIndices[block]);
#ifdef QAV_FRACTAL_SSE2
    if constexpr (std::is_same_v<Ops, Sse2MapOps>) {
#ifdef QAV_FRACTAL_AVX2
      if (side4Permutations != nullptr) {
        MapSide4BlockAvx2(images.working.data(), images.domain.data(), rangeRows, domainRows,
                          side4Permutations->sources[code], words);
        continue;
      }
#endif
      if (side == 4) {
        MapSide4Block(images.working.data(), images.domain.data(), rangeRows, domainRows, code,
                      words);
        continue;
      }
    }
#endif
    for (size_t row = 0; row < side; ++row) {
      MapRangeRow<Ops>(images.working.data() + rangeRows[row], images.domain.data(), domainRows,
                       rowSources[code][row], side, words);
    }
  }
}

// Blocks of one or two pixels a side, too small for runs: pixel by pixel. `rows` are the
// working rows of the block's block row; `column` is the block's place along them.
template <size_t kSide>
void MapSmallBlock(const FractalImages& images, const DirectPassPlan& plan,
                   const DirectArrays& arrays, size_t block, uint32_t* const (&rows)[kSide],
                   size_t column) {
  const int code = arrays.transforms[block];
  if (code >= kTransformCodeCount)
    return;  // maps nothing; the block keeps its pixels
  const OffsetWords words = BlockOffsetWords(arrays.offsets, block, plan.order);
  const uint32_t* domainRows = images.DomainRows(arrays.domainIndices[block]);
  const uint32_t* domain = images.domain.data();
  const BlockPixel* sources = plan.smallSources[code];
  for (size_t row = 0; row < kSide; ++row) {
    for (size_t x = 0; x < kSide; ++x) {
      const BlockPixel source = sources[row * kSide + x];
      rows[row][column * kSide + x] = ApplyOffsetWords(
          domain[domainRows[source.row] + static_cast<size_t>(source.column)], words);
    }
  }
}

#ifdef QAV_FRACTAL_SSE2
// Blocks of one pixel side by side, four at a time from `block` while four are left before
// `end` and none keeps its pixels; returns the first block left to map. The pixels are
// gathered a word at a time into registers (words stored and read back as one vector would
// wait on the stores); `fourOffsetWords` gives the offsets of four blocks as two vectors.
template <typename FourOffsetWords>
inline size_t MapSinglePixelRun(const FractalImages& images, const DirectArrays& arrays,
                                size_t block, size_t end, uint32_t* target,
                                FourOffsetWords&& fourOffsetWords) {
  const uint32_t* domain = images.domain.data();
  for (; block + 4 <= end; block += 4, target += 4) {
    const uint8_t* codes = arrays.transforms + block;
    if (std::max({codes[0], codes[1], codes[2], codes[3]}) >= kTransformCodeCount)
      break;
    const auto pixel = [&](size_t i) {
      return static_cast<int>(domain[images.DomainRows(arrays.domainIndices[block + i])[0]]);
    };
    __m128i raise;
    __m128i lower;
    fourOffsetWords(arrays.offsets + 3 * block, &raise, &lower);
    const __m128i pixels = _mm_setr_epi32(pixel(0), pixel(1), pixel(2), pixel(3));
    Sse2MapOps::Store(target, Sse2MapOps::Apply(pixels, raise, lower));
  }
  return block;
}

size_t MapSinglePixelRunSse2(const FractalImages& images, const DirectPassPlan& plan,
                             const DirectArrays& arrays, size_t block, size_t end,
                             uint32_t* target) {
  return MapSinglePixelRun(
      images, arrays, block, end, target,
      [&](const int16_t* offsets, __m128i* raise, __m128i* lower) {
        const auto words = [&](int i) {
          return BlockOffsetWords(offsets, static_cast<size_t>(i), plan.order);
        };
        const OffsetWords w0 = words(0), w1 = words(1), w2 = words(2), w3 = words(3);
        const auto vector = [](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
          return _mm_setr_epi32(static_cast<int>(a), static_cast<int>(b), static_cast<int>(c),
                                static_cast<int>(d));
        };
        *raise = vector(w0.raise, w1.raise, w2.raise, w3.raise);
        *lower = vector(w0.lower, w1.lower, w2.lower, w3.lower);
      });
}

#ifdef QAV_FRACTAL_AVX2
// The same with SSSE3's byte shuffle, which every AVX2 machine has: the twelve offsets of four
// blocks saturated to bytes at once (raise from the offsets, lower from their negation), then
// moved to their places in the four words.
__attribute__((target("ssse3"))) size_t MapSinglePixelRunSsse3(const FractalImages& images,
                                                               const DirectPassPlan& plan,
                                                               const DirectArrays& arrays,
                                                               size_t block, size_t end,
                                                               uint32_t* target) {
  const bool rgba = plan.order == FractalPixelOrder::Rgba;
  // Byte i of word k from offset 3k + (its place); -1 clears the byte.
  const __m128i places = rgba ? _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1)
                              : _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i opaque = _mm_set1_epi32(rgba ? static_cast<int>(0xFF000000u) : 0);
  const __m128i zero = _mm_setzero_si128();
  return MapSinglePixelRun(
      images, arrays, block, end, target,
      [&](const int16_t* offsets, __m128i* raise, __m128i* lower) __attribute__((target("ssse3"))) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(offsets));
        const __m128i rest = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(offsets + 8));
        const __m128i up = _mm_packus_epi16(first, rest);
        const __m128i down =
            _mm_packus_epi16(_mm_subs_epi16(zero, first), _mm_subs_epi16(zero, rest));
        *raise = _mm_or_si128(_mm_shuffle_epi8(up, places), opaque);
        *lower = _mm_shuffle_epi8(down, places);
      });
}
#endif

using SinglePixelRun = size_t (*)(const FractalImages&, const DirectPassPlan&, const DirectArrays&,
                                  size_t, size_t, uint32_t*);

SinglePixelRun SinglePixelRunFor(FractalKernelLevel level) {
#ifdef QAV_FRACTAL_AVX2
  if (level == FractalKernelLevel::Avx2)
    return &MapSinglePixelRunSsse3;
#endif
  return level == FractalKernelLevel::Portable ? nullptr : &MapSinglePixelRunSse2;
}
#endif

// Blocks [firstBlock, endBlock) of a grid of small blocks, a block row at a time (one
// division a row).
template <size_t kSide>
void MapSmallBlocks(const FractalImages& images, const DirectPassPlan& plan,
                    const DirectArrays& arrays, size_t firstBlock, size_t endBlock) {
  const size_t width = static_cast<size_t>(images.geometry.paddedWidth);
  const size_t perRow = images.blocksPerRow;
  for (size_t block = firstBlock; block < endBlock;) {
    const size_t blockRow = block / perRow;
    const size_t rowEnd = std::min(endBlock, (blockRow + 1) * perRow);
    uint32_t* rows[kSide];
    for (size_t row = 0; row < kSide; ++row)
      rows[row] = images.working.data() + images.WorkingRow(blockRow * kSide + row) * width;
    size_t column = block - blockRow * perRow;
#ifdef QAV_FRACTAL_SSE2
    if (kSide == 1) {
      if (const SinglePixelRun run = SinglePixelRunFor(plan.level)) {
        // Up to a block that keeps its pixels; the rest of the row one by one.
        const size_t stop = run(images, plan, arrays, block, rowEnd, rows[0] + column);
        column += stop - block;
        block = stop;
      }
    }
#endif
    for (; block < rowEnd; ++block, ++column)
      MapSmallBlock<kSide>(images, plan, arrays, block, rows, column);
  }
}

// One pass: the shrink, then every block's map.
void RunDirectPass(FractalImages& images, const DirectPassPlan& plan, const DirectArrays& arrays,
                   FractalKernelLevel level) {
  images.Shrink(level);
  const size_t blockPixels = images.Side() * images.Side();
  if (!images.HasRangeDescriptors()) {
    const auto mapBlocks = images.Side() == 1 ? &MapSmallBlocks<1> : &MapSmallBlocks<2>;
    images.ForChunks(
        images.geometry.rangeBlocks, ChunkFor(blockPixels),
        [&](size_t begin, size_t end) { mapBlocks(images, plan, arrays, begin, end); });
    return;
  }
  WithMapOps(level, [&](auto ops) {
    images.ForChunks(images.geometry.rangeBlocks, ChunkFor(blockPixels),
                     [&](size_t begin, size_t end) {
                       MapDirectBlocks<decltype(ops)>(images, plan, arrays, begin, end);
                     });
  });
}

}  // namespace

QavStatus DecodeFractalDirectWith(const FractalDecodeOptions& options, int blockSizeCode,
                                  const uint16_t* domainIndices, const int16_t* offsets,
                                  const uint8_t* transforms, size_t blockCount, int16_t width,
                                  int16_t height, uint32_t* output, int iterations) {
  const FractalInputs inputs{blockSizeCode, domainIndices, offsets, transforms, blockCount,
                             width,         height,        output,  iterations};
  return RunCheckedDecode(options, inputs, [&](FractalImages& images, FractalKernelLevel level) {
    images.Prepare();
    DirectPassPlan plan;
    MakeDirectPassPlan(images.geometry.blockSide, level, FractalPixelOrder::ColourWords, plan);
    const DirectArrays arrays{domainIndices, offsets, transforms};
    for (int pass = 0; pass < iterations; ++pass)
      RunDirectPass(images, plan, arrays, level);
    return true;
  });
}

QavStatus DecodeFractalDirect(int blockSizeCode, const uint16_t* domainIndices,
                              const int16_t* offsets, const uint8_t* transforms, size_t blockCount,
                              int16_t width, int16_t height, uint32_t* output, int iterations,
                              TWorkerPool* workers) {
  FractalDecodeOptions options;
  options.workers = workers;
  return DecodeFractalDirectWith(options, blockSizeCode, domainIndices, offsets, transforms,
                                 blockCount, width, height, output, iterations);
}

struct TFractalPasses::State {
  FractalImages images;
  DirectPassPlan plan;
  DirectArrays arrays{};
  FractalKernelLevel level = FractalKernelLevel::Portable;
  int reduction = 1;
  int pictureWidth = 0;
  int pictureHeight = 0;
};

TFractalPasses::TFractalPasses() = default;
TFractalPasses::~TFractalPasses() = default;

QavStatus TFractalPasses::Start(const FractalDecodeOptions& options, int blockSizeCode,
                                const uint16_t* domainIndices, const int16_t* offsets,
                                const uint8_t* transforms, size_t blockCount, int16_t width,
                                int16_t height, const Layout& layout) {
  state_.reset();
  passesRun_ = 0;
  FractalGeometry full;
  QAV_RETURN_IF_FAILED(CheckDecodeInputs(blockSizeCode, domainIndices, offsets, transforms,
                                         blockCount, width, height, 0, &full));
  auto state = std::make_unique<State>();
  state->reduction = FractalReductionFor(full.blockSide, layout.reduction);
  state->pictureWidth = ReducedSide(width, state->reduction);
  state->pictureHeight = ReducedSide(height, state->reduction);
  FractalImages& images = state->images;
  images.workers = options.workers;
  images.topRowFirst = true;
  if (!images.Obtain(ReducedFractalGeometry(full, state->reduction), options.allocate))
    return QavStatus(QavCode::OutOfMemory);
  state->level = ResolveFractalKernelLevel(options.kernels);
  MakeDirectPassPlan(images.geometry.blockSide, state->level, layout.order, state->plan);
  state->arrays = {domainIndices, offsets, transforms};
  images.Prepare(layout.order == FractalPixelOrder::Rgba ? kGreyStartWord | 0xFF000000u
                                                         : kGreyStartWord);
  state_ = std::move(state);
  return QavStatus::Ok();
}

void TFractalPasses::RunPass(TWorkerPool* workers) {
  state_->images.workers = workers;
  RunDirectPass(state_->images, state_->plan, state_->arrays, state_->level);
  ++passesRun_;
}

int TFractalPasses::Reduction() const {
  return state_ ? state_->reduction : 1;
}

FractalPictureView TFractalPasses::Picture() const {
  if (!state_)
    return {};
  const FractalImages& images = state_->images;
  const size_t rowWords = static_cast<size_t>(images.geometry.paddedWidth);
  // Laid out top row first, the padding rows lie above the picture.
  const size_t firstRow = static_cast<size_t>(images.geometry.paddedHeight - state_->pictureHeight);
  return {images.working.data() + firstRow * rowWords, state_->pictureWidth, state_->pictureHeight,
          rowWords};
}

uint32_t* TFractalPasses::TakePicture() {
  if (!state_)
    return nullptr;
  const FractalPictureView picture = Picture();
  const size_t width = static_cast<size_t>(picture.width);
  FractalBuffer<uint32_t>& working = state_->images.working;
  auto* block =
      reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(working.data()) - working.DataOffset());
  // Each row moves to a place at or before its own, so rows taken in order never overwrite
  // one still to move.
  if (picture.pixels != block || picture.rowWords != width) {
    for (size_t row = 0; row < static_cast<size_t>(picture.height); ++row) {
      std::memmove(block + row * width, picture.pixels + row * picture.rowWords,
                   width * sizeof(uint32_t));
    }
  }
  working.Release();
  state_.reset();
  // Only the picture's own words stay taken; a block that cannot shrink stays as it is.
  const size_t bytes = width * static_cast<size_t>(picture.height) * sizeof(uint32_t);
  void* shrunk = std::realloc(block, bytes);
  return static_cast<uint32_t*>(shrunk != nullptr ? shrunk : block);
}
