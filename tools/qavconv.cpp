// qavconv [--iterations N] INPUT OUTPUT
// qavconv [options] -o DIR FILE...
//
// Opens pictures exactly as the viewer's File > Open does (the same name tests and loaders),
// optionally decodes fractal images again as Effects > Reiterate does, and writes each as a
// PNG or exactly as File > Save does. Errors are the viewer's own messages, on stderr.

#include <cstdio>
#include <new>
#include <string>

#include "app/viewer/gif_bridge.h"
#include "app/viewer/user_message.h"
#include "codec/fractal/parallel_for.h"
#include "tools/interrupt_cleanup.h"
#include "tools/qavconv_batch.h"
#include "tools/qavconv_command_line.h"
#include "tools/qavconv_convert.h"

namespace {

// The first form: one file, its errors in full as the viewer words them.
int ConvertOne(const QavconvCommand& command) {
  try {
    THandOverFolder handOver;
    ConvertFile(command.inputs[0], command.outputs[0], OutputFormatForName(command.outputs[0]),
                command.conversion, handOver);
    return 0;
  } catch (const Exception& error) {
    std::fprintf(stderr, "%s\n", FullMessage(error).c_str());
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s\n", FullMessage(OutOfMemoryRefusal()).c_str());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
  }
  return 1;
}

// The threads one decode takes. Several files at once make files the unit of parallel work:
// each decode stays on its job's thread, so N jobs use N cores. One file at a time may use
// every core the jobs may, for its decode.
unsigned DecodeThreads(const QavconvCommand& command, unsigned jobs) {
  if (!command.batch)
    return UsableCoreCount();
  return command.inputs.size() > 1 ? 1 : jobs;
}

}  // namespace

int main(int argc, char** argv) {
  QavconvCommand command;
  const ParseResult parsed = ParseQavconvCommandLine(argc, argv, &command);
  switch (parsed.outcome) {
    case ParseOutcome::Help:
      std::fputs(kQavconvUsage, stdout);
      return 0;
    case ParseOutcome::Wrong:
      std::fprintf(stderr, "qavconv: %s\n\n%s", parsed.problem.c_str(), kQavconvUsage);
      return 2;
    case ParseOutcome::Run:
      break;
  }
  command.conversion.converterPath = ConverterForThisProgram();
  RemoveTemporariesOnInterrupt();
  // The default number of jobs: the cores this process may run on, which a cluster scheduler or
  // taskset may have made fewer than the machine's.
  const unsigned jobs = command.jobs != 0 ? command.jobs : UsableCoreCount();
  // Like any program linking the library, qavconv decodes on the calling thread with workers
  // the library makes for that one decode, and asks the scheduler for nothing.
  command.conversion.decodeThreads = DecodeThreads(command, jobs);
  if (!command.batch)
    return ConvertOne(command);
  return RunBatch(command, jobs);
}
