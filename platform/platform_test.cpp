#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/fake/fake_backend.h"
#include "platform/platform.h"
#include "tests/test_support.h"

using namespace quilmark;

namespace {

using platform::TextToNumber;

TEST(TextToNumber, FollowsTheRuntimeRules) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  } cases[] = {
      {"0", true, 0},
      {"  42", true, 42},
      {"-17", true, -17},
      {"+5", true, 5},
      {"$1F", true, 31},
      {"-$10", true, -16},
      {"$FFFFFFFF", true, -1},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999", false, 0},
      {"12 ", false, 0},
      {"-", false, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"1a", false, 0},
      {"$", false, 0},
      {"$123456789", false, 0},
      {" - 1", false, 0},
      {"1.5", false, 0},
  };
  for (const Case& c : cases) {
    int32_t v = 12345;
    EXPECT_EQ(TextToNumber(c.text, v), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(NumberToText, DecimalWithSignAndNoPadding) {
  char buf[12];
  struct Case {
    int32_t value;
    const char* text;
  } cases[] = {{0, "0"},
               {7, "7"},
               {-1, "-1"},
               {70000, "70000"},
               {INT32_MAX, "2147483647"},
               {INT32_MIN, "-2147483648"}};
  for (const Case& c : cases)
    EXPECT_EQ(std::string(buf, platform::NumberToText(c.value, buf)), c.text);
}

class TextFileTest : public ::testing::Test {
 protected:
  tests::ScratchDir scratch;
  const std::filesystem::path& dir = scratch.path;
  std::string Write(const std::string& name, const std::string& content) {
    std::ofstream(dir / name, std::ios::binary) << content;
    return (dir / name).string();
  }
  static std::string Line(platform::TextFile& f, size_t cap = 30) {
    uint8_t buf[64];
    size_t len = 0;
    platform::ReadTextLine(f, buf, cap, len);
    return std::string(reinterpret_cast<char*>(buf), len);
  }
};

TEST_F(TextFileTest, LinesEndAtCrLfOrLfAndLongLinesAreCut) {
  platform::TextFile f;
  platform::AssignText(f,
                       Write("a.dat", "one\r\ntwo\nthree\rx\n" + std::string(100, 'y') + "\nlast"));
  platform::OpenTextForReading(f);
  EXPECT_EQ(platform::IOResult(), 0);
  EXPECT_EQ(Line(f), "one");
  EXPECT_EQ(Line(f), "two");
  EXPECT_EQ(Line(f), "three\rx");  // a CR without LF is text
  EXPECT_EQ(Line(f), std::string(30, 'y'));
  EXPECT_EQ(Line(f), "last");
  EXPECT_EQ(Line(f), "");  // past the end: empty, no error
  EXPECT_EQ(platform::IOResult(), 0);
  platform::CloseText(f);
  EXPECT_EQ(platform::IOResult(), 0);
}

TEST_F(TextFileTest, FailuresShowInIOResult) {
  platform::TextFile f;
  platform::AssignText(f, (dir / "missing.dat").string());
  platform::OpenTextForReading(f);
  EXPECT_NE(platform::IOResult(), 0);
  EXPECT_EQ(platform::IOResult(), 0);  // reading the result resets it
  Line(f);
  EXPECT_NE(platform::IOResult(), 0);  // reading a file that is not open fails

  // Only regular files open, also through a link; nothing waits for a writer or device.
  const std::string fifo = (dir / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/null", dir / "null.dat");
  for (const std::string& name : {dir.string(), fifo, (dir / "null.dat").string()}) {
    platform::AssignText(f, name);
    platform::OpenTextForReading(f);
    EXPECT_NE(platform::IOResult(), 0) << name;
    Line(f);
    EXPECT_NE(platform::IOResult(), 0) << name;
  }
}

TEST_F(TextFileTest, ReadingStopsAtTheByteLimit) {
  platform::TextFile f;
  platform::AssignText(f, Write("long.dat", "one\n" + std::string(200000, 'x') + "\nthree\n"));
  f.byte_limit = 100000;
  platform::OpenTextForReading(f);
  EXPECT_EQ(Line(f), "one");
  EXPECT_EQ(platform::IOResult(), 0);
  Line(f);  // does not end within the limit
  EXPECT_NE(platform::IOResult(), 0);
  EXPECT_EQ(f.bytes_read, 100000u);
  platform::CloseText(f);

  platform::AssignText(f, (dir / "long.dat").string());
  f.byte_limit = 200010;  // the second line ends within it
  platform::OpenTextForReading(f);
  EXPECT_EQ(Line(f), "one");
  EXPECT_EQ(Line(f), std::string(30, 'x'));
  EXPECT_EQ(platform::IOResult(), 0);
  platform::CloseText(f);
}

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::fake::Reset(); }
};

TEST_F(ConsoleTest, StartUpFixesTheModeAndTakesTheAttributeUnderTheCursor) {
  platform::fake::SetVideoMode(0x13);
  platform::AdapterMemory(platform::ColourSegment)[1] = 0x9E;  // blinking yellow on blue
  platform::InitConsole();
  platform::Registers r;
  r.SetAH(0x0F);
  platform::VideoInterrupt(r);
  EXPECT_EQ(r.AL(), 3);
  EXPECT_EQ(platform::TextAttr(), 0x1E);  // blink off
}

TEST_F(ConsoleTest, WritesAtTheCursorAndScrollsAtTheBottom) {
  platform::SetTextAttr(0x1F);
  platform::GotoXY(80, 25);
  platform::ConsoleWrite("ab");  // b wraps to a new bottom row
  EXPECT_EQ(platform::fake::CharAt(80, 24), 'a');
  EXPECT_EQ(platform::fake::CharAt(1, 25), 'b');
  EXPECT_EQ(platform::fake::AttrAt(1, 25), 0x1F);
  EXPECT_EQ(platform::fake::AttrAt(2, 25), 0x1F);  // the new row takes the console attribute
  EXPECT_EQ(platform::WhereX(), 2);
  platform::GotoXY(81, 1);  // outside the window: ignored
  EXPECT_EQ(platform::WhereX(), 2);
  platform::ConsoleWriteLn();
  EXPECT_EQ(platform::WhereY(), 25);
  EXPECT_EQ(platform::fake::CharAt(1, 24), 'b');
}

TEST_F(ConsoleTest, CtrlBreakWritesCaretCAndHaltsWith255) {
  platform::GotoXY(5, 3);
  platform::fake::QueueBreak();
  try {
    platform::ReadKey();
    FAIL() << "no halt";
  } catch (const platform::fake::Halted& h) {
    EXPECT_EQ(h.exit_code, 255);
  }
  EXPECT_EQ(platform::fake::TextAt(5, 3, 2), "^C");
  EXPECT_EQ(platform::WhereX(), 1);
  EXPECT_EQ(platform::WhereY(), 4);
}

}  // namespace
