#pragma once
// The workers a decode's loops share, owned by whoever decodes. The decoders split each step of
// a pass over [0, count) into contiguous chunks; starting threads for every step would cost
// more than a small image's whole pass, so a pool keeps its workers asleep between loops. No
// pool is hidden in the library: a decode given none runs every loop on its own thread and
// starts nothing, which is what a guest inside another program wants.

#include <cstddef>
#include <memory>
#include <type_traits>

// The cores this process may run on (its affinity mask where the platform has one), at least 1.
// A platform without threads has one.
unsigned UsableCoreCount();

class TWorkerPool {
 public:
  // Starts threads - 1 workers now, on the constructing thread, so that they run at its
  // priority and never at that of a thread that later runs a loop (the viewer's time-critical
  // loader thread, say). 0 and 1 start none; at most 64 threads take part. Where threads cannot
  // be had, the loops run with the workers that started, or on their caller alone.
  explicit TWorkerPool(unsigned threads);
  ~TWorkerPool();  // ends the workers; no loop may be running
  TWorkerPool(const TWorkerPool&) = delete;
  TWorkerPool& operator=(const TWorkerPool&) = delete;

  // The threads a loop may use, its caller included.
  unsigned ThreadCount() const;

  // Runs body(context, begin, end) over disjoint chunks covering [0, count), each at least
  // minChunk indices long (except the last), on the calling thread and the workers, and
  // returns when every chunk has run. The loop runs inline on the calling thread when it is
  // shorter than two chunks, when the pool has no worker, or when the pool is already running
  // another caller's loop (so nested or concurrent loops never wait on each other).
  void Run(size_t count, size_t minChunk, void (*body)(void* context, size_t begin, size_t end),
           void* context);

 private:
  class Workers;
  std::unique_ptr<Workers> workers_;  // null when there is no worker
};

// The workers one decode runs on: the caller's pool when it gave one; otherwise, for more than
// one thread, a pool made here on the constructing thread and ended with this object; else none.
class TDecodeWorkers {
 public:
  TDecodeWorkers(TWorkerPool* callersPool, unsigned threads);
  TDecodeWorkers(const TDecodeWorkers&) = delete;
  TDecodeWorkers& operator=(const TDecodeWorkers&) = delete;
  TWorkerPool* Pool() const { return pool_; }

 private:
  std::unique_ptr<TWorkerPool> own_;
  TWorkerPool* pool_ = nullptr;
};

// body(begin, end) over [0, count) on the workers, or on the calling thread alone when there
// are none.
template <typename Body>
void ParallelFor(TWorkerPool* workers, size_t count, size_t minChunk, Body&& body) {
  if (count == 0)
    return;
  if (workers == nullptr) {
    body(size_t{0}, count);
    return;
  }
  using BodyType = std::remove_reference_t<Body>;
  workers->Run(
      count, minChunk,
      [](void* context, size_t begin, size_t end) {
        (*static_cast<BodyType*>(context))(begin, end);
      },
      const_cast<std::remove_const_t<BodyType>*>(&body));
}
