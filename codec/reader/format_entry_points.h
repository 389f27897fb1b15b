#pragma once
// The codec's entry points by the names the format's documents give them, with the documents'
// plain signatures: pointers, int lengths and counts, -1 for failure and 0 (or a byte count)
// for success, no reason given. Each is a thin form over the bounded call the viewer and the
// other programs run, which checks every length against its buffer and says why it failed:
//
//   ReadQAVFile                  ReadQAVFileChecked (codec/reader/qav_reader.h)
//   RleExpand, RleExpandedSize,  RleExpandBounded, RleExpandedSizeBounded,
//   RleExpandToSize              RleExpandToSizeBounded (codec/streams/rle.h)
//   HuffmanDecode                HuffmanDecoder::DecodeWellFormed (codec/streams/huffman.h)
//   ReiterateFractal             DecodeFractalDirect (codec/fractal/fractal_decoder.h)
//
// QAVloader::DecodeFractal (codec/reader/qav_loader.h) is no thin form: it is what the loader
// runs. They keep the documents' contract - well-formed input and buffers large enough - but
// stay bounded outside it, as described at each. Each runs on the calling thread alone.

#include <cstdint>

#include "codec/reader/qav_record.h"

// 0 when the header was accepted (also for an unknown storage method, whose picture stays
// empty), -1 when the file is refused or cannot be read.
int ReadQAVFile(TQAV* image, const char* fileName);

// They expect well-formed streams and a destination large enough for the expansion. On a
// malformed stream they still read nothing past storedLength (RleExpandToSize: past its
// outputSize-th output byte's run) and write nothing past the expansion of the well-formed
// prefix. An expansion that an int cannot count gives -1, and nothing past INT_MAX bytes is
// written.
int RleExpand(const uint8_t* source, uint8_t* destination, int storedLength);
int RleExpandedSize(const uint8_t* source, int storedLength);
void RleExpandToSize(const uint8_t* source, uint8_t* destination, int outputSize);

// Decodes symbolCount bytes of a well-formed stream (no lengths are known) with a decoder of
// its own.
void HuffmanDecode(const uint8_t* bitStream, uint8_t* output, int symbolCount,
                   const uint8_t* tableBlock);

// The direct decoder; the arrays must hold the image's number of blocks. 0 after writing the
// output, -1 when an input is outside the limits or memory cannot be had (the output is then
// untouched).
int ReiterateFractal(int blockSizeCode, const uint16_t* domainIndices, const int16_t* offsets,
                     const uint8_t* transforms, int16_t width, int16_t height, uint32_t* output,
                     int iterations);
