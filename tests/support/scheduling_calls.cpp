#include "tests/support/scheduling_calls.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "tests/support/scratch_files.h"

TracedRun RunTracingSchedulingCalls(const std::vector<std::string>& argv) {
  TemporaryFolder scratch;
  const std::string trace = scratch.File("trace.txt");
  // LeakSanitizer cannot work under ptrace: in a sanitizer build the traced program checks no
  // leaks (its other tests do).
  const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
  const std::string noLeakCheck =
      "ASAN_OPTIONS=" + std::string(sanitizerOptions != nullptr ? sanitizerOptions : "") +
      ":detect_leaks=0";
  std::vector<std::string> traced = {QAV_STRACE, "-f", "-qq", "-E", noLeakCheck};
  traced.insert(traced.end(),
                {"-e", "trace=sched_setscheduler,sched_setattr,setpriority", "-o", trace});
  traced.insert(traced.end(), argv.begin(), argv.end());
  TracedRun run;
  run.process = RunProcess(traced);
  const std::vector<uint8_t> bytes = ReadWholeFile(trace);
  std::istringstream lines(std::string(bytes.begin(), bytes.end()));
  for (std::string line; std::getline(lines, line);) {
    if (line.find('(') != std::string::npos)
      run.schedulingCalls.push_back(line);
  }
  return run;
}

namespace {

constexpr uint32_t kArchitecture =
#if defined(__x86_64__)
    AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    AUDIT_ARCH_AARCH64;
#else
#error "no seccomp architecture for this target"
#endif

constexpr uint32_t kNumberAt = offsetof(struct seccomp_data, nr);
constexpr uint32_t kArchitectureAt = offsetof(struct seccomp_data, arch);
// The low 32 bits of an argument, on a little-endian target.
constexpr uint32_t ArgumentAt(int index) {
  return static_cast<uint32_t>(offsetof(struct seccomp_data, args) + 8 * index);
}

sock_filter Load(uint32_t offset) {
  return BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset);
}
// Skips the next `skip` instructions unless the accumulator equals value.
sock_filter SkipUnlessEqual(uint32_t value, uint8_t skip) {
  return BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, 0, skip);
}
sock_filter Return(uint32_t action) {
  return BPF_STMT(BPF_RET | BPF_K, action);
}

constexpr uint32_t kKill = SECCOMP_RET_KILL_PROCESS;
constexpr uint32_t kAllow = SECCOMP_RET_ALLOW;

// Each check starts from the system call number in the accumulator and leaves it there when it
// lets the call through.
void AddChecks(unsigned forbidden, std::vector<sock_filter>& program) {
  if (forbidden & kSchedulingCall) {
    for (long call : {SYS_sched_setscheduler, SYS_sched_setattr, SYS_setpriority}) {
      program.push_back(SkipUnlessEqual(static_cast<uint32_t>(call), 1));
      program.push_back(Return(kKill));
    }
  }
  if (forbidden & kRealTimeRequest) {
    program.push_back(SkipUnlessEqual(SYS_sched_setscheduler, 5));
    program.push_back(Load(ArgumentAt(1)));  // the policy
    program.push_back(SkipUnlessEqual(SCHED_RR, 1));
    program.push_back(Return(kKill));
    program.push_back(SkipUnlessEqual(SCHED_FIFO, 1));
    program.push_back(Return(kKill));
    program.push_back(Load(kNumberAt));
  }
  if (forbidden & kStartingAThread) {
    program.push_back(SkipUnlessEqual(SYS_clone3, 1));
    program.push_back(Return(SECCOMP_RET_ERRNO | ENOSYS));
    program.push_back(SkipUnlessEqual(SYS_clone, 4));
    program.push_back(Load(ArgumentAt(0)));  // the flags
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, CLONE_THREAD, 0, 1));
    program.push_back(Return(kKill));
    program.push_back(Load(kNumberAt));
  }
}

bool InstallFilter(unsigned forbidden) {
  // Calls of another architecture's numbering are let through untouched.
  std::vector<sock_filter> program = {
      Load(kArchitectureAt),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 1, 0),
      Return(kAllow),
      Load(kNumberAt),
  };
  AddChecks(forbidden, program);
  program.push_back(Return(kAllow));
  sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &filter) == 0;
}

}  // namespace

void RunForbidding(unsigned forbiddenCalls, const std::function<bool()>& body) {
  // A forbidden call is the expected outcome of some tests: it leaves no core file behind.
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  if (!InstallFilter(forbiddenCalls))
    std::_Exit(2);
  std::_Exit(body() ? 0 : 1);
}
