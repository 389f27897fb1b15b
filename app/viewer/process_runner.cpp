/*
 * Runs a program through posix_spawn and collects its stderr through a pipe. Small owners for the
 * pipe ends, spawn attributes and file actions release each of them on every return path. The
 * order is fixed: make the pipe, arrange for the child to put the write end on its stderr and
 * optionally change folder, spawn, close the parent's write end, read to end of file, then
 * waitpid. Reading before waiting keeps a child that writes much from blocking on a full pipe.
 */
#include "app/viewer/process_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace {

class PipeEnds {
 public:
  // O_CLOEXEC keeps both ends out of the child except where dup2 puts the write end on its stderr;
  // on failure both are set to -1, so Valid() is false and the destructor closes nothing.
  PipeEnds() {
    if (pipe2(fds_, O_CLOEXEC) != 0) {
      fds_[0] = fds_[1] = -1;
    }
  }
  ~PipeEnds() {
    CloseReadEnd();
    CloseWriteEnd();
  }
  PipeEnds(const PipeEnds&) = delete;
  PipeEnds& operator=(const PipeEnds&) = delete;

  bool Valid() const { return fds_[0] >= 0; }
  int ReadEnd() const { return fds_[0]; }
  int WriteEnd() const { return fds_[1]; }
  void CloseReadEnd() { CloseEnd(0); }
  void CloseWriteEnd() { CloseEnd(1); }

 private:
  // Resetting to -1 makes a second close, as from CloseWriteEnd and then the destructor, do
  // nothing.
  void CloseEnd(int which) {
    if (fds_[which] >= 0) {
      close(fds_[which]);
      fds_[which] = -1;
    }
  }
  int fds_[2];
};

// The child starts with no signal blocked, whatever the calling thread blocks (a front end
// may take its interrupts on a thread of its own), so Ctrl+C still ends it.
class SpawnAttributes {
 public:
  SpawnAttributes() {
    posix_spawnattr_init(&attributes_);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes_, &none);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  const posix_spawnattr_t* Get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

class SpawnFileActions {
 public:
  SpawnFileActions() { posix_spawn_file_actions_init(&actions_); }
  ~SpawnFileActions() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnFileActions(const SpawnFileActions&) = delete;
  SpawnFileActions& operator=(const SpawnFileActions&) = delete;
  posix_spawn_file_actions_t* Get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

// Reads until the child closes its end (it ends, or closes stderr).
std::string ReadUntilEnd(int fd) {
  std::string text;
  char chunk[4096];
  for (;;) {
    // A count of 0 means every writer has closed its end; EINTR is retried, and any other error
    // ends the read with what came so far.
    const ssize_t count = read(fd, chunk, sizeof chunk);
    if (count > 0) {
      text.append(chunk, static_cast<size_t>(count));
    } else if (count == 0 || errno != EINTR) {
      return text;
    }
  }
}

void WaitForEnd(pid_t child, ProcessOutcome& outcome) {
  int status = 0;
  // waitpid is retried on EINTR; another failure leaves exitedNormally false and terminatingSignal
  // 0.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      outcome.exitedNormally = false;
      return;
    }
  }
  if (WIFEXITED(status)) {
    outcome.exitedNormally = true;
    outcome.exitStatus = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    outcome.terminatingSignal = WTERMSIG(status);
  }
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  // "/a/b/c" gives "c"; a path with no slash is returned whole.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

ProcessOutcome RunProgramAndWait(const std::string& programPath,
                                 const std::string& workingDirectory,
                                 const std::vector<std::string>& arguments) {
  ProcessOutcome outcome;
  PipeEnds errorPipe;
  if (!errorPipe.Valid()) {
    outcome.startError = std::string("cannot make a pipe: ") + std::strerror(errno);
    return outcome;
  }
  SpawnFileActions actions;
  // In the child, stderr becomes the pipe's write end.
  posix_spawn_file_actions_adddup2(actions.Get(), errorPipe.WriteEnd(), STDERR_FILENO);
  // The child changes folder, not us: other threads may be running converters elsewhere.
  if (!workingDirectory.empty())
    posix_spawn_file_actions_addchdir_np(actions.Get(), workingDirectory.c_str());

  // argv points into words, so words must stay alive until posix_spawn has returned.
  std::vector<std::string> words = {BaseName(programPath)};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);
  SpawnAttributes attributes;
  pid_t child = 0;
  // posix_spawn returns its error number instead of setting errno.
  const int spawnError = posix_spawn(&child, programPath.c_str(), actions.Get(), attributes.Get(),
                                     argv.data(), environ);
  if (spawnError != 0) {
    outcome.startError = std::strerror(spawnError);
    return outcome;
  }
  outcome.started = true;
  // The parent's copy of the write end must close first, or read would never see end of file while
  // the parent itself still holds a writer.
  errorPipe.CloseWriteEnd();
  outcome.standardError = ReadUntilEnd(errorPipe.ReadEnd());
  WaitForEnd(child, outcome);
  return outcome;
}
