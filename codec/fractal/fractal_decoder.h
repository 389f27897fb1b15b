#pragma once
// The fractal block decoders. Both take the eight inputs of the format (block-size code,
// domain indices, offsets, transform codes, width, height, output, iteration count) and give
// the same colour words bit for bit: blue in bits 0-7, green 8-15, red 16-23.
//
// Both take the number of blocks the parameter arrays hold and verify every input before any
// buffer is touched; the table-driven decoder is the one QAVloader::DecodeFractal
// runs at load, the direct decoder the one Effects > Reiterate runs. Their loops run on the
// workers the caller passes, or on the calling thread alone when it passes none.

#include <cstddef>
#include <cstdint>

#include "base/status.h"

class TWorkerPool;

// Decodes report BadFractalSize (width or height below 1, a padded side above 32767, or a
// working image of 2^31 bytes or more), ShortArrays (the arrays hold fewer blocks than the
// image has), BadDomainIndex (a domain index names no domain block), BadIterations (a negative
// pass count) or OutOfMemory (the working set cannot be obtained; the output is untouched).

// The geometry of an image: n the block side, W and H the padded sides, N the range blocks.
struct FractalGeometry {
  int blockSide = 4;
  int paddedWidth = 0;
  int paddedHeight = 0;
  size_t rangeBlocks = 0;
  size_t domainBlocks = 0;
};
int BlockSideFromCode(int blockSizeCode);  // 1 -> 8, 2 -> 16, 3 -> 32, others -> 4
// BadFractalSize for sizes the format cannot hold (a side below 1, a padded side above 32767,
// a working image of 2^31 bytes or more); otherwise fills geometry.
QavStatus ComputeFractalGeometry(int blockSizeCode, int width, int height,
                                 FractalGeometry* geometry);

// Verifies the inputs of a decode against each other.
QavStatus CheckFractalInputs(int blockSizeCode, const uint16_t* domainIndices, size_t blockCount,
                             int width, int height, int iterations);

QavStatus DecodeFractalTableDriven(int blockSizeCode, const uint16_t* domainIndices,
                                   const int16_t* offsets, const uint8_t* transforms,
                                   size_t blockCount, int16_t width, int16_t height,
                                   uint32_t* output, int iterations,
                                   TWorkerPool* workers = nullptr);
QavStatus DecodeFractalDirect(int blockSizeCode, const uint16_t* domainIndices,
                              const int16_t* offsets, const uint8_t* transforms, size_t blockCount,
                              int16_t width, int16_t height, uint32_t* output, int iterations,
                              TWorkerPool* workers = nullptr);

int ClampByte(int value);
