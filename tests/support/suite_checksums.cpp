/*
 * Reads the BMP suite's list of pixel checksums and computes the checksum that a rendering is
 * compared with. Each list line names a file, its width and height, a hexadecimal CRC-32 and its
 * transparent runs. The parsed list is built once, on first use. ShownColoursCrc feeds the colours
 * of every pixel not marked transparent into one CRC-32, row by row.
 */
#include "tests/support/suite_checksums.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

SuiteRendering ParseRendering(std::istringstream& fields) {
  SuiteRendering rendering;
  // The CRC is read in hexadecimal, and then the stream goes back to decimal for the runs.
  fields >> rendering.width >> rendering.height >> std::hex >> rendering.crc >> std::dec;
  if (!fields || rendering.width <= 0 || rendering.height <= 0)
    throw std::runtime_error("pixel-checksums.txt: a line without size and checksum");
  rendering.transparent.resize(static_cast<size_t>(rendering.height));
  std::string run;
  while (fields >> run) {
    int row = 0, first = 0, count = 0;
    // A run reads row:first+count, so 3:10+2 marks x 10 and x 11 on row 3.
    if (std::sscanf(run.c_str(), "%d:%d+%d", &row, &first, &count) != 3 || row < 0 ||
        row >= rendering.height)
      throw std::runtime_error("pixel-checksums.txt: bad transparent run " + run);
    for (int x = first; x < first + count; ++x)
      rendering.transparent[static_cast<size_t>(row)].insert(x);
  }
  return rendering;
}

std::map<std::string, SuiteRendering> ReadChecksumList() {
  std::ifstream in(BmpSuiteFolder() + "/pixel-checksums.txt");
  if (!in)
    throw std::runtime_error("pixel-checksums.txt cannot be read");
  std::map<std::string, SuiteRendering> list;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#')
      continue;
    std::istringstream fields(line);
    std::string file;
    fields >> file;
    // A file listed twice keeps the values from its last line.
    list[file] = ParseRendering(fields);
  }
  return list;
}

}  // namespace

std::string BmpSuiteFolder() {
  return BMPSUITE_DIR;
}

const std::map<std::string, SuiteRendering>& SuiteRenderings() {
  static const std::map<std::string, SuiteRendering> list = ReadChecksumList();
  return list;
}

uint32_t ShownColoursCrc(const SuiteRendering& rendering,
                         const std::function<uint32_t(int x, int y)>& colourAt) {
  // crc32 with no buffer gives zlib's starting value.
  uLong crc = crc32(0, nullptr, 0);
  std::vector<Bytef> rgb;
  for (int y = 0; y < rendering.height; ++y) {
    const std::set<int>& skipped = rendering.transparent[static_cast<size_t>(y)];
    rgb.clear();
    for (int x = 0; x < rendering.width; ++x) {
      if (skipped.count(x))
        continue;
      const uint32_t colour = colourAt(x, y);
      // The colour is read as 0xRRGGBB; its three bytes go in red, green, blue order and the top
      // byte is dropped.
      rgb.insert(rgb.end(), {static_cast<Bytef>(colour >> 16), static_cast<Bytef>(colour >> 8),
                             static_cast<Bytef>(colour)});
    }
    // A row that is wholly transparent adds no bytes and leaves the CRC unchanged.
    crc = crc32(crc, rgb.data(), static_cast<uInt>(rgb.size()));
  }
  return static_cast<uint32_t>(crc);
}
