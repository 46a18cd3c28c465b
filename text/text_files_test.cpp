// Text files: lines, their ends, failures and the byte limit.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/test_support.h"
#include "text/text_files.h"

using namespace quilmark;

namespace {

class TextFileTest : public ::testing::Test {
 protected:
  tests::ScratchDir scratch;
  const std::filesystem::path& dir = scratch.path;
  std::string Write(const std::string& name, const std::string& content) {
    std::ofstream(dir / name, std::ios::binary) << content;
    return (dir / name).string();
  }
  static std::string Line(text::TextFile& f, size_t cap = 30) {
    uint8_t buf[64];
    size_t len = 0;
    text::ReadTextLine(f, buf, cap, len);
    return std::string(reinterpret_cast<char*>(buf), len);
  }
};

TEST_F(TextFileTest, LinesEndAtCrLfOrLfAndLongLinesAreCut) {
  text::TextFile f;
  text::AssignText(f, Write("a.dat", "one\r\ntwo\nthree\rx\n" + std::string(100, 'y') + "\nlast"));
  text::OpenTextForReading(f);
  EXPECT_EQ(text::IOResult(), 0);
  EXPECT_EQ(Line(f), "one");
  EXPECT_EQ(Line(f), "two");
  EXPECT_EQ(Line(f), "three\rx");  // a CR without LF is text
  EXPECT_EQ(Line(f), std::string(30, 'y'));
  EXPECT_EQ(Line(f), "last");
  EXPECT_EQ(Line(f), "");  // past the end: empty, no error
  EXPECT_EQ(text::IOResult(), 0);
  text::CloseText(f);
  EXPECT_EQ(text::IOResult(), 0);
}

TEST_F(TextFileTest, FailuresShowInIOResult) {
  text::TextFile f;
  text::AssignText(f, (dir / "missing.dat").string());
  text::OpenTextForReading(f);
  EXPECT_NE(text::IOResult(), 0);
  EXPECT_EQ(text::IOResult(), 0);  // reading the result resets it
  Line(f);
  EXPECT_NE(text::IOResult(), 0);  // reading a file that is not open fails

  // Only regular files open, also through a link; nothing waits for a writer or device.
  const std::string fifo = (dir / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/null", dir / "null.dat");
  for (const std::string& name : {dir.string(), fifo, (dir / "null.dat").string()}) {
    text::AssignText(f, name);
    text::OpenTextForReading(f);
    EXPECT_NE(text::IOResult(), 0) << name;
    Line(f);
    EXPECT_NE(text::IOResult(), 0) << name;
  }
}

TEST_F(TextFileTest, ReadingStopsAtTheByteLimit) {
  text::TextFile f;
  text::AssignText(f, Write("long.dat", "one\n" + std::string(200000, 'x') + "\nthree\n"));
  f.byte_limit = 100000;
  text::OpenTextForReading(f);
  EXPECT_EQ(Line(f), "one");
  EXPECT_EQ(text::IOResult(), 0);
  Line(f);  // does not end within the limit
  EXPECT_NE(text::IOResult(), 0);
  EXPECT_EQ(f.bytes_read, 100000u);
  text::CloseText(f);

  text::AssignText(f, (dir / "long.dat").string());
  f.byte_limit = 200010;  // the second line ends within it
  text::OpenTextForReading(f);
  EXPECT_EQ(Line(f), "one");
  EXPECT_EQ(Line(f), std::string(30, 'x'));
  EXPECT_EQ(text::IOResult(), 0);
  text::CloseText(f);
}

}  // namespace
