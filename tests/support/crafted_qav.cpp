#include "tests/support/crafted_qav.h"

namespace {

class LittleEndianBytes {
 public:
  void U8(uint32_t value) { bytes_.push_back(static_cast<uint8_t>(value)); }
  void U16(uint32_t value) {
    U8(value);
    U8(value >> 8);
  }
  void U32(uint32_t value) {
    U16(value);
    U16(value >> 16);
  }
  std::vector<uint8_t>& Bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace

std::vector<uint8_t> TinyLargeFractalFile(int side, int blockSizeCode, uint32_t passes) {
  const uint32_t blockSide = blockSizeCode >= 1 && blockSizeCode <= 3 ? 4u << blockSizeCode : 4u;
  const uint32_t blocksAcross = static_cast<uint32_t>(side) / blockSide;
  const uint32_t blocks = blocksAcross * blocksAcross;
  // Transform 0 counted once, then the other 511 bytes of the 512-byte table as zero runs.
  const std::vector<uint8_t> countTable = {0x01, 0x01, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0x83, 0};
  LittleEndianBytes file;
  for (const uint8_t byte : std::vector<uint8_t>{'Q', 'A', 'V', 0, 0x31, 2})
    file.U8(byte);
  file.U16(static_cast<uint32_t>(side));
  file.U16(static_cast<uint32_t>(side));
  file.U32(6);  // 24-bit pixel format, then padding
  file.U32(blocks);
  file.U32(static_cast<uint32_t>(blockSizeCode));
  file.U32(passes);
  file.U32(0x0303);  // unknown storage methods for the domain indices and offsets, padding
  for (int size = 0; size < 6; ++size)  // their decoded, stored and table sizes
    file.U32(0);
  file.U32(blocks);
  file.U32(static_cast<uint32_t>(countTable.size()));
  file.U32(static_cast<uint32_t>(countTable.size()));
  file.Bytes().insert(file.Bytes().end(), countTable.begin(), countTable.end());
  return file.Bytes();
}
