// The one writer of files: the final name holds the old file or the whole new one, never a
// part, and no temporary file outlives the writer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/atomic_file.h"
#include "tests/support/scratch_files.h"

namespace {

const std::vector<uint8_t> kOld = {1, 2, 3};
const std::vector<uint8_t> kNew = {4, 5, 6, 7};

// Records what the writer tells its keeper.
class RecordingKeeper : public TTemporaryFileKeeper {
 public:
  std::string Create(const std::function<std::string()>& create) override {
    created.push_back(create());
    return created.back();
  }
  void Forget(const std::string& path) override { forgotten.push_back(path); }

  std::vector<std::string> created;
  std::vector<std::string> forgotten;
};

// Writes the new bytes over a file holding the old ones, committing or not; what the final
// name holds at the end, with the folder's listing and the keeper's record.
struct WriteOutcome {
  std::vector<uint8_t> finalBytes;
  std::vector<std::string> folder;
  RecordingKeeper keeper;
};

WriteOutcome WriteOverTheOldFile(bool commit) {
  TemporaryFolder folder;
  const std::string name = folder.File("out");
  WriteWholeFile(name, kOld);
  WriteOutcome outcome;
  {
    TAtomicFile file(name, &outcome.keeper);
    EXPECT_TRUE(file.Open().IsOk());
    EXPECT_TRUE(file.Put(kNew.data(), kNew.size()).IsOk());
    // Until the commit the final name holds the old file.
    EXPECT_EQ(ReadWholeFile(name), kOld);
    if (commit) {
      EXPECT_TRUE(file.Commit().IsOk());
    }
  }
  outcome.finalBytes = ReadWholeFile(name);
  outcome.folder = FolderEntries(folder.Path());
  return outcome;
}

TEST(AtomicFile, CommitReplacesTheFileAndLeavesNothingBesideIt) {
  const WriteOutcome outcome = WriteOverTheOldFile(true);
  EXPECT_EQ(outcome.finalBytes, kNew);
  EXPECT_EQ(outcome.folder, std::vector<std::string>{"out"});
  ASSERT_EQ(outcome.keeper.created.size(), 1u);
  EXPECT_EQ(outcome.keeper.forgotten, outcome.keeper.created);
}

TEST(AtomicFile, AWriterThatIsNotCommittedLeavesTheOldFile) {
  const WriteOutcome outcome = WriteOverTheOldFile(false);
  EXPECT_EQ(outcome.finalBytes, kOld);
  EXPECT_EQ(outcome.folder, std::vector<std::string>{"out"});
  EXPECT_EQ(outcome.keeper.forgotten, outcome.keeper.created);
}

TEST(AtomicFile, ADeviceIsWrittenToAndNeverReplaced) {
  TAtomicFile file("/dev/null");
  ASSERT_TRUE(file.Open().IsOk());
  EXPECT_EQ(file.WritePath(), "/dev/null");
  ASSERT_TRUE(file.Put(kNew.data(), kNew.size()).IsOk());
  EXPECT_TRUE(file.Commit().IsOk());
}

TEST(AtomicFile, AFolderThatCannotBeWrittenSaysWhy) {
  TemporaryFolder folder;
  const QavStatus status = WriteFileAtomically(folder.File("missing/out"), kNew.data(), 4);
  EXPECT_EQ(status.Code(), QavCode::CannotWrite);
  EXPECT_EQ(QavSentence(status), "The file cannot be written: no such file or directory.");
}

}  // namespace
