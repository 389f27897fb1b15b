#include "surface/bmp_rle.h"

#include <string>

namespace {

// Escape codes that follow a zero count byte.
constexpr uint8_t kEndOfLine = 0;
constexpr uint8_t kEndOfBitmap = 1;
constexpr uint8_t kDelta = 2;

std::string Number(int value) {
  return std::to_string(value);
}

// Writes pixels into the rows at the decoder's position; x grows along a row and y counts rows
// from the bottom, as the runs are stored.
class RlePixelWriter {
 public:
  RlePixelWriter(int bitsPerPixel, int width, int height, uint8_t* rows, int bytesPerRow)
      : bitsPerPixel_(bitsPerPixel),
        width_(width),
        height_(height),
        rows_(rows),
        bytesPerRow_(bytesPerRow) {}

  bool PastLastRow() const { return y_ >= height_; }

  // Refuses the file unless count more pixels fit into the present row.
  QavStatus RequireRoom(int count) const {
    if (y_ >= height_)
      return QavStatus(QavCode::BmpRunAboveTop, Number(count));
    if (count > width_ - x_)
      return QavStatus(QavCode::BmpRunPastRow,
                       {Number(count), Number(x_), Number(y_), Number(width_)});
    return QavStatus::Ok();
  }

  void Put(uint8_t index) {
    uint8_t* row =
        rows_ + static_cast<size_t>(height_ - 1 - y_) * static_cast<size_t>(bytesPerRow_);
    if (bitsPerPixel_ == 8) {
      row[x_] = index;
    } else {
      const int shift = (x_ & 1) ? 0 : 4;  // the left pixel of a byte is its high nibble
      uint8_t& byte = row[x_ >> 1];
      byte = static_cast<uint8_t>((byte & ~(0x0F << shift)) | (index & 0x0F) << shift);
    }
    ++x_;
  }

  void EndLine() {
    x_ = 0;
    ++y_;
  }

  QavStatus Move(int dx, int dy) {
    // Moves only go right and up, so the position never returns to a pixel already written
    // and a run of moves ends when the data does.
    if (dx > width_ - x_ || dy > height_ - y_ || (dy == height_ - y_ && dx > 0))
      return QavStatus(QavCode::BmpMoveOutside, {Number(dx), Number(dy), Number(x_), Number(y_)});
    x_ += dx;
    y_ += dy;
    return QavStatus::Ok();
  }

 private:
  int bitsPerPixel_;
  int width_;
  int height_;
  uint8_t* rows_;
  int bytesPerRow_;
  int x_ = 0;
  int y_ = 0;
};

// A run of count pixels of one byte: 8-bit files repeat it, 4-bit files alternate its two
// nibbles, high first.
QavStatus WriteEncodedRun(RlePixelWriter& pixels, int bitsPerPixel, int count, uint8_t value) {
  QAV_RETURN_IF_FAILED(pixels.RequireRoom(count));
  for (int i = 0; i < count; ++i) {
    const bool highNibble = (i & 1) == 0;
    pixels.Put(bitsPerPixel == 8 ? value
                                 : static_cast<uint8_t>(highNibble ? value >> 4 : value & 0x0F));
  }
  return QavStatus::Ok();
}

// The data bytes of an absolute run of count pixels, padded to an even number.
size_t AbsoluteRunBytes(int bitsPerPixel, int count) {
  const size_t dataBytes =
      bitsPerPixel == 8 ? static_cast<size_t>(count) : static_cast<size_t>(count + 1) / 2;
  return dataBytes + (dataBytes & 1);
}

// count literal pixels, padded in the data to an even number of bytes.
QavStatus WriteAbsoluteRun(ByteCursor& runs, RlePixelWriter& pixels, int bitsPerPixel, int count) {
  const uint8_t* literal = runs.Take(AbsoluteRunBytes(bitsPerPixel, count));
  if (literal == nullptr)
    return QavStatus(QavCode::BmpRunsEndInside, "a run of " + Number(count) + " literal pixels");
  QAV_RETURN_IF_FAILED(pixels.RequireRoom(count));
  for (int i = 0; i < count; ++i) {
    const uint8_t byte = literal[bitsPerPixel == 8 ? i : i / 2];
    pixels.Put(bitsPerPixel == 8 ? byte : static_cast<uint8_t>((i & 1) ? byte & 0x0F : byte >> 4));
  }
  return QavStatus::Ok();
}

}  // namespace

size_t BmpRleBytesToEndMark(const uint8_t* data, size_t size, int bitsPerPixel) {
  size_t at = 0;
  while (size - at >= 2) {
    const uint8_t count = data[at];
    const uint8_t code = data[at + 1];
    at += 2;
    if (count > 0 || code == kEndOfLine)
      continue;
    if (code == kEndOfBitmap)
      return at;
    const size_t operands = code == kDelta ? 2 : AbsoluteRunBytes(bitsPerPixel, code);
    if (operands > size - at)
      return size;
    at += operands;
  }
  return size;
}

QavStatus DecodeBmpRle(ByteCursor& runs, int bitsPerPixel, int width, int height, uint8_t* rows,
                       int bytesPerRow) {
  RlePixelWriter pixels(bitsPerPixel, width, height, rows, bytesPerRow);
  // Every step consumes at least two bytes, so the loop ends with the data.
  for (;;) {
    const uint8_t* step = runs.Take(2);
    if (step == nullptr) {
      // Data that stops after the last row lacks only the end mark; take the picture.
      if (pixels.PastLastRow())
        return QavStatus::Ok();
      return QavStatus(QavCode::BmpRunsNoEndMark);
    }
    const uint8_t count = step[0];
    const uint8_t code = step[1];
    if (count > 0) {
      QAV_RETURN_IF_FAILED(WriteEncodedRun(pixels, bitsPerPixel, count, code));
    } else if (code == kEndOfLine) {
      pixels.EndLine();
    } else if (code == kEndOfBitmap) {
      return QavStatus::Ok();
    } else if (code == kDelta) {
      const uint8_t* move = runs.Take(2);
      if (move == nullptr)
        return QavStatus(QavCode::BmpRunsEndInside, "a move");
      QAV_RETURN_IF_FAILED(pixels.Move(move[0], move[1]));
    } else {
      QAV_RETURN_IF_FAILED(WriteAbsoluteRun(runs, pixels, bitsPerPixel, code));
    }
  }
}
