// The one vocabulary of faults: what a person reads for the faults people meet most, word for
// word, and words for every code.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "base/status.h"

namespace {

// Each case pairs a status with the exact sentence a person reads. The facts given to the status
// fill its sentence in order: one fact for Truncated and three for GifScreenTooLarge.
TEST(QavSentence, ReadsInTheFilesOwnTerms) {
  struct Case {
    QavStatus status;
    const char* sentence;
  };
  const Case cases[] = {
      {QavStatus(QavCode::NotQav), "The file is not a QAV file: it does not start with \"QAV\"."},
      {QavStatus(QavCode::Truncated, "4 bytes, inside the 10-byte header"),
       "The file is cut short: it ends after 4 bytes, inside the 10-byte header."},
      {QavStatus(QavCode::NewerVersion, "0x32"),
       "The file was written by a newer version (0x32); this viewer reads versions up to 0x31."},
      {QavStatus(QavCode::CannotOpen, "No such file or directory"),
       "The file cannot be opened: no such file or directory."},
      {QavStatus(QavCode::NotRegularFile, "named pipe"),
       "It is not a regular file but a named pipe."},
      {QavStatus(QavCode::CannotWrite, "No space left on device"),
       "The file cannot be written: no space left on device."},
      // The bitmap reasons follow the file's name, so they are clauses.
      {QavStatus(QavCode::BmpRunsDepth, {"1", "4"}),
       "run-length compression 1 does not fit 4 bits per pixel"},
      {QavStatus(QavCode::BmpEmbedded, "JPEG"), "an embedded JPEG image is not supported"},
      {QavStatus(QavCode::GifScreenTooLarge, {"70000", "2", "67108864"}),
       "The picture is too large: its screen of 70000 x 2 pixels is more than the 67108864 "
       "pixels this converter shows."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QavSentence(c.status), c.sentence);
}

// This relies on the bitmap reason codes forming one unbroken range of QavCode, from
// InvalidPixelFormat to BmpRunsNoEndMark. A bitmap reason added outside that range would be
// checked as a whole sentence instead.
bool IsBitmapReason(QavCode code) {
  return code >= QavCode::InvalidPixelFormat && code <= QavCode::BmpRunsNoEndMark;
}

TEST(QavSentence, EveryFaultHasItsWordsWithTheFactsInPlace) {
  // This walks every code after Ok up to kLastQavCode, so that constant must stay the last code.
  // Each code gets four facts. If one of its "{}" slots were left unfilled, it would still show in
  // the sentence and fail the find below.
  for (int value = int(QavCode::Ok) + 1; value <= int(kLastQavCode); ++value) {
    const auto code = QavCode(value);
    const std::string sentence = QavSentence(QavStatus(code, {"x", "x", "x", "x"}));
    SCOPED_TRACE(QavCodeName(code) + (": " + sentence));
    ASSERT_FALSE(sentence.empty());
    EXPECT_EQ(sentence.find("{}"), std::string::npos);
    // Bitmap reasons follow the file's name, so they must start in lower case and carry no full
    // stop. Every other code must be a whole sentence with a capital and a full stop.
    if (IsBitmapReason(code)) {
      EXPECT_FALSE(std::isupper(static_cast<unsigned char>(sentence.front())));
      EXPECT_NE(sentence.back(), '.');
    } else {
      EXPECT_TRUE(std::isupper(static_cast<unsigned char>(sentence.front())));
      EXPECT_EQ(sentence.back(), '.');
    }
  }
  // Ok has no words at all, so its sentence is the empty string.
  EXPECT_EQ(QavSentence(QavStatus::Ok()), "");
}

}  // namespace
