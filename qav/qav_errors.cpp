/*
 * Translates the codec's internal statuses into the numbers of the C interface. PublicCode folds
 * each QavCode onto one public qav_code, often several onto the same one. ReportStatus uses it to
 * fill a caller's qav_error with that number and the status's own sentence, and returns the number
 * for the public function to return. PublicCodeSentence gives the generic sentence of a bare
 * public code, without the facts of a file.
 */
#include "qav/qav_errors.h"

#include <algorithm>
#include <cstring>
#include <string>

// A switch without a default that names every QavCode once; the mapping is many to one:
// NegativeSize, SizeOverLimit and OverMemoryLimit all come out as QAV_E_TOO_LARGE (7), and Ok as
// QAV_OK (0).
int PublicCode(QavCode code) {
  switch (code) {
    case QavCode::Ok:
      return QAV_OK;
    case QavCode::NotQav:
      return QAV_E_NOT_QAV;
    case QavCode::Truncated:
      return QAV_E_TRUNCATED;
    case QavCode::NewerVersion:
      return QAV_E_NEWER_VERSION;
    case QavCode::UnknownMethod:
      return QAV_E_UNKNOWN_METHOD;
    case QavCode::NoPixels:
      return QAV_E_NO_PIXELS;
    case QavCode::OverMemoryLimit:
    case QavCode::NegativeSize:
    case QavCode::SizeOverLimit:
      return QAV_E_TOO_LARGE;
    case QavCode::InconsistentHeader:
    case QavCode::BadFractalSize:
    case QavCode::InvalidPixelFormat:
      return QAV_E_BAD_HEADER;
    case QavCode::TooMuchWork:
      return QAV_E_TOO_MUCH_WORK;
    case QavCode::RunPastEnd:
    case QavCode::ExpansionTooLong:
    case QavCode::ExpansionShort:
    case QavCode::BadCountTable:
    case QavCode::EmptyCountTable:
    case QavCode::BitStreamShort:
    case QavCode::BadTransform:
    case QavCode::BadDomainIndex:
    case QavCode::ShortArrays:
      return QAV_E_DAMAGED;
    case QavCode::OutOfMemory:
      return QAV_E_OUT_OF_MEMORY;
    // BadIterations is reported as a caller's fault, like a null pointer, not as damage in the
    // file.
    case QavCode::InvalidArgument:
    case QavCode::BadIterations:
      return QAV_E_INVALID_ARGUMENT;
    case QavCode::Cancelled:
      return QAV_E_CANCELLED;
    case QavCode::NotPalettePicture:
      return QAV_E_NOT_PALETTE_PICTURE;
    // Faults of reaching files, of other formats and of records: a decode from bytes in memory
    // meets none of them, but a code is never without its public one.
    case QavCode::CannotOpen:
    case QavCode::NotRegularFile:
    case QavCode::FileTooLarge:
    case QavCode::ReadFailed:
    case QavCode::CannotWrite:
    case QavCode::NoFractalParameters:
    case QavCode::BmpHeadersShort:
    case QavCode::BmpNoMark:
    case QavCode::BmpUnknownHeader:
    case QavCode::BmpEndsInside:
    case QavCode::BmpPlanes:
    case QavCode::BmpNoPixels:
    case QavCode::BmpEmbedded:
    case QavCode::BmpBadDepth:
    case QavCode::BmpRunsDepth:
    case QavCode::BmpRunsTopDown:
    case QavCode::BmpMasksDepth:
    case QavCode::BmpUnknownCompression:
    case QavCode::BmpPixelOffset:
    case QavCode::BmpTableOverrun:
    case QavCode::BmpNoColourTable:
    case QavCode::BmpRowsShort:
    case QavCode::BmpRunsCannotFill:
    case QavCode::BmpRunAboveTop:
    case QavCode::BmpRunPastRow:
    case QavCode::BmpMoveOutside:
    case QavCode::BmpRunsEndInside:
    case QavCode::BmpRunsNoEndMark:
    case QavCode::GifEmpty:
    case QavCode::GifNotGif:
    case QavCode::GifCutShort:
    case QavCode::GifNothingToShow:
    case QavCode::GifScreenTooLarge:
    case QavCode::GifImageTooLarge:
    case QavCode::GifNoColourTable:
    case QavCode::GifBadCodeSize:
    case QavCode::GifBadCode:
    case QavCode::GifNoPixelRow:
    case QavCode::PngEmptyPicture:
    case QavCode::PngEncoderMemory:
    case QavCode::PngEncoderFailed:
      return QAV_E_DAMAGED;
  }
  return QAV_E_DAMAGED;  // not reached: every code has its case above
}

// The public code is returned whether or not an error is given; with a null error the sentence is
// never built.
int ReportStatus(const QavStatus& status, qav_error* error) {
  const int code = PublicCode(status.Code());
  if (error != nullptr) {
    error->code = code;
    const std::string sentence = QavSentence(status);
    // The message holds 256 bytes, so at most 255 characters of the sentence are kept and the
    // terminator goes after them: a 300-character sentence arrives as its first 255.
    const size_t kept = std::min(sentence.size(), sizeof error->message - 1);
    std::memcpy(error->message, sentence.data(), kept);
    error->message[kept] = '\0';
  }
  return code;
}

// Backs qav_strerror: the words depend on the code alone, so they are string literals that live
// for the whole program.
const char* PublicCodeSentence(int code) {
  // Only the enumeration's own values may be converted to it.
  if (code < QAV_OK || code > QAV_E_NOT_PALETTE_PICTURE)
    return "The code is not one of the library's codes.";
  switch (static_cast<qav_code>(code)) {
    case QAV_OK:
      return "The call succeeded.";
    case QAV_E_INVALID_ARGUMENT:
      return "The call is not valid: a pointer is null or an option is out of its range.";
    case QAV_E_NOT_QAV:
      return "The file is not a QAV file: it does not start with \"QAV\".";
    // The file's facts, such as where it ends, appear only in the sentence that ReportStatus
    // copies, not here.
    case QAV_E_TRUNCATED:
      return "The file is cut short.";
    case QAV_E_NEWER_VERSION:
      return "The file was written by a newer version; this library reads versions up to 0x31.";
    case QAV_E_UNKNOWN_METHOD:
      return "The file uses a storage method this library does not know.";
    case QAV_E_NO_PIXELS:
      return "The picture has no pixels.";
    case QAV_E_TOO_LARGE:
      return "The picture is too large: it has more pixels than the limit allows.";
    case QAV_E_BAD_HEADER:
      return "The file's header contradicts itself.";
    case QAV_E_TOO_MUCH_WORK:
      return "The picture would take too long to decode.";
    case QAV_E_DAMAGED:
      return "The file is damaged.";
    case QAV_E_OUT_OF_MEMORY:
      return "There is not enough memory to decode the picture.";
    case QAV_E_CANCELLED:
      return "The decode was cancelled before it ended.";
    case QAV_E_NOT_PALETTE_PICTURE:
      return "The picture is a true-colour picture, so it has no palette.";
  }
  return "";  // not reached: every code has its case above
}
