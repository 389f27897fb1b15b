#include "codec/reader/tthread.h"

#include "codec/fractal/platform_threads.h"

#if QAV_HAVE_THREADS
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#if QAV_HAVE_THREADS
namespace {

// The seven steps as nice values of the normal scheduler.
int NiceValueOf(TThreadPriority priority) {
  static constexpr int kNice[] = {19, 10, 5, 0, -5, -10, -15};
  return kNice[static_cast<int>(priority)];
}

// Runs on the thread itself: the top step asks for the round-robin real-time class first,
// every step other than normal then falls back to a nice value. Failures (no privilege)
// leave the thread at the priority it got.
void ApplyToCallingThread(TThreadPriority priority) {
  if (priority == TThreadPriority::tpNormal)
    return;
  if (priority == TThreadPriority::tpTimeCritical) {
    sched_param parameters{};
    parameters.sched_priority = sched_get_priority_max(SCHED_RR);
    if (pthread_setschedparam(pthread_self(), SCHED_RR, &parameters) == 0)
      return;
  }
  const auto threadId = static_cast<id_t>(syscall(SYS_gettid));
  (void)setpriority(PRIO_PROCESS, threadId, NiceValueOf(priority));
}

}  // namespace
#endif

TThread::TThread(bool createSuspended) : startPending_(!createSuspended) {}

TThread::~TThread() {
  if (thread_.joinable())
    thread_.join();
}

void TThread::Run() {
#if QAV_HAVE_THREADS
  ApplyToCallingThread(priority_);
#endif
  Execute();
}

void TThread::Start() {
  if (started_)
    return;
  started_ = true;
  startPending_ = false;
#if QAV_HAVE_THREADS
  thread_ = std::thread(&TThread::Run, this);
#else
  // A WebAssembly build without threads (a static web host cannot send the headers that
  // shared memory needs) runs the body here; the caller's WaitFor then finds it done.
  Run();
#endif
}

void TThread::WaitFor() {
  if (startPending_)
    Start();
  if (thread_.joinable())
    thread_.join();
}
