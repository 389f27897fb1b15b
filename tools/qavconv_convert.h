#pragma once
// One conversion of qavconv: open a file as File > Open does, optionally decode a fractal
// image again as Effects > Reiterate does, and write the picture to its output name, either as
// File > Save writes it (a Windows bitmap) or as a PNG, without ever leaving a partial file
// under that name.

#include <memory>
#include <string>

#include "app/viewer/graphic_errors.h"
#include "app/viewer/reiterate.h"
#include "app/viewer/save_command.h"
#include "tools/interrupt_cleanup.h"

// PNG for a name ending in ".png" in any case, a Windows bitmap for every other name.
TSaveFormat OutputFormatForName(const std::string& outputPath);

struct ConversionOptions {
  bool reiterate = false;
  int iterations = kOfferedIterations;
  std::string converterPath;  // the GIF converter
  unsigned decodeThreads = 1;  // the threads a QAV file's decode may use
};

// The folder in which one worker's GIF conversions make their private folders: made on first
// use under the system's temporary folder and removed, with what is in it, with the object or
// when the run is interrupted.
class THandOverFolder {
 public:
  THandOverFolder() = default;
  ~THandOverFolder();
  THandOverFolder(const THandOverFolder&) = delete;
  THandOverFolder& operator=(const THandOverFolder&) = delete;
  // EFCreateError when the folder cannot be made.
  const std::string& Path();

 private:
  std::string path_;
  std::unique_ptr<TRemovedOnInterrupt> removedOnInterrupt_;
};

// Converts one file; raises the viewer's errors (Exception) when it cannot.
void ConvertFile(const std::string& input, const std::string& output, TSaveFormat format,
                 const ConversionOptions& options, THandOverFolder& handOver);

// The whole error on one line, naming the input file even where the message does not.
std::string OneLineMessage(const std::string& input, const std::string& message,
                           const std::string& detail);
