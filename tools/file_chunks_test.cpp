// Ranges of a file read by threads: each reads only as far as the file reached when
// reading by ranges began, so that a file growing meanwhile is seen alike by all.
#include "tools/file_chunks.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/test_support.h"

using namespace quilmark;

namespace {

struct RangeCase {
  const char* what;
  std::string file;      // when the ranges begin
  std::string appended;  // after the first range has been read
  uint64_t offset;
  size_t size;
  file_chunks::RangeEnd end;
  std::string lines;
  uint64_t next;
};

TEST(FileChunks, RangesReadNoFurtherThanTheSizeTakenAtTheStart) {
  const std::string smiths = "Smith\nSmith\n";  // 12 bytes
  const RangeCase cases[] = {
      {"whole lines", smiths + "Lee\n", "", 0, 12, file_chunks::RangeEnd::Lines, smiths, 12},
      {"the last line reaches past the range", smiths + "Leeds\n", "", 0, 14,
       file_chunks::RangeEnd::Lines, smiths + "Leeds\n", 18},
      {"a last line without LF is left to reading in order", smiths + "Lee", "", 0, 14,
       file_chunks::RangeEnd::Unfinished, smiths, 12},
      {"and so is one the file grows by", smiths + "Lee", "ds\nJones\n", 0, 14,
       file_chunks::RangeEnd::Unfinished, smiths, 12},
      {"a range inside it has no line", smiths + "Leeeeeeeeeeeeeee", "\nJones\n", 16, 8,
       file_chunks::RangeEnd::Lines, "", 0},
      {"a range past the size has none either", smiths, "Jones\nJones\n", 12, 8,
       file_chunks::RangeEnd::Lines, "", 0},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    tests::ScratchDir dir;
    const auto path = dir.path / "names.txt";
    std::ofstream(path, std::ios::binary) << c.file;
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    const uint64_t limit = c.file.size();
    std::ofstream(path, std::ios::binary | std::ios::app) << c.appended;
    file_chunks::Range range;
    range.offset = c.offset;
    range.size = c.size;
    line_coder::Buffer buffer;
    file_chunks::ReadRange(fd, range, buffer, 1 << 20, limit);
    ::close(fd);
    EXPECT_EQ(int(range.end), int(c.end));
    EXPECT_EQ(range.lines, c.lines);
    EXPECT_EQ(range.next, c.next);
  }
}

}  // namespace
