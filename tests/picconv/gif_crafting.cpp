/*
 * Builds GIF byte streams block by block for tests. Free functions make LZW code lists and pack
 * them least significant bit first, widening codes at the point a decoder widens. The code lists
 * are either one literal per pixel or a run of one value in which each code is one pixel longer
 * than the last. CraftedGif's constructor writes the signature, screen descriptor and global
 * table. Chained calls then append control and looping extensions, images (data in sub-blocks of
 * up to 255 bytes), raw bytes and the trailer. The byte vector is the only state, so blocks land
 * in call order and nothing checks that the order makes a valid file.
 */
#include "tests/picconv/gif_crafting.h"

#include <algorithm>
#include <string>

uint32_t ClearCode(int minCodeSize) {
  // With minCodeSize 2 the clear code is 4 and the end code 5.
  return 1u << minCodeSize;
}

uint32_t EndCode(int minCodeSize) {
  return ClearCode(minCodeSize) + 1;
}

std::vector<uint32_t> LiteralCodes(const std::vector<uint8_t>& pixels, int minCodeSize,
                                   bool withEndCode) {
  // Pixels go in as codes unchanged, so each must be below the clear code, e.g. 0 to 3 for
  // minCodeSize 2.
  std::vector<uint32_t> codes = {ClearCode(minCodeSize)};
  codes.insert(codes.end(), pixels.begin(), pixels.end());
  if (withEndCode) {
    codes.push_back(EndCode(minCodeSize));
  }
  return codes;
}

CraftedImage Literals(int left, int top, int w, int h, std::vector<uint8_t> pixels,
                      int minCodeSize) {
  CraftedImage image;
  image.left = left;
  image.top = top;
  image.width = w;
  image.height = h;
  image.minCodeSize = minCodeSize;
  image.codes = LiteralCodes(pixels, minCodeSize);
  return image;
}

std::vector<uint32_t> FlatRunCodes(uint64_t count, uint8_t value, int minCodeSize) {
  std::vector<uint32_t> codes = {ClearCode(minCodeSize), value};
  // Each code after the literal is the one being defined: the string before it plus its
  // first pixel, one pixel longer.
  uint32_t code = EndCode(minCodeSize) + 1;
  // given counts pixels produced so far. For count 6: the literal gives 1, code 6 gives 2 more
  // (3), code 7 gives 3 more (6), and the loop stops.
  uint64_t given = 1;
  uint64_t length = 2;
  while (given < count) {
    codes.push_back(code);
    given += length;
    // Once code 4095 is reached, it and its length repeat unchanged, which is how the last code
    // can overshoot count.
    if (code < 4095) {
      ++code;
      ++length;
    }
  }
  codes.push_back(EndCode(minCodeSize));
  return codes;
}

std::vector<uint8_t> PackLzwCodes(const std::vector<uint32_t>& codes, int minCodeSize) {
  std::vector<uint8_t> packed;
  uint64_t bits = 0;
  int bitCount = 0;
  int width = minCodeSize + 1;
  uint32_t nextCode = EndCode(minCodeSize) + 1;
  bool havePrevious = false;
  for (uint32_t code : codes) {
    // New code bits go above the bits still waiting to be written.
    bits |= uint64_t{code} << bitCount;
    bitCount += width;
    for (; bitCount >= 8; bitCount -= 8, bits >>= 8) {
      packed.push_back(static_cast<uint8_t>(bits));
    }
    // The clear code itself has already gone out at the old width; only the codes after it start
    // narrow again.
    if (code == ClearCode(minCodeSize)) {
      width = minCodeSize + 1;
      nextCode = EndCode(minCodeSize) + 1;
      havePrevious = false;
      continue;
    }
    if (code == EndCode(minCodeSize)) {
      continue;
    }
    // The first code after a clear defines no entry; each later one adds one, up to 4096.
    if (havePrevious && nextCode < 4096) {
      ++nextCode;
    }
    havePrevious = true;
    // Traced for minCodeSize 2: after clear, 1, 2, 3 nextCode reaches 8, so the next code is
    // written at 4 bits.
    if (nextCode >= (1u << width) && width < 12) {
      ++width;
    }
  }
  // The last partial byte keeps zero high bits.
  if (bitCount > 0) {
    packed.push_back(static_cast<uint8_t>(bits));
  }
  return packed;
}

CraftedGif::CraftedGif(int width, int height, const std::vector<GifRgb>& globalTable,
                       int backgroundIndex) {
  const std::string signature = "GIF89a";
  bytes_.assign(signature.begin(), signature.end());
  Word(width);
  Word(height);
  int sizeBits = 0;
  // Smallest n with 2 << n at least the table size: 4 entries give 1, 5 give 2, matching Table's
  // padding.
  while ((size_t{2} << sizeBits) < globalTable.size()) {
    ++sizeBits;
  }
  // 0x80 marks a global table, and 0x70 sets every colour resolution bit.
  bytes_.push_back(static_cast<uint8_t>((globalTable.empty() ? 0 : 0x80) | 0x70 | sizeBits));
  bytes_.push_back(static_cast<uint8_t>(backgroundIndex));
  bytes_.push_back(0);
  Table(globalTable);
}

// Little-endian, low 16 bits only.
void CraftedGif::Word(int value) {
  bytes_.push_back(static_cast<uint8_t>(value & 0xFF));
  bytes_.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void CraftedGif::Table(const std::vector<GifRgb>& table) {
  if (table.empty()) {
    return;
  }
  // At least 2 entries, as a size field of 0 still means 2.
  size_t entries = 2;
  while (entries < table.size()) {
    entries *= 2;
  }
  for (size_t i = 0; i < entries; ++i) {
    const GifRgb colour = i < table.size() ? table[i] : kBlack;
    bytes_.insert(bytes_.end(), {colour.red, colour.green, colour.blue});
  }
}

CraftedGif& CraftedGif::Control(int disposal, int delay, int transparentIndex) {
  // Disposal goes in bits 2 to 4 and bit 0 flags transparency; a negative index writes 0 in the
  // index byte.
  const int flags = (disposal << 2) | (transparentIndex >= 0 ? 1 : 0);
  bytes_.insert(bytes_.end(), {0x21, 0xF9, 4, static_cast<uint8_t>(flags)});
  Word(delay);
  bytes_.insert(bytes_.end(), {static_cast<uint8_t>(std::max(transparentIndex, 0)), 0});
  return *this;
}

CraftedGif& CraftedGif::Loop(int repeats, const char* identifier) {
  bytes_.insert(bytes_.end(), {0x21, 0xFF, 11});
  // identifier must have 11 readable bytes.
  bytes_.insert(bytes_.end(), identifier, identifier + 11);
  // A 3-byte sub-block: id 1, then the repeat count.
  bytes_.insert(bytes_.end(), {3, 1});
  Word(repeats);
  bytes_.push_back(0);
  return *this;
}

CraftedGif& CraftedGif::Image(const CraftedImage& image) {
  bytes_.push_back(0x2C);
  Word(image.left);
  Word(image.top);
  Word(image.width);
  Word(image.height);
  int sizeBits = 0;
  while ((size_t{2} << sizeBits) < image.localTable.size()) {
    ++sizeBits;
  }
  const int flags =
      (image.localTable.empty() ? 0 : 0x80 | sizeBits) | (image.interlaced ? 0x40 : 0);
  bytes_.push_back(static_cast<uint8_t>(flags));
  Table(image.localTable);
  bytes_.push_back(static_cast<uint8_t>(image.minCodeSize));
  const std::vector<uint8_t> data = PackLzwCodes(image.codes, image.minCodeSize);
  // 600 bytes of data become sub-blocks of 255, 255 and 90.
  for (size_t start = 0; start < data.size(); start += 255) {
    const size_t length = std::min<size_t>(255, data.size() - start);
    bytes_.push_back(static_cast<uint8_t>(length));
    bytes_.insert(bytes_.end(), data.begin() + static_cast<ptrdiff_t>(start),
                  data.begin() + static_cast<ptrdiff_t>(start + length));
  }
  // Leaving the terminator out lets a test end the data without it.
  if (image.dataTerminator) {
    bytes_.push_back(0);
  }
  return *this;
}

CraftedGif& CraftedGif::Trailer() {
  bytes_.push_back(0x3B);
  return *this;
}

CraftedGif& CraftedGif::Bytes(const std::vector<uint8_t>& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}
