#include "codec/fractal/parallel_for.h"

#include <algorithm>

#include "codec/fractal/platform_threads.h"

#if QAV_HAVE_THREADS
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>
#endif

#if QAV_HAVE_THREADS && defined(__linux__)
#include <sched.h>
#endif

unsigned UsableCoreCount() {
#if !QAV_HAVE_THREADS
  return 1;
#else
#if defined(__linux__)
  // A cluster scheduler or taskset may give this process fewer cores than the machine has.
  cpu_set_t affinity;
  CPU_ZERO(&affinity);
  if (sched_getaffinity(0, sizeof affinity, &affinity) == 0 && CPU_COUNT(&affinity) > 0)
    return static_cast<unsigned>(CPU_COUNT(&affinity));
#endif
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;
#endif
}

#if QAV_HAVE_THREADS

namespace {

constexpr unsigned kMostThreads = 64;

// One loop handed to the workers. It lives on the caller's stack; the caller does not return
// before every worker that picked it up has let go of it.
struct ParallelJob {
  void (*body)(void* context, size_t begin, size_t end) = nullptr;
  void* context = nullptr;
  size_t count = 0;
  size_t chunkSize = 0;
  size_t chunkCount = 0;
  std::atomic<size_t> nextChunk{0};
  std::atomic<size_t> chunksLeft{0};
};

void RunChunks(ParallelJob& job) {
  for (;;) {
    const size_t chunk = job.nextChunk.fetch_add(1, std::memory_order_relaxed);
    if (chunk >= job.chunkCount)
      return;
    const size_t begin = chunk * job.chunkSize;
    const size_t end = std::min(job.count, begin + job.chunkSize);
    job.body(job.context, begin, end);
    job.chunksLeft.fetch_sub(1, std::memory_order_acq_rel);
  }
}

}  // namespace

class TWorkerPool::Workers {
 public:
  explicit Workers(unsigned wanted) {
    while (threads_.size() < wanted) {
      try {
        threads_.emplace_back([this] { WorkerLoop(); });
      } catch (const std::system_error&) {
        break;  // run with the workers we could get
      }
    }
  }

  ~Workers() {
    {
      std::lock_guard<std::mutex> lock(stateMutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_)
      thread.join();
  }

  size_t Count() const { return threads_.size(); }

  // False, running nothing, when another caller's loop holds the workers.
  bool TryRun(size_t count, size_t chunkSize, void (*body)(void*, size_t, size_t), void* context) {
    std::unique_lock<std::mutex> callerLock(callerMutex_, std::try_to_lock);
    if (!callerLock.owns_lock())
      return false;
    ParallelJob job;
    job.body = body;
    job.context = context;
    job.count = count;
    // A few chunks a thread even out the load when other processes share the cores.
    const size_t maxChunks = size_t{4} * (threads_.size() + 1);
    job.chunkCount = std::min(maxChunks, (count + chunkSize - 1) / chunkSize);
    job.chunkSize = (count + job.chunkCount - 1) / job.chunkCount;
    job.chunkCount = (count + job.chunkSize - 1) / job.chunkSize;
    job.chunksLeft.store(job.chunkCount, std::memory_order_relaxed);
    {
      std::lock_guard<std::mutex> lock(stateMutex_);
      job_ = &job;
      ++generation_;
    }
    wake_.notify_all();
    RunChunks(job);
    std::unique_lock<std::mutex> lock(stateMutex_);
    done_.wait(lock, [&] {
      return job.chunksLeft.load(std::memory_order_acquire) == 0 && workersInJob_ == 0;
    });
    job_ = nullptr;
    return true;
  }

 private:
  void WorkerLoop() {
    std::unique_lock<std::mutex> lock(stateMutex_);
    size_t seenGeneration = generation_;
    for (;;) {
      wake_.wait(lock, [&] { return stopping_ || generation_ != seenGeneration; });
      if (stopping_)
        return;
      seenGeneration = generation_;
      ParallelJob* job = job_;
      if (job == nullptr)
        continue;  // woke after the caller had finished without us
      ++workersInJob_;
      lock.unlock();
      RunChunks(*job);
      lock.lock();
      --workersInJob_;
      done_.notify_all();
    }
  }

  std::mutex callerMutex_;  // one loop at a time
  std::mutex stateMutex_;   // guards everything below
  std::condition_variable wake_;
  std::condition_variable done_;
  ParallelJob* job_ = nullptr;
  size_t generation_ = 0;
  unsigned workersInJob_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

TWorkerPool::TWorkerPool(unsigned threads) {
  const unsigned wanted = std::min(threads, kMostThreads);
  if (wanted > 1) {
    workers_ = std::make_unique<Workers>(wanted - 1);
    if (workers_->Count() == 0)
      workers_.reset();
  }
}

#else  // no threads: every loop runs on its caller

class TWorkerPool::Workers {
 public:
  size_t Count() const { return 0; }
  bool TryRun(size_t, size_t, void (*)(void*, size_t, size_t), void*) { return false; }
};

TWorkerPool::TWorkerPool(unsigned) {}

#endif

TWorkerPool::~TWorkerPool() = default;

unsigned TWorkerPool::ThreadCount() const {
  return workers_ ? static_cast<unsigned>(workers_->Count()) + 1 : 1;
}

void TWorkerPool::Run(size_t count, size_t minChunk,
                      void (*body)(void* context, size_t begin, size_t end), void* context) {
  if (count == 0)
    return;
  const size_t chunkSize = std::max<size_t>(minChunk, 1);
  if (workers_ && count >= 2 * chunkSize && workers_->TryRun(count, chunkSize, body, context))
    return;
  body(context, 0, count);
}

TDecodeWorkers::TDecodeWorkers(TWorkerPool* callersPool, unsigned threads) : pool_(callersPool) {
  if (pool_ == nullptr && threads > 1) {
    own_ = std::make_unique<TWorkerPool>(threads);
    pool_ = own_.get();
  }
}
