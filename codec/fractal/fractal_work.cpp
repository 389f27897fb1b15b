/*
 * Gives a fractal decode its memory and its plain per-pixel steps. Buffers of 1 MiB or more are
 * over-allocated so that their start can move to a 2 MiB boundary and be advised onto huge pages.
 * Obtain sizes the working image, the half-size domain image and two descriptor tables from
 * checked geometry. Prepare must follow it; then Shrink rebuilds the domain image each pass, and
 * CopyOut writes the unpadded rows out.
 */
#include "codec/fractal/fractal_work.h"

#include <cstdint>
#include <cstring>

#ifdef __linux__
#include <sys/mman.h>
#endif

#include "codec/fractal/fractal_shrink.h"

void* AllocateWithMalloc(size_t bytes) {
  return std::malloc(bytes);
}

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

// Below this a buffer keeps its 4 KiB pages: a huge page would zero more than it saves.
constexpr size_t kHugePageBufferMin = kHugePage / 2;

// Rounds up to a multiple of 2 MiB with a mask, which works because the size is a power of two: 3
// MiB gives 4 MiB, and exactly 2 MiB stays 2 MiB.
size_t RoundUpToHugePage(size_t bytes) {
  return (bytes + kHugePage - 1) & ~(kHugePage - 1);
}

}  // namespace

// Large buffers get one huge page beyond the rounded size, because PlaceBuffer may move the start
// forward by up to 2 MiB less a byte. A 1.5 MiB buffer asks for 2 + 2 = 4 MiB.
size_t BytesToRequest(size_t bytes) {
  // No overflow: buffers hold fewer than 2^31 bytes.
  return bytes < kHugePageBufferMin ? bytes : RoundUpToHugePage(bytes) + kHugePage;
}

void* PlaceBuffer(void* block, size_t bytes) {
  // Uses the same threshold as BytesToRequest, so a small block, which has no spare room, keeps
  // its start.
  if (bytes < kHugePageBufferMin)
    return block;
  const uintptr_t start = reinterpret_cast<uintptr_t>(block);
  // This is the next 2 MiB boundary at or after the block's start. The block's own pointer is
  // still what must be freed.
  const uintptr_t first = (start + kHugePage - 1) & ~uintptr_t{kHugePage - 1};
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // The advised range lies inside the block, which has room for it past the moved start.
  madvise(reinterpret_cast<void*>(first), RoundUpToHugePage(bytes), MADV_HUGEPAGE);  // a hint
#endif
  return reinterpret_cast<void*>(first);
}

// Rows of 1024 pixels give chunks of 32768 / 1024 = 32 rows. Indices of zero pixels, or of at
// least a chunk's worth, give 1.
size_t ChunkFor(size_t pixelsPerIndex, size_t pixelsPerChunk) {
  if (pixelsPerIndex == 0 || pixelsPerIndex >= pixelsPerChunk)
    return 1;
  return pixelsPerChunk / pixelsPerIndex;
}

QavStatus CheckDecodeInputs(int blockSizeCode, const uint16_t* domainIndices,
                            const int16_t* offsets, const uint8_t* transforms, size_t blockCount,
                            int width, int height, const uint32_t* output, int iterations,
                            FractalGeometry* geometry) {
  const QavStatus status =
      CheckFractalInputs(blockSizeCode, domainIndices, blockCount, width, height, iterations);
  if (!status.IsOk())
    return status;
  if (offsets == nullptr || transforms == nullptr || output == nullptr) {
    return QavStatus(QavCode::ShortArrays);
  }
  return ComputeFractalGeometry(blockSizeCode, width, height, geometry);
}

// The && stops at the first failed buffer. Those already obtained stay with this object and are
// freed when it is destroyed.
bool FractalImages::Obtain(const FractalGeometry& checkedGeometry, void* (*allocate)(size_t)) {
  geometry = checkedGeometry;
  const size_t width = static_cast<size_t>(geometry.paddedWidth);
  const size_t height = static_cast<size_t>(geometry.paddedHeight);
  domainWidth = width / 2;
  domainHeight = height / 2;
  blocksPerRow = width / static_cast<size_t>(geometry.blockSide);
  // No product overflows: the working image has fewer than 2^29 words.
  return working.Obtain(allocate, width * height) &&
         domain.Obtain(allocate, domainWidth * domainHeight) &&
         rangeDescriptors.Obtain(allocate, geometry.rangeBlocks * kDescriptorSlots) &&
         domainDescriptors.Obtain(allocate, geometry.domainBlocks * kDescriptorSlots);
}

namespace {

// Fills descriptors [firstBlock, endBlock) of an image `imageWidth` words wide cut into blocks
// of `side`, `blocksPerRow` across.
void FillDescriptors(uint32_t* descriptors, size_t firstBlock, size_t endBlock, size_t blocksPerRow,
                     size_t side, size_t imageWidth) {
  // With blocksPerRow 4, side 8 and imageWidth 32, block 5 sits at grid row 1 and column 1, so it
  // starts at pixel row 8, column 8. Slot r then holds (8 + r) * 32 + 8, which makes slot 0 equal
  // 264.
  for (size_t block = firstBlock; block < endBlock; ++block) {
    const size_t firstRow = side * (block / blocksPerRow);
    const size_t firstColumn = side * (block % blocksPerRow);
    uint32_t* slots = descriptors + block * kDescriptorSlots;
    for (size_t row = 0; row < side; ++row) {
      slots[row] = static_cast<uint32_t>((firstRow + row) * imageWidth + firstColumn);
    }
  }
}

}  // namespace

void FractalImages::Prepare() {
  const size_t width = static_cast<size_t>(geometry.paddedWidth);
  const size_t side = static_cast<size_t>(geometry.blockSide);
  uint32_t* workingPixels = working.data();
  // Every byte 127: mid grey, with 127 in bits 24-31 until the first map overwrites them.
  ForChunks(
      static_cast<size_t>(geometry.paddedHeight), ChunkFor(width), [&](size_t begin, size_t end) {
        std::memset(workingPixels + begin * width, 127, (end - begin) * width * sizeof(uint32_t));
      });
  ForChunks(geometry.rangeBlocks, ChunkFor(side * side), [&](size_t begin, size_t end) {
    FillDescriptors(rangeDescriptors.data(), begin, end, blocksPerRow, side, width);
  });
  ForChunks(geometry.domainBlocks, ChunkFor(side * side), [&](size_t begin, size_t end) {
    // The domain grid uses the same block side on an image half as wide, so it has half as many
    // blocks across.
    FillDescriptors(domainDescriptors.data(), begin, end, blocksPerRow / 2, side, domainWidth);
  });
}

void FractalImages::Shrink(FractalKernelLevel level) {
  const ShrinkRowsKernel shrinkRows = ShrinkRowsKernelFor(level);
  const uint32_t* workingPixels = working.data();
  uint32_t* domainPixels = domain.data();
  const size_t width = domainWidth;
  ForChunks(domainHeight, ChunkFor(width), [&](size_t begin, size_t end) {
    shrinkRows(workingPixels, domainPixels, width, begin, end);
  });
}

void FractalImages::CopyOut(uint32_t* output, int width, int height) const {
  const size_t rowWords = static_cast<size_t>(width);
  const size_t paddedWidth = static_cast<size_t>(geometry.paddedWidth);
  const uint32_t* workingPixels = working.data();
  ForChunks(static_cast<size_t>(height), ChunkFor(rowWords), [&](size_t begin, size_t end) {
    for (size_t row = begin; row < end; ++row) {
      // Output rows are width words apart, while working rows are paddedWidth words apart, so the
      // padding columns and rows are left behind.
      std::memcpy(output + row * rowWords, workingPixels + row * paddedWidth,
                  rowWords * sizeof(uint32_t));
    }
  });
}
