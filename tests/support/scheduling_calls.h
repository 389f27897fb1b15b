#pragma once
// Two ways to see whether code starts threads or asks the scheduler for anything: a program run
// under strace, and the test process itself under a seccomp filter that ends it at the first
// forbidden call (for gtest's death tests, which run the code in a child process).

#include <functional>
#include <string>
#include <vector>

#include "tests/support/run_process.h"

// What a program run under `strace -f` did: its own outcome, and every sched_setscheduler,
// sched_setattr and setpriority call that it or any thread or child of it made, one line each
// as strace writes them.
struct TracedRun {
  ProcessResult process;
  std::vector<std::string> schedulingCalls;
};
TracedRun RunTracingSchedulingCalls(const std::vector<std::string>& argv);

// The calls a filter forbids; they may be combined.
enum ForbiddenCall : unsigned {
  kStartingAThread = 1,  // a clone that makes a thread (clone3 answers ENOSYS instead, so
                         // that the C library falls back to clone, which the filter can read)
  kSchedulingCall = 2,   // sched_setscheduler, sched_setattr or setpriority, whatever asked
  kRealTimeRequest = 4,  // sched_setscheduler for SCHED_RR or SCHED_FIFO
};

// For EXPECT_EXIT: forbids the calls for the rest of this process, runs `body` and exits with
// 0 when it returned true, 1 when it returned false, 2 when the filter could not be set. A
// forbidden call ends the process at once, killed by SIGSYS.
[[noreturn]] void RunForbidding(unsigned forbiddenCalls, const std::function<bool()>& body);
