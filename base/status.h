#pragma once
// The one outcome every step below the windows returns (never throws): a code that says what
// kind of fault stopped the step, and the facts of this file (sizes, offsets, the part that is
// damaged). The words a person reads for each code stand beside it (QavSentence), filled in with
// the facts; the edges that show messages put them into their error boxes and lines.

#include <initializer_list>
#include <iosfwd>
#include <string>
#include <vector>

enum class QavCode {
  Ok,
  // Reaching and writing files.
  CannotOpen,      // fact: the system's reason
  NotRegularFile,  // fact: what the name is instead ("folder", "named pipe", ...)
  FileTooLarge,    // fact: the file's size in bytes
  ReadFailed,      // fact: the system's reason
  CannotWrite,     // fact: the system's reason
  // QAV headers.
  NotQav,              // the magic is not "QAV"
  Truncated,           // fact: where the data ends ("4 bytes, inside the 10-byte header")
  NewerVersion,        // fact: the stored version ("0x32")
  UnknownMethod,       // fact: the stored storage method
  NoPixels,            // fact: the size ("0 x 5")
  OverMemoryLimit,     // fact: what would have to be held, against the limit
  InconsistentHeader,  // fact: which fields contradict each other
  TooMuchWork,         // fact: the passes and pixels a decode would take
  // QAV coded data.
  RunPastEnd,           // fact: the stream; a run-length run reaches past the stored bytes
  ExpansionTooLong,     // fact: the stream; its expansion does not fit where it must go
  ExpansionShort,       // fact: what the coded data gives against what the picture needs
  BadCountTable,        // fact: the stream; its Huffman count table does not expand to 512 bytes
  EmptyCountTable,      // fact: the stream; its Huffman count table holds no symbol
  BitStreamShort,       // fact: the stream; its bit stream ends inside a code
  BadTransform,         // fact: the block and its transform code
  BadDomainIndex,       // a domain index names no domain block
  BadFractalSize,       // fact: the size; it cannot be padded to whole blocks within the format
  ShortArrays,          // the parameter arrays hold fewer blocks than the image
  BadIterations,        // fact: the pass count asked for
  NoFractalParameters,  // the record holds no fractal picture to decode again
  OutOfMemory,
  // The bitmap surface.
  InvalidPixelFormat,  // fact: the ordinal asked for
  NegativeSize,        // fact: the size ("-1 x 5")
  SizeOverLimit,       // fact: the size
  // Windows bitmap files: the reason after the file's name, as a clause.
  BmpHeadersShort,
  BmpNoMark,
  BmpUnknownHeader,  // fact: the information header's size
  BmpEndsInside,     // fact: the part ("the colour masks")
  BmpPlanes,         // fact: the plane count
  BmpNoPixels,       // fact: the size
  BmpEmbedded,       // fact: "JPEG" or "PNG"
  BmpBadDepth,       // fact: the bits per pixel
  BmpRunsDepth,      // facts: the compression, the bits per pixel
  BmpRunsTopDown,
  BmpMasksDepth,          // fact: the bits per pixel
  BmpUnknownCompression,  // fact: the compression
  BmpPixelOffset,         // facts: the offset, the first and last place it may have
  BmpTableOverrun,        // fact: the entries the table claims
  BmpNoColourTable,
  BmpRowsShort,       // facts: the whole rows present, the rows of the picture
  BmpRunsCannotFill,  // facts: the bytes of run data, the bytes of rows
  BmpRunAboveTop,     // fact: the run's pixels
  BmpRunPastRow,      // facts: the run's pixels, column, row, width
  BmpMoveOutside,     // facts: the move's two steps, column, row
  BmpRunsEndInside,   // fact: the part ("a move", "a run of 3 literal pixels")
  BmpRunsNoEndMark,
  // GIF files.
  GifEmpty,
  GifNotGif,
  GifCutShort,  // fact: where ("inside the descriptor of image 2")
  GifNothingToShow,
  GifScreenTooLarge,  // facts: width, height, the pixel bound
  GifImageTooLarge,   // facts: image number, width, height, the pixel bound
  GifNoColourTable,   // fact: image number
  GifBadCodeSize,     // facts: image number, its code size, the smallest and largest valid
  GifBadCode,         // fact: image number
  GifNoPixelRow,      // fact: image number
  // PNG output.
  PngEmptyPicture,
  PngEncoderMemory,
  PngEncoderFailed,  // fact: the encoder's reason; keep it last, or move kLastQavCode
};
inline constexpr QavCode kLastQavCode = QavCode::PngEncoderFailed;

class [[nodiscard]] QavStatus {
 public:
  explicit QavStatus(QavCode code) : code_(code) {}
  QavStatus(QavCode code, std::string fact) : code_(code), facts_{std::move(fact)} {}
  QavStatus(QavCode code, std::initializer_list<std::string> facts) : code_(code), facts_(facts) {}
  static QavStatus Ok() { return QavStatus(QavCode::Ok); }

  bool IsOk() const { return code_ == QavCode::Ok; }
  QavCode Code() const { return code_; }
  const std::vector<std::string>& Facts() const { return facts_; }
  // The facts in one line, ", " between them: for logs and test output.
  std::string Detail() const;

 private:
  QavCode code_;
  std::vector<std::string> facts_;
};

// A status is compared with the code it carries: `status == QavCode::Ok`.
inline bool operator==(const QavStatus& status, QavCode code) {
  return status.Code() == code;
}

// The code's name as written in the source ("Truncated"), for test output and logs.
const char* QavCodeName(QavCode code);

// The words a person reads, with the facts in their places: a whole sentence ending in a full
// stop ("The file is not a QAV file: it does not start with "QAV"."), except for the Windows
// bitmap reasons, which are clauses that follow the file's name ("the plane count is 3, not
// 1"). Empty for Ok.
std::string QavSentence(const QavStatus& status);

// "Truncated (4 bytes, inside the 10-byte header)": how test output shows a status.
void PrintTo(const QavStatus& status, std::ostream* out);

// Shorthand for a step that returns as soon as a check fails.
#define QAV_RETURN_IF_FAILED(expression) \
  do {                                   \
    QavStatus status_ = (expression);    \
    if (!status_.IsOk())                 \
      return status_;                    \
  } while (false)
