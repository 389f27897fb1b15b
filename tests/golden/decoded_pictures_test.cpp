// Every QAV sample and seed and every GIF sample, seed and crafted test file decodes to the
// picture committed in decoded-checksums.txt, and the list names nothing else. A decoder that
// changes what any of them shows fails here until the list is made again on purpose.

#include <gtest/gtest.h>

#include <set>

#include "tests/golden/decoded_pictures.h"

namespace {

TEST(DecodedPictures, EveryInputShowsItsCommittedPicture) {
  const std::map<std::string, std::string> committed = CommittedDecodedPictures();
  for (const DecodedInput& input : DecodedInputs()) {
    const auto line = committed.find(input.name);
    if (line == committed.end()) {
      ADD_FAILURE() << input.name << " has no line: make the list again "
                    << "(tests/golden/make-golden-checksums.sh)";
      continue;
    }
    EXPECT_EQ(DecodedPictureLine(input), line->second)
        << input.name << " decodes differently; if that is meant, make the list again "
        << "(tests/golden/make-golden-checksums.sh)";
  }
}

TEST(DecodedPictures, EveryLineNamesAnInput) {
  std::set<std::string> names;
  for (const DecodedInput& input : DecodedInputs())
    names.insert(input.name);
  for (const auto& [name, picture] : CommittedDecodedPictures())
    EXPECT_TRUE(names.count(name)) << name << " is listed but is no input any more";
}

}  // namespace
