// A fuzz target's harness without libFuzzer: feeds it each of the target's seeds and past
// findings once, so that the plain and the sanitizer builds replay them as a test. The folders
// are the ones scripts/fuzz.sh gives the fuzzer: AREA/KIND/NAME (NAME without its "fuzz_")
// where that exists, else AREA/KIND, for KIND seeds and regressions, with their subfolders.
//
//   replay_fuzz_NAME AREA fuzz_NAME

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

fs::path InputsOf(const fs::path& area, const char* kind, const std::string& target) {
  const fs::path own = area / kind / target.substr(target.rfind("fuzz_", 0) == 0 ? 5 : 0);
  return fs::is_directory(own) ? own : area / kind;
}

std::vector<fs::path> FilesUnder(const fs::path& folder) {
  std::vector<fs::path> files;
  if (!fs::is_directory(folder))
    return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file())
      files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The input in a block of exactly its size, so that a sanitizer sees any read past it.
void Replay(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  const auto exact = std::make_unique<uint8_t[]>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), exact.get());
  std::printf("%s\n", file.string().c_str());
  std::fflush(stdout);  // the last name printed is the input that ended the run
  LLVMFuzzerTestOneInput(exact.get(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s AREA fuzz_NAME\n", argv[0]);
    return 2;
  }
  size_t replayed = 0;
  for (const char* kind : {"seeds", "regressions"}) {
    for (const fs::path& file : FilesUnder(InputsOf(argv[1], kind, argv[2]))) {
      Replay(file);
      ++replayed;
    }
  }
  if (replayed == 0) {
    std::fprintf(stderr, "%s has no seeds in %s/seeds\n", argv[2], argv[1]);
    return 1;
  }
  std::printf("%zu inputs replayed\n", replayed);
  return 0;
}
