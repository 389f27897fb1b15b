/*
 * Each TQAV starts with an empty bitmap; ClearImage frees its six arrays and buffers and replaces
 * it.
 */
#include "codec/reader/qav_record.h"

TQAV::TQAV() : bitmap(std::make_unique<TBitmap>()) {}

TQAV::~TQAV() = default;

void TQAV::ClearImage() {
  domainIndices.reset();
  transforms.reset();
  offsets.reset();
  storedData.reset();
  pixels.reset();
  scratch.reset();
  bitmap = std::make_unique<TBitmap>();
}
