#include "platform/terminal/exit_dump.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace quilmark;

namespace quilmark::platform::terminal {
namespace {

class ExitDumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 80 * 25; ++i) {
      screen_[i * 2] = ' ';
      screen_[i * 2 + 1] = 0x07;
    }
  }
  void Put(int x, int y, const char* text, uint8_t attr = 0x07) {
    for (size_t i = 0; i < std::strlen(text); ++i) {
      uint8_t* cell = screen_ + ((y - 1) * 80 + (x - 1) + int(i)) * 2;
      cell[0] = uint8_t(text[i]);
      cell[1] = attr;
    }
  }
  void FillRow(int y, uint8_t attr) {
    for (int x = 1; x <= 80; ++x) Put(x, y, " ", attr);
  }
  uint8_t screen_[80 * 25 * 2];
};

TEST_F(ExitDumpTest, RowsReachTheCursorOrTheLastUsedRow) {
  EXPECT_EQ(DumpRowCount(screen_, 1), 0);
  EXPECT_EQ(DumpRowCount(screen_, 25), 24);

  // Closing page: text down to row 19, the cursor left on row 21.
  for (int y = 1; y <= 19; ++y) Put(1, y, "line");
  EXPECT_EQ(DumpRowCount(screen_, 21), 20);
  // A "^C" written on row 20 moves the cursor to 21: still visible.
  Put(1, 20, "^C");
  EXPECT_EQ(DumpRowCount(screen_, 21), 20);
  // Written content below the cursor counts too.
  Put(70, 23, "x");
  EXPECT_EQ(DumpRowCount(screen_, 2), 23);
}

TEST_F(ExitDumpTest, BlankMeansBlankInTheConsoleAttribute) {
  FillRow(5, 0x1F);  // blanks on a blue bar are content
  EXPECT_EQ(DumpRowCount(screen_, 1), 5);
  SetUp();
  Put(1, 7, "\xFF", 0x07);  // 0 and 255 show as blanks
  Put(2, 7, std::string(1, '\0').c_str(), 0x07);
  EXPECT_EQ(DumpRowCount(screen_, 1), 0);
  // The page fills all 25 rows: an error line on row 12 keeps the whole page.
  for (int y = 1; y <= 25; ++y) FillRow(y, 0x1E);
  Put(1, 12, "QENT AbEnd# 3", 0x07);
  EXPECT_EQ(DumpRowCount(screen_, 13), 25);
}

TEST_F(ExitDumpTest, LinesCarryTheirColoursAndGlyphs) {
  Put(1, 1, "AB", 0x1E);
  Put(3, 1, "C");
  Put(1, 2, "\xDF", 0x07);  // upper half block
  Put(1, 3, "x", 0x07);
  EXPECT_EQ(ExitDump(screen_, 1, ColourDepth::Sixteen, 80),
            "\x1b[0;93;44mAB\x1b[0mC\n"
            "\xE2\x96\x80\n"
            "x\n");
  EXPECT_TRUE(
      ExitDump(screen_, 2, ColourDepth::Eight, 80).starts_with("\x1b[0;1;33;44mAB\x1b[0mC\n"));
}

TEST_F(ExitDumpTest, BlanksOnAColouredBackgroundAtTheEndStayAndTheLineEndsReset) {
  Put(1, 1, "Hi", 0x17);
  Put(3, 1, "  ", 0x70);
  EXPECT_EQ(ExitDump(screen_, 1, ColourDepth::Sixteen, 80),
            "\x1b[0;37;44mHi\x1b[0;30;47m  \x1b[0m\n");
}

// Closing-page rows: text in brown on black, painted to column 80, and a region that
// ends before the row's unpainted rest.
TEST_F(ExitDumpTest, LinesKeepTheirPaintedCellsAndStopAtTheTerminalsWidth) {
  FillRow(1, 0x06);
  Put(1, 1, "Shareware: copy it freely", 0x06);
  Put(1, 2, "plain   ");
  Put(1, 3, "Co      ", 0x0B);
  Put(1, 4, " ", 0x01);  // painted; on a monochrome screen an underline
  // The painted blanks up to the region's edge, cut at WIDTH, then a reset.
  const auto coloured = [](size_t width) {
    return "\x1b[0;33;40mShareware: copy it freely" + std::string(width - 25, ' ') +
           "\x1b[0m\nplain\n\x1b[0;96;40mCo      \x1b[0m\n\x1b[0;34;40m \x1b[0m\n";
  };
  struct Case {
    ColourDepth depth;
    int columns;
    std::string dump;
  } cases[] = {
      {ColourDepth::Sixteen, 80, coloured(80)},
      {ColourDepth::Sixteen, 71, coloured(71)},
      {ColourDepth::Sixteen, 5,
       "\x1b[0;33;40mShare\x1b[0m\nplain\n\x1b[0;96;40mCo   \x1b[0m\n\x1b[0;34;40m \x1b[0m\n"},
      {ColourDepth::Sixteen, 0, coloured(80)},
      {ColourDepth::Mono, 9, "Shareware\nplain\n\x1b[0;1mCo\x1b[0m\n\x1b[0;4m \x1b[0m\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.columns);
    const std::string dump = ExitDump(screen_, 5, c.depth, c.columns);
    EXPECT_EQ(dump, c.dump);
    EXPECT_EQ(dump.find('\r'), std::string::npos);
  }
}

// Rows the console scrolled off come first, each a line, blank or not, in its colours.
TEST_F(ExitDumpTest, RowsScrolledOffComeAboveTheScreensRows) {
  std::string scrolled(2 * 160, ' ');
  for (size_t i = 1; i < scrolled.size(); i += 2) scrolled[i] = 0x07;
  scrolled.replace(0, 4, "T\x0Bo\x0B");
  Put(1, 1, "bottom");
  EXPECT_EQ(ExitDump(screen_, 2, ColourDepth::Sixteen, 80, scrolled),
            "\x1b[0;96;40mTo\x1b[0m\n\nbottom\n");
}

TEST_F(ExitDumpTest, MonochromeUsesRenditionsAndHidesInvisibleCells) {
  Put(1, 1, "R", 0x70);
  Put(2, 1, "U", 0x01);
  Put(3, 1, "S", 0x00);
  Put(4, 1, "B", 0x8F);
  EXPECT_EQ(ExitDump(screen_, 1, ColourDepth::Mono, 80),
            "\x1b[0;7mR\x1b[0;4mU\x1b[0m \x1b[0;1;5mB\x1b[0m\n");
}

TEST(SgrFor, DefaultStyleIsAPlainReset) {
  EXPECT_EQ(SgrFor(CellStyle{}), "\x1b[0m");
  CellStyle bright;
  bright.fg = 8;
  bright.bg = 0;
  EXPECT_EQ(SgrFor(bright), "\x1b[0;90;40m");
  EXPECT_EQ(SgrFor(bright, true), "\x1b[0;38;2;85;85;85;48;2;0;0;0m");  // direct colour
  EXPECT_EQ(SgrFor(CellStyle{}, true), "\x1b[0m");
}

}  // namespace
}  // namespace quilmark::platform::terminal
