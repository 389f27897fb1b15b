/*
 * Turns a bitmap into the bytes of a QAV palette file. Palette pictures are read index by index;
 * true-colour pictures are mapped onto a palette of their distinct colours and refused beyond 256.
 * StoredImage then pads the palette, puts the bottom row first and packs at 8 or 1 bits. A 1-bit
 * picture goes straight to the run-length writer; every other one is written run-length and with
 * both Huffman variants, and the smallest result is kept.
 */
#include "app/viewer/qav_save.h"

#include <algorithm>
#include <unordered_map>

#include "codec/encoder/qav_writer.h"
#include "surface/pixel_colours.h"

namespace {

constexpr size_t kPaletteEntries = 256;

// A picture as palette indices, top row first, and the palette they index.
struct TIndexedPicture {
  std::vector<PALETTEENTRY> palette;
  std::vector<uint8_t> indices;
};

TIndexedPicture IndicesOfPalettePicture(const TBitmap& picture) {
  TIndexedPicture indexed;
  // A picture without a palette leaves it empty; StoredImage pads it with black entries.
  if (const TPalette* palette = picture.GetPalette())
    indexed.palette = palette->Entries();
  const int width = picture.GetWidth();
  indexed.indices.reserve(static_cast<size_t>(width) * picture.GetHeight());
  // Indices are unpacked at the picture's depth, one per byte, so a 4-bit picture's nibbles become
  // separate bytes.
  for (int y = 0; y < picture.GetHeight(); ++y) {
    const uint8_t* row = picture.RowData(y);
    for (int x = 0; x < width; ++x)
      indexed.indices.push_back(
          static_cast<uint8_t>(PaletteIndexInRow(row, x, picture.BitsPerPixel())));
  }
  return indexed;
}

// The colours of a true-colour picture as indices into a palette of exactly those colours;
// false when there are more than a palette holds.
bool IndexTrueColours(const TBitmap& picture, TIndexedPicture* indexed) {
  const int width = picture.GetWidth();
  std::vector<uint32_t> colours(static_cast<size_t>(width));
  std::unordered_map<uint32_t, uint8_t> indexOf;
  indexed->indices.reserve(static_cast<size_t>(width) * picture.GetHeight());
  for (int y = 0; y < picture.GetHeight(); ++y) {
    ConvertRowToXrgb32(picture, y, colours.data());
    for (const uint32_t colour : colours) {
      // A new colour takes the map's size before insertion as its index, so the first colour gets
      // 0 and the second 1; the 257th would get 256 cast to 0, but the check below returns false
      // before it is used.
      auto [entry, added] = indexOf.try_emplace(colour, static_cast<uint8_t>(indexOf.size()));
      if (added) {
        if (indexOf.size() > kPaletteEntries)
          return false;
        // Entries are pushed in the order colours are first met, so a palette entry's position
        // matches its index in the map; red is bits 16 to 23, green 8 to 15, blue 0 to 7.
        indexed->palette.push_back({static_cast<uint8_t>(colour >> 16),
                                    static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour),
                                    0});
      }
      indexed->indices.push_back(entry->second);
    }
  }
  return true;
}

// The stored rows of the QAV palette image: bottom row first, 8 or 1 bits a pixel.
QavPaletteImage StoredImage(const TBitmap& picture, TIndexedPicture indexed, int bits) {
  QavPaletteImage image;
  image.width = picture.GetWidth();
  image.height = picture.GetHeight();
  indexed.palette.resize(bits == 1 ? 2 : kPaletteEntries, PALETTEENTRY{0, 0, 0, 0});
  image.palette = std::move(indexed.palette);
  const size_t width = static_cast<size_t>(image.width);
  // A 1-bit row rounds up to whole bytes: 10 pixels take 2.
  const size_t rowBytes = bits == 1 ? (width + 7) / 8 : width;
  image.rows.assign(rowBytes * static_cast<size_t>(image.height), 0);
  for (int stored = 0; stored < image.height; ++stored) {
    // Stored row 0 takes the picture's bottom row.
    const uint8_t* source = indexed.indices.data() + (image.height - 1 - stored) * width;
    uint8_t* row = image.rows.data() + stored * rowBytes;
    if (bits == 8) {
      std::copy_n(source, width, row);
      continue;
    }
    for (size_t x = 0; x < width; ++x)
      row[x / 8] |= static_cast<uint8_t>((source[x] & 1) << (7 - x % 8));
  }
  return image;
}

std::vector<uint8_t> SmallerOf(std::vector<uint8_t> a, std::vector<uint8_t> b) {
  // On equal sizes a is kept, so run-length wins ties over Huffman, and the false Huffman variant
  // over the true one.
  return b.size() < a.size() ? std::move(b) : std::move(a);
}

}  // namespace

std::vector<uint8_t> QavFileOfPicture(const TBitmap& picture, std::string* refusal) {
  if (picture.Empty()) {
    *refusal = "The picture has no pixels, and a QAV file cannot hold an empty picture.";
    return {};
  }
  if (picture.BitsPerPixel() == 1)
    return WriteRunLengthQav(StoredImage(picture, IndicesOfPalettePicture(picture), 1));
  TIndexedPicture indexed;
  if (picture.BitsPerPixel() <= 8) {
    indexed = IndicesOfPalettePicture(picture);
  } else if (!IndexTrueColours(picture, &indexed)) {
    *refusal =
        "The picture has more than 256 colours. QAV keeps such a picture only with its fractal "
        "method, which loses detail; save it as a Windows bitmap or a PNG image to keep it as "
        "it is.";
    return {};
  }
  const QavPaletteImage image = StoredImage(picture, std::move(indexed), 8);
  return SmallerOf(WriteRunLengthQav(image),
                   SmallerOf(WriteHuffmanQav(image, false), WriteHuffmanQav(image, true)));
}
