#pragma once
// QAVloader: the thread that unpacks the three parameter streams of a fractal QAV file into
// the record's arrays, decodes the image and writes it into the record's bitmap. The reader
// hands it a record whose header has passed CheckFractalHeader, whose stored streams are in
// storedData and whose bitmap is configured as 24-bit; it starts the thread and waits for it,
// or, when its caller wants no thread, runs the same body on its own thread.

#include <cstdint>

#include "base/status.h"
#include "codec/reader/qav_record.h"
#include "codec/reader/tthread.h"

class TWorkerPool;

class QAVloader : public TThread {
 public:
  // At time-critical priority unless told otherwise (the platform grants what it allows). The
  // decode's loops run on `workers`, which the starter made and keeps, or on the loader's own
  // thread alone when there are none.
  explicit QAVloader(bool createSuspended,
                     TThreadPriority priority = TThreadPriority::tpTimeCritical,
                     TWorkerPool* workers = nullptr);

  void SetImage(TQAV* image) { this->image = image; }

  // Runs the thread's body on the calling thread, at its priority, instead of on a thread of
  // its own: for a caller that may start no thread.
  void ExecuteOnCallingThread() { Execute(); }

  // After WaitFor (or ExecuteOnCallingThread): Ok when the bitmap holds the decoded image;
  // otherwise why not, and the record's arrays and bitmap are as the failed step left them (the
  // reader clears them).
  const QavStatus& Outcome() const { return outcome_; }

  // The load decoder with the format's eight inputs, on this loader's workers: the table-driven
  // decoder, which the body runs. The arrays must hold the image's number of range blocks.
  QavStatus DecodeFractal(int blockSizeCode, const uint16_t* domainIndices, const int16_t* offsets,
                          const uint8_t* transforms, int16_t width, int16_t height,
                          uint32_t* output, int iterations) const;

 protected:
  void Execute() override;

 private:
  QavStatus UnpackAndDecode();

  TQAV* image = nullptr;            // not owned
  TWorkerPool* workers_ = nullptr;  // not owned
  QavStatus outcome_ = QavStatus::Ok();
};
