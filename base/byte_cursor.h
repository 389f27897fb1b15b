#pragma once
// The one bounded cursor through the bytes of a file held in memory, front to back, with the
// real length known up front. Every read first asks whether the bytes are there and takes
// nothing when they are not, so a reader never touches memory past the end, and a file cut
// short is told of at the place it ends instead of being read as zeros.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

class ByteCursor {
 public:
  explicit ByteCursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t Size() const { return bytes_.size(); }
  size_t Position() const { return position_; }
  size_t Remaining() const { return bytes_.size() - position_; }
  bool Has(size_t count) const { return count <= Remaining(); }
  // The bytes from the position on.
  std::span<const uint8_t> Rest() const { return bytes_.subspan(position_); }

  // The next count bytes, valid as long as the underlying bytes are; nullptr, taking nothing,
  // when fewer are left.
  const uint8_t* Take(size_t count) {
    if (!Has(count))
      return nullptr;
    const uint8_t* taken = bytes_.data() + position_;
    position_ += count;
    return taken;
  }
  // Copies exactly count bytes; false, taking nothing, when fewer are left.
  [[nodiscard]] bool Read(void* destination, size_t count) {
    const uint8_t* taken = Take(count);
    if (taken == nullptr)
      return false;
    if (count > 0)
      std::memcpy(destination, taken, count);
    return true;
  }
  // Copies up to count bytes and says how many (fewer only at the end); they are taken.
  size_t ReadUpTo(void* destination, size_t count) {
    if (count > Remaining())
      count = Remaining();
    return Read(destination, count) ? count : 0;
  }
  [[nodiscard]] bool Skip(size_t count) { return Take(count) != nullptr; }
  [[nodiscard]] bool Seek(size_t position) {
    if (position > bytes_.size())
      return false;
    position_ = position;
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t position_ = 0;
};

// Little-endian fields of a block taken in one piece.
inline uint16_t LoadLe16(const uint8_t* bytes) {
  return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}
inline uint32_t LoadLe32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}
