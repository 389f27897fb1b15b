#pragma once
// Colour-word arithmetic shared by both decoders, on whole 32-bit words: the three colour bytes
// are handled alike and never mix.

#include <cstdint>

// The offsets of one range block as two words of per-byte amounts: `raise` is added and `lower`
// subtracted, each saturating at the byte's range. An offset +o gives raise min(o, 255) and
// lower 0, an offset -o the reverse, so one saturating add followed by one saturating subtract
// equals ClampByte(byte + offset) for every byte and every 16-bit offset. Byte 3 of both is 0.
struct OffsetWords {
  uint32_t raise = 0;
  uint32_t lower = 0;
};

// An offset's amount as a byte: 0 below 0, 255 above 255.
inline uint32_t OffsetAmount(int offset) {
  return static_cast<uint32_t>(offset < 0 ? 0 : (offset > 255 ? 255 : offset));
}

// The offsets of one block (colour byte 0, 1, 2 of a colour word) placed at the bytes that
// `shifts` name; `raisedAlways` is added to every mapped pixel. Inline: the small blocks of a
// reduced grid take one a pixel.
inline OffsetWords PlacedOffsetWords(const int16_t* blockOffsets, const int (&shifts)[3],
                                     uint32_t raisedAlways) {
  OffsetWords words{raisedAlways, 0};
  for (int byte = 0; byte < 3; ++byte) {
    const int offset = blockOffsets[byte];
    words.raise |= OffsetAmount(offset) << shifts[byte];
    words.lower |= OffsetAmount(-offset) << shifts[byte];
  }
  return words;
}

// blockOffsets points at the three offsets of one block: colour byte 0, 1, 2.
inline OffsetWords OffsetWordsFromTriple(const int16_t* blockOffsets) {
  return PlacedOffsetWords(blockOffsets, {0, 8, 16}, 0);
}

// The same offsets for words whose bytes are red, green, blue, alpha: the blue and red
// offsets placed the other way round, and byte 3 raised by 255, so every mapped pixel comes
// out opaque (a domain pixel's byte 3 is 0). The decoder treats the three colour bytes alike,
// so only the offsets need to know.
inline OffsetWords RgbaOffsetWordsFromTriple(const int16_t* blockOffsets) {
  return PlacedOffsetWords(blockOffsets, {16, 8, 0}, 0xFF000000u);
}

// Per-byte saturating add and subtract of two words.
inline uint32_t AddSaturatingBytes(uint32_t a, uint32_t b) {
  constexpr uint32_t kHigh = 0x80808080u;
  const uint32_t sum = ((a & ~kHigh) + (b & ~kHigh)) ^ ((a ^ b) & kHigh);
  const uint32_t carry = ((a & b) | ((a | b) & ~sum)) & kHigh;  // carry out of each byte
  return sum | ((carry >> 7) * 0xFFu);
}

inline uint32_t SubtractSaturatingBytes(uint32_t a, uint32_t b) {
  constexpr uint32_t kHigh = 0x80808080u;
  // Setting bit 7 of every byte of a keeps borrows inside their byte.
  const uint32_t difference = ((a | kHigh) - (b & ~kHigh)) ^ ((a ^ ~b) & kHigh);
  const uint32_t borrow = ((~a & b) | (~(a ^ b) & difference)) & kHigh;
  return difference & ~((borrow >> 7) * 0xFFu);
}

inline uint32_t ApplyOffsetWords(uint32_t pixel, OffsetWords offset) {
  return SubtractSaturatingBytes(AddSaturatingBytes(pixel, offset.raise), offset.lower);
}

// The shrink of four working-image pixels to one domain pixel: per colour byte the sum s of the
// four bytes, a = s / 4, v = 3a / 4, byte 3 zero. Bytes 0 and 2 (and 1 and 3) are summed in the
// two 16-bit halves of one word; a sum of four bytes needs 10 bits, so the halves never meet.
inline uint32_t ShrinkQuad(uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11) {
  constexpr uint32_t kEvenBytes = 0x00FF00FFu;
  const uint32_t evenSums =
      (p00 & kEvenBytes) + (p01 & kEvenBytes) + (p10 & kEvenBytes) + (p11 & kEvenBytes);
  const uint32_t oddSums = ((p00 >> 8) & kEvenBytes) + ((p01 >> 8) & kEvenBytes) +
                           ((p10 >> 8) & kEvenBytes) + ((p11 >> 8) & kEvenBytes);
  // The masks after each shift drop the bits that slid out of the upper half.
  auto threeQuartersOfQuarter = [](uint32_t sums) {
    const uint32_t quarter = (sums >> 2) & kEvenBytes;
    return ((quarter * 3) >> 2) & kEvenBytes;
  };
  return threeQuartersOfQuarter(evenSums) | ((threeQuartersOfQuarter(oddSums) & 0xFFu) << 8);
}
