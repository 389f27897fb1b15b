#pragma once
// QAV files made in code for the tests and benchmarks that need a picture larger than any
// sample.

#include <cstdint>
#include <vector>

// A fractal file of side x side pixels that stores almost nothing: its domain indices and
// offsets in a storage method the reader does not know (no bytes, all zero), and a transform
// stream whose count table names one code, so its bit stream is empty. 78 bytes whatever the
// size: a small file that costs a whole decode of a large picture. `side` must make whole
// blocks of the block-size code's side.
std::vector<uint8_t> TinyLargeFractalFile(int side, int blockSizeCode, uint32_t passes);
