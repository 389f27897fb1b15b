#pragma once
// The image plugins' side of the library (qav/qav.h): whether bytes start a QAV file, what its
// headers say, and a whole file held in memory decoded as RGBA or as palette indices, or the
// viewer's sentence saying why it cannot be shown. Both plugins decode through here, so they
// refuse exactly what the viewer refuses, with the same words.
//
// Inside other programs the plugins are guests: a picture is decoded on the host's calling
// thread with workers of the library's own for that one picture, within the size the host lets
// it allocate, and on a smaller grid when the host asks for a small picture.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "qav/qav.h"

// "QAV", the reserved byte and the version: what a content test looks at.
inline constexpr size_t kQavSignatureBytes = QAV_SIGNATURE_BYTES;

// True when the bytes begin with "QAV" and a version the library reads.
bool StartsQavFile(std::span<const uint8_t> head);

// The most bytes a plugin takes in for one file. No file the library accepts is longer than
// this (its pixels are bounded, and bytes after the last stream are never read), so a longer
// stream is refused before it is buffered.
uint64_t MaxQavFileBytes();

// The viewer's sentence for a file longer than MaxQavFileBytes(): `length` is its length, or
// for a stream still coming, 0.
std::string TooLongSentence(uint64_t length);

// The viewer's sentence for a reader given no source at all.
std::string NothingToReadSentence();

// The headers; false when they are not all there yet or are refused.
bool ProbeQavInfo(std::span<const uint8_t> bytes, qav_info* info);

// What a host asks of a decode.
struct QavGuestRequest {
  // The size it will show; a fractal picture larger than that on both sides is decoded on the
  // grid the most times smaller (2, 4 or 8) that still covers it. 0: the whole picture.
  int wantedWidth = 0;
  int wantedHeight = 0;
  uint64_t maxPixels = 0;  // 0: the library's own limit
};

// The reduction a request leads to for a picture with these headers.
int ReductionFor(const qav_info& info, const QavGuestRequest& request);

// A picture the library decoded, freed with the object; `refusal` holds the viewer's sentence
// when there is none.
template <typename Image, void (*Free)(Image*)>
struct QavDecoded {
  QavDecoded() = default;
  ~QavDecoded() { Free(&image); }
  QavDecoded(const QavDecoded&) = delete;
  QavDecoded& operator=(const QavDecoded&) = delete;
  Image image{};
  std::string refusal;
};
using QavDecodedRgba = QavDecoded<qav_image, &qav_image_free>;
using QavDecodedIndexed = QavDecoded<qav_indexed_image, &qav_indexed_image_free>;

void DecodeQavRgba(std::span<const uint8_t> bytes, const QavGuestRequest& request,
                   QavDecodedRgba* decoded);
// Palette pictures only (qav_decode_indexed).
void DecodeQavIndexed(std::span<const uint8_t> bytes, const QavGuestRequest& request,
                      QavDecodedIndexed* decoded);
