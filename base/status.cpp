/*
 * Turns a status into text in two forms. QavSentence fills the code's pattern from Pattern with
 * the status's facts, one per "{}", left to right, and InSentence lowers the first letter of
 * system messages. PrintTo writes the code's name from QavCodeName, with the facts joined by
 * Detail in parentheses. Pattern and QavCodeName are parallel switches over every code, so a new
 * code needs a case in each. The facts are plain strings held by the status; the pattern alone
 * decides where each one lands and how many are used.
 */
#include "base/status.h"

#include <cctype>
#include <ostream>
#include <string_view>

#include "base/limits.h"

namespace {

// The words for each code; "{}" marks where the facts go, in order. A code without words does
// not compile (-Wswitch under -Werror), so no fault ever reaches a person unexplained.
std::string Pattern(QavCode code) {
  // Whole-file codes read as full sentences, capitalised and ending in a full stop; the Bmp codes,
  // InvalidPixelFormat, NegativeSize and SizeOverLimit are lower-case clauses without a full stop.
  // The number of "{}" in a pattern is the number of facts it shows, so a code's facts must be
  // added in the order of its slots.
  switch (code) {
    // An empty pattern has no slot, so the sentence for Ok is empty even when facts are attached.
    case QavCode::Ok:
      return "";
    case QavCode::CannotOpen:
      // The fact is a system message such as "No such file or directory", which InSentence turns
      // into "The file cannot be opened: no such file or directory."
      return "The file cannot be opened: {}.";
    case QavCode::NotRegularFile:
      // ReadRegularFile supplies the kind from KindOfNonRegular, giving for instance "It is not a
      // regular file but a named pipe."
      return "It is not a regular file but a {}.";
    case QavCode::FileTooLarge:
      // The fact is the stat size in decimal digits, as ReadRegularFile gives it.
      return "The file is too large: it has {} bytes, more than any picture takes.";
    case QavCode::ReadFailed:
      return "The file cannot be read: {}.";
    case QavCode::CannotWrite:
      // The fact comes from strerror through TAtomicFile::Fail and is lowered in the same way as
      // for CannotOpen.
      return "The file cannot be written: {}.";
    case QavCode::NotQav:
      return "The file is not a QAV file: it does not start with \"QAV\".";
    case QavCode::Truncated:
      return "The file is cut short: it ends after {}.";
    case QavCode::NewerVersion:
      // The version limit in this text is fixed and is not taken from a fact.
      return "The file was written by a newer version ({}); this viewer reads versions up to "
             "0x31.";
    case QavCode::UnknownMethod:
      return "The file uses storage method {}, which this viewer does not know.";
    case QavCode::NoPixels:
      return "The picture has no pixels: its size is {}.";
    case QavCode::OverMemoryLimit:
      return "The picture is too large for this viewer: it needs {}.";
    case QavCode::InconsistentHeader:
      return "The file's header contradicts itself: {}.";
    case QavCode::TooMuchWork:
      return "The picture would take too long to decode: it asks for {}.";
    case QavCode::RunPastEnd:
      return "The file is damaged: in {}, a run-length run reaches past its end.";
    case QavCode::ExpansionTooLong:
      return "The file is damaged: {} expands to more bytes than the picture can take.";
    case QavCode::ExpansionShort:
      return "The file is damaged: {}.";
    case QavCode::BadCountTable:
      return "The file is damaged: the code table of {} is malformed.";
    case QavCode::EmptyCountTable:
      return "The file is damaged: the code table of {} holds no symbol.";
    case QavCode::BitStreamShort:
      return "The file is damaged: {} ends in the middle of a code.";
    case QavCode::BadTransform:
      return "The file is damaged: {}, but only transforms 0 to 8 exist.";
    case QavCode::BadDomainIndex:
      return "The file is damaged: a block takes its pattern from a place outside the picture.";
    case QavCode::BadFractalSize:
      return "The picture's size {} cannot be divided into whole fractal blocks.";
    case QavCode::ShortArrays:
      return "The picture has more blocks than its parameters describe.";
    case QavCode::BadIterations:
      return "The number of decoding passes ({}) is not allowed.";
    case QavCode::NoFractalParameters:
      return "The picture is not a fractal picture, so it cannot be decoded again.";
    case QavCode::OutOfMemory:
      return "There is not enough memory to decode the picture.";
    case QavCode::InvalidPixelFormat:
      return "pixel format {} has no fixed layout; only 0 to 7 can be set";
    case QavCode::NegativeSize:
      // CheckBitmapSize gives the fact as "width x height", for example "-1 x 5"; a leading minus
      // sign or digit is never lowered by InSentence.
      return "the size {} is negative";
    case QavCode::SizeOverLimit:
      // The limits are written in from base/limits.h, so the text follows them: for the fact
      // "70000 x 1" it reads "the size 70000 x 1 is above this viewer's limit of 65535 pixels a
      // side and 67108864 pixels in all".
      return "the size {} is above this viewer's limit of " + std::to_string(kMaxImageSide) +
             " pixels a side and " + std::to_string(kMaxImagePixels) + " pixels in all";
    case QavCode::BmpHeadersShort:
      return "the file is too short for the bitmap headers";
    case QavCode::BmpNoMark:
      return "the file does not begin with the mark \"BM\"";
    case QavCode::BmpUnknownHeader:
      return "an information header of {} bytes is not a known kind";
    case QavCode::BmpEndsInside:
      return "the file ends inside {}";
    case QavCode::BmpPlanes:
      return "the plane count is {}, not 1";
    case QavCode::BmpNoPixels:
      return "the size {} has no pixels";
    case QavCode::BmpEmbedded:
      return "an embedded {} image is not supported";
    case QavCode::BmpBadDepth:
      return "{} bits per pixel is not a depth of Windows bitmaps";
    case QavCode::BmpRunsDepth:
      // Two slots, filled in order: the compression method, then the depth.
      return "run-length compression {} does not fit {} bits per pixel";
    case QavCode::BmpRunsTopDown:
      return "run-length compressed rows cannot be top-down";
    case QavCode::BmpMasksDepth:
      return "colour masks need 16 or 32 bits per pixel, not {}";
    case QavCode::BmpUnknownCompression:
      return "compression method {} is not known";
    case QavCode::BmpPixelOffset:
      return "the pixel data offset {} lies outside {} to {}";
    case QavCode::BmpTableOverrun:
      return "the colour table of {} entries runs past the start of the pixel data";
    case QavCode::BmpNoColourTable:
      return "the picture has no colour table";
    case QavCode::BmpRowsShort:
      return "the pixel data ends after {} of {} rows";
    case QavCode::BmpRunsCannotFill:
      return "the {} bytes of run-length data cannot fill {} bytes of rows";
    case QavCode::BmpRunAboveTop:
      return "a run of {} pixels lies above the top row";
    case QavCode::BmpRunPastRow:
      // Four slots: run length, column, row and width. With the facts "5", "8", "2" and "10" it
      // reads "a run of 5 pixels at column 8 of row 2 runs past the end of the row (width 10)".
      return "a run of {} pixels at column {} of row {} runs past the end of the row (width {})";
    case QavCode::BmpMoveOutside:
      return "a move by {}, {} from column {} of row {} leaves the picture";
    case QavCode::BmpRunsEndInside:
      return "the run-length data ends inside {}";
    case QavCode::BmpRunsNoEndMark:
      return "the run-length data ends before the end-of-bitmap mark";
    case QavCode::GifEmpty:
      return "The file is empty, so it is not a GIF file.";
    case QavCode::GifNotGif:
      return "The file is not a GIF file.";
    case QavCode::GifCutShort:
      return "The file is cut short: it ends {}.";
    case QavCode::GifNothingToShow:
      return "The file has nothing to show: its screen has no pixels and it holds no image with "
             "pixels.";
    // Three slots; here the pixel limit is a fact, not written in as it is for SizeOverLimit.
    case QavCode::GifScreenTooLarge:
      return "The picture is too large: its screen of {} x {} pixels is more than the {} pixels "
             "this converter shows.";
    case QavCode::GifImageTooLarge:
      return "The picture is too large: image {} has {} x {} pixels, more than the {} pixels "
             "this converter shows.";
    case QavCode::GifNoColourTable:
      return "The file is damaged: image {} has no colour table, and the file has no global "
             "one.";
    // Four slots: the image number, the declared size, and the lowest and highest valid sizes.
    case QavCode::GifBadCodeSize:
      return "The file is damaged: image {} declares an LZW minimum code size of {}, but only "
             "sizes from {} to {} are valid.";
    case QavCode::GifBadCode:
      return "The file is damaged: the pixel data of image {} holds an invalid code before its "
             "first row is complete.";
    case QavCode::GifNoPixelRow:
      return "The file is damaged: the pixel data of image {} ends before its first row is "
             "complete.";
    case QavCode::PngEmptyPicture:
      return "The picture is empty, and a PNG file cannot hold an empty picture.";
    case QavCode::PngEncoderMemory:
      return "There is not enough memory for the PNG encoder.";
    case QavCode::PngEncoderFailed:
      return "The PNG encoder failed: {}.";
  }
  return "";  // not reached: every code has its case above
}

// A fact that follows a blank inside a sentence and starts with a capitalised word is a system
// message ("No such file or directory"): it reads on in lower case. Names in capitals ("PNG")
// stay as they are.
std::string InSentence(std::string_view pattern, size_t slot, std::string fact) {
  // Example: in "The file cannot be written: {}." the slot follows a blank, and "Permission
  // denied" starts with an upper-case letter followed by a lower-case one, so it becomes
  // "permission denied". "PNG" keeps its case because 'N' is not lower-case. A one-character fact,
  // a fact at the start of a pattern, and one after a non-blank are never changed.
  const bool capitalisedWord = fact.size() > 1 &&
                               std::isupper(static_cast<unsigned char>(fact[0])) &&
                               std::islower(static_cast<unsigned char>(fact[1]));
  // Only the first character changes; the rest of the fact is kept as given.
  if (slot > 0 && pattern[slot - 1] == ' ' && capitalisedWord)
    fact[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(fact[0])));
  return fact;
}

}  // namespace

// Joins every fact with ", ", and no facts give an empty string. Unlike QavSentence, it keeps
// facts beyond the pattern's slots.
std::string QavStatus::Detail() const {
  std::string joined;
  for (const std::string& fact : facts_) {
    if (!joined.empty())
      joined += ", ";
    joined += fact;
  }
  return joined;
}

// The enumerator's own spelling as a string literal, used by PrintTo; it must list the same codes
// as Pattern.
const char* QavCodeName(QavCode code) {
  switch (code) {
    case QavCode::Ok:
      return "Ok";
    case QavCode::CannotOpen:
      return "CannotOpen";
    case QavCode::NotRegularFile:
      return "NotRegularFile";
    case QavCode::FileTooLarge:
      return "FileTooLarge";
    case QavCode::ReadFailed:
      return "ReadFailed";
    case QavCode::CannotWrite:
      return "CannotWrite";
    case QavCode::NotQav:
      return "NotQav";
    case QavCode::Truncated:
      return "Truncated";
    case QavCode::NewerVersion:
      return "NewerVersion";
    case QavCode::UnknownMethod:
      return "UnknownMethod";
    case QavCode::NoPixels:
      return "NoPixels";
    case QavCode::OverMemoryLimit:
      return "OverMemoryLimit";
    case QavCode::InconsistentHeader:
      return "InconsistentHeader";
    case QavCode::TooMuchWork:
      return "TooMuchWork";
    case QavCode::RunPastEnd:
      return "RunPastEnd";
    case QavCode::ExpansionTooLong:
      return "ExpansionTooLong";
    case QavCode::ExpansionShort:
      return "ExpansionShort";
    case QavCode::BadCountTable:
      return "BadCountTable";
    case QavCode::EmptyCountTable:
      return "EmptyCountTable";
    case QavCode::BitStreamShort:
      return "BitStreamShort";
    case QavCode::BadTransform:
      return "BadTransform";
    case QavCode::BadDomainIndex:
      return "BadDomainIndex";
    case QavCode::BadFractalSize:
      return "BadFractalSize";
    case QavCode::ShortArrays:
      return "ShortArrays";
    case QavCode::BadIterations:
      return "BadIterations";
    case QavCode::NoFractalParameters:
      return "NoFractalParameters";
    case QavCode::OutOfMemory:
      return "OutOfMemory";
    case QavCode::InvalidPixelFormat:
      return "InvalidPixelFormat";
    case QavCode::NegativeSize:
      return "NegativeSize";
    case QavCode::SizeOverLimit:
      return "SizeOverLimit";
    case QavCode::BmpHeadersShort:
      return "BmpHeadersShort";
    case QavCode::BmpNoMark:
      return "BmpNoMark";
    case QavCode::BmpUnknownHeader:
      return "BmpUnknownHeader";
    case QavCode::BmpEndsInside:
      return "BmpEndsInside";
    case QavCode::BmpPlanes:
      return "BmpPlanes";
    case QavCode::BmpNoPixels:
      return "BmpNoPixels";
    case QavCode::BmpEmbedded:
      return "BmpEmbedded";
    case QavCode::BmpBadDepth:
      return "BmpBadDepth";
    case QavCode::BmpRunsDepth:
      return "BmpRunsDepth";
    case QavCode::BmpRunsTopDown:
      return "BmpRunsTopDown";
    case QavCode::BmpMasksDepth:
      return "BmpMasksDepth";
    case QavCode::BmpUnknownCompression:
      return "BmpUnknownCompression";
    case QavCode::BmpPixelOffset:
      return "BmpPixelOffset";
    case QavCode::BmpTableOverrun:
      return "BmpTableOverrun";
    case QavCode::BmpNoColourTable:
      return "BmpNoColourTable";
    case QavCode::BmpRowsShort:
      return "BmpRowsShort";
    case QavCode::BmpRunsCannotFill:
      return "BmpRunsCannotFill";
    case QavCode::BmpRunAboveTop:
      return "BmpRunAboveTop";
    case QavCode::BmpRunPastRow:
      return "BmpRunPastRow";
    case QavCode::BmpMoveOutside:
      return "BmpMoveOutside";
    case QavCode::BmpRunsEndInside:
      return "BmpRunsEndInside";
    case QavCode::BmpRunsNoEndMark:
      return "BmpRunsNoEndMark";
    case QavCode::GifEmpty:
      return "GifEmpty";
    case QavCode::GifNotGif:
      return "GifNotGif";
    case QavCode::GifCutShort:
      return "GifCutShort";
    case QavCode::GifNothingToShow:
      return "GifNothingToShow";
    case QavCode::GifScreenTooLarge:
      return "GifScreenTooLarge";
    case QavCode::GifImageTooLarge:
      return "GifImageTooLarge";
    case QavCode::GifNoColourTable:
      return "GifNoColourTable";
    case QavCode::GifBadCodeSize:
      return "GifBadCodeSize";
    case QavCode::GifBadCode:
      return "GifBadCode";
    case QavCode::GifNoPixelRow:
      return "GifNoPixelRow";
    case QavCode::PngEmptyPicture:
      return "PngEmptyPicture";
    case QavCode::PngEncoderMemory:
      return "PngEncoderMemory";
    case QavCode::PngEncoderFailed:
      return "PngEncoderFailed";
  }
  return "";  // not reached: every code has its case above
}

// Example: BmpRowsShort with the facts "3" and "10" gives "the pixel data ends after 3 of 10
// rows". Facts beyond the slots are dropped, and slots left without a fact stay as a literal "{}"
// in the tail: with only "3" it gives "the pixel data ends after 3 of {} rows".
std::string QavSentence(const QavStatus& status) {
  const std::string pattern = Pattern(status.Code());
  std::string sentence;
  size_t from = 0;
  for (const std::string& fact : status.Facts()) {
    // The search starts after the previous slot and runs on the pattern, not on the sentence built
    // so far, so a "{}" inside a fact is never taken for a slot.
    const size_t slot = pattern.find("{}", from);
    // A pattern with fewer slots than facts ends the walk here.
    if (slot == std::string::npos)
      break;
    sentence += pattern.substr(from, slot - from) + InSentence(pattern, slot, fact);
    from = slot + 2;
  }
  // The text after the last filled slot, or the whole pattern when no fact was used.
  return sentence + pattern.substr(from);
}

// Writes, for instance, "BmpRowsShort (3, 10)", and only the name when there are no facts.
void PrintTo(const QavStatus& status, std::ostream* out) {
  *out << QavCodeName(status.Code());
  if (!status.Facts().empty())
    *out << " (" << status.Detail() << ")";
}
