#pragma once
// What a caller asks of one QAV decode, in the manner of libavif's maxThreads and libjxl's
// caller-supplied runner: the threads its loops may use, whether a fractal picture is decoded on
// a loader thread of its own and at which priority, and the largest picture it takes. Nothing of
// this is kept between decodes: the library holds no pool and no setting of its own.
//
// The defaults suit a guest inside another program (an image plugin, a thumbnailer, a program
// linking the library): everything on the calling thread, no thread started, no scheduling or
// priority call, the library's own size limit. The viewer asks for more.

#include <cstdint>

#include "base/limits.h"
#include "codec/reader/thread_priority.h"

class TWorkerPool;

struct QavDecodeOptions {
  // The threads a fractal decode's loops may use, the decoding thread included: 0 or 1, that
  // thread alone; more, at most that many, on workers made for this decode on the calling
  // thread and ended before it returns. Not read when `workers` is given.
  unsigned threads = 1;
  // Workers the caller made and keeps for many decodes; the loops run on them.
  TWorkerPool* workers = nullptr;
  // Decode a fractal picture on a QAVloader thread of its own while the caller waits, at
  // loaderPriority (tpNormal asks the scheduler for nothing). Without it the picture is decoded
  // on the calling thread.
  bool loaderThread = false;
  TThreadPriority loaderPriority = TThreadPriority::tpNormal;
  // The most pixels a picture may have, padding included for fractal pictures; 0, or anything
  // above the library's own limit, means that limit. Lower it for untrusted files.
  uint64_t maxPixels = 0;
};

// The pixel limit the options set.
inline uint64_t PixelLimit(const QavDecodeOptions& options) {
  return options.maxPixels == 0 || options.maxPixels > kMaxImagePixels ? kMaxImagePixels
                                                                       : options.maxPixels;
}
