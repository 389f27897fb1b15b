#include "formats/file_kind.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct KindCase {
  const char* head;  // the file's first bytes
  const char* path;
  int kind;
};

class FileKindTest : public testing::TestWithParam<KindCase> {};

// The content decides; the name of the file itself, in any case, only when the content shows
// no kind; the folders on the way never.
TEST_P(FileKindTest, ContentBeforeTheFilesOwnName) {
  const std::string head = GetParam().head;
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(head.data()),
                                       head.size());
  EXPECT_EQ(ChooseFileKind(bytes, GetParam().path), GetParam().kind)
      << GetParam().path << " starting with \"" << head << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Files, FileKindTest,
    testing::Values(KindCase{"QAV\0", "/p/old.bmp files/photo.qav", fkQAV},
                    KindCase{"QAV\0", "/p/photo", fkQAV}, KindCase{"QAV\0", "/p/photo.bmp", fkQAV},
                    KindCase{"BM", "/p/coffee.gif", fkBitmap},
                    KindCase{"GIF89a", "/p/anim.qav", fkGIF},
                    KindCase{"\x89PNG\r\n\x1a\n", "/p/picture.qav", fkOtherPicture},
                    KindCase{"", "/p/empty.QAV", fkQAV}, KindCase{"xyz", "/p/x.Dib", fkBitmap},
                    KindCase{"xyz", "/p/pics.gif/photo", fkNone},
                    KindCase{"xyz", "/p/photo.qavx", fkNone}));

}  // namespace
