#pragma once
// The crafted GIF files of the converter's tests, each with what it must give. They are shared
// by the tests that hold the decoder to them and by the committed checksums of decoded
// pictures (tests/golden), which pin every one of them exactly.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "gif/gif_decoder.h"
#include "surface/bitmap.h"
#include "tests/picconv/gif_fixtures.h"

// A file whose picture is drawn by hand as rows of letters (K black, R red, G green, B blue,
// Y yellow, W white; a small letter is a transparent pixel that keeps that colour).
struct GifPictureCase {
  const char* name;
  std::vector<uint8_t> file;
  std::vector<std::string> expected;
};

// Compares every pixel, colour and opacity, with the rows of letters; reports the first few
// differences as test failures.
void ExpectLetterPicture(const ComposedGif& picture, const std::vector<std::string>& rows);

std::vector<GifPictureCase> GifCompositionCases();
std::vector<GifPictureCase> GifCodeSizeCases();
// Damage after at least one complete row: what was decoded shows, the rest is uncovered
// (transparent).
std::vector<GifPictureCase> GifDamagedCases();

// A crafted animation with each frame drawn by hand, the delay it gives each, and what its
// blocks say of it.
struct GifAnimationCase {
  struct Frame {
    std::vector<std::string> rows;
    int delay;
  };
  const char* name;
  std::vector<uint8_t> file;
  std::vector<Frame> frames;
  GifAnimationOutline outline;
};

std::vector<GifAnimationCase> GifAnimationCases();

// A file the decoder refuses, with the status it must give.
struct GifRefusalCase {
  const char* name;
  std::vector<uint8_t> file;
  QavCode code;
  const char* sentence = nullptr;  // where given, the words a person reads
};

std::vector<GifRefusalCase> GifRefusalCases();

// giflib-written files whose last image is the picture, as ImageMagick shows it too.
enum class GifForm { kPalette, kTrueColour };

struct GifReferenceCase {
  const char* name;
  GifFileLayout layout;
  GifForm expectedForm;
};

std::vector<GifReferenceCase> GifReferenceCases();

// giflib-written files the converter program turns into bitmaps of the given format: 8-bit
// and 24-bit for opaque pictures, 32-bit with alpha (pfCustom) for transparent ones.
struct GifConvertedCase {
  const char* name;
  GifFileLayout layout;
  TBitmapFormat expectedFormat;
};

std::vector<GifConvertedCase> GifConvertedCases();

// Test output names a case by its name.
inline void PrintTo(const GifPictureCase& c, std::ostream* out) {
  *out << c.name;
}
inline void PrintTo(const GifAnimationCase& c, std::ostream* out) {
  *out << c.name;
}
inline void PrintTo(const GifRefusalCase& c, std::ostream* out) {
  *out << c.name;
}
inline void PrintTo(const GifReferenceCase& c, std::ostream* out) {
  *out << c.name;
}
inline void PrintTo(const GifConvertedCase& c, std::ostream* out) {
  *out << c.name;
}
