#include "platform/terminal/row_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace quilmark;

namespace quilmark::platform::terminal {
namespace {

constexpr uint8_t Blue = 0x17, Magenta = 0x5F, Title = 0x4F;

// A screen laid out as the main page is: title, a rule, help text, the table, the
// prompt row with the field, a result row, key help; blank rows in between.
struct Screen {
  uint8_t cells[FitRows * FitColumns * 2];
  Screen() {
    for (int row = 1; row <= FitRows; ++row)
      Fill(row, row == 1 ? Title : row >= 24 ? Magenta : Blue);
    for (int row : {1, 2, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 20, 25}) Write(row, "text");
  }
  void Fill(int row, uint8_t attr) {
    for (int col = 0; col < FitColumns; ++col) {
      cells[((row - 1) * FitColumns + col) * 2] = ' ';
      cells[((row - 1) * FitColumns + col) * 2 + 1] = attr;
    }
  }
  void Write(int row, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i)
      cells[((row - 1) * FitColumns + 1 + int(i)) * 2] = uint8_t(text[i]);
  }
};

// The screen rows (1-based) that the terminal's rows show, top down.
std::vector<int> Shown(const RowFit& fit) {
  std::vector<int> rows;
  rows.reserve(size_t(fit.count));
  for (int t = 0; t < fit.count; ++t) rows.push_back(ScreenRowFor(fit, t) + 1);
  return rows;
}

std::vector<int> AllBut(std::initializer_list<int> left_out) {
  std::vector<int> rows;
  for (int row = 1; row <= FitRows; ++row)
    if (std::find(left_out.begin(), left_out.end(), row) == left_out.end()) rows.push_back(row);
  return rows;
}

constexpr int CursorRow = 19;  // 0-based: the prompt row 20

TEST(RowFit, TwentyFourRowsLeaveOutTheLowestBlankRowAndKeepItOutWhileTextComes) {
  Screen s;
  RowFit fit;
  ASSERT_TRUE(FitRowsTo(fit, s.cells, CursorRow, 24));
  EXPECT_EQ(Shown(fit), AllBut({24}));
  EXPECT_EQ(ScreenRowFor(fit, 23), 24);  // the terminal's last row shows the key help

  // The result line appears on a row that was blank: nothing moves.
  s.Write(22, "The Soundex/Miracode for SMITH is S530");
  ASSERT_TRUE(FitRowsTo(fit, s.cells, CursorRow, 24));
  EXPECT_EQ(Shown(fit), AllBut({24}));
  s.Fill(22, Blue);
  ASSERT_TRUE(FitRowsTo(fit, s.cells, CursorRow, 24));
  EXPECT_EQ(Shown(fit), AllBut({24}));

  // Back at full size every row shows, each where it is.
  ASSERT_TRUE(FitRowsTo(fit, s.cells, CursorRow, 25));
  EXPECT_EQ(Shown(fit), AllBut({}));
  ASSERT_TRUE(FitRowsTo(fit, s.cells, CursorRow, 40));
  EXPECT_EQ(Shown(fit), AllBut({}));
  EXPECT_EQ(ScreenRowFor(fit, 30), 30);
}

TEST(RowFit, ARowThatOnceHeldSomethingIsNeverLeftOut) {
  Screen s;
  RowFit fit;
  s.Write(24, "a message");
  ASSERT_TRUE(FitRowsTo(fit, s.cells, CursorRow, 25));
  s.Fill(24, Magenta);
  ASSERT_TRUE(FitRowsTo(fit, s.cells, CursorRow, 24));
  EXPECT_EQ(Shown(fit), AllBut({23}));

  // A row of blanks in two attributes is not blank, nor is the cursor's row.
  s.cells[(22 * FitColumns + 40) * 2 + 1] = 0x07;
  ASSERT_TRUE(FitRowsTo(fit, s.cells, 20, 22));
  EXPECT_EQ(Shown(fit), AllBut({22, 19, 18}));
}

TEST(RowFit, ARowLeftOutComesBackWhenItGetsTextAndAnotherBlankOneGoes) {
  Screen s;
  RowFit fit;
  // The first showing may come before the page is drawn: all blank.
  Screen blank;
  for (int row = 1; row <= FitRows; ++row) blank.Fill(row, 0x07);
  ASSERT_TRUE(FitRowsTo(fit, blank.cells, 0, 24));
  EXPECT_EQ(Shown(fit), AllBut({25}));
  ASSERT_TRUE(FitRowsTo(fit, s.cells, CursorRow, 24));
  EXPECT_EQ(Shown(fit), AllBut({24}));
}

TEST(RowFit, AScreenWithTooFewBlankRowsDoesNotFit) {
  Screen s;
  RowFit fit;
  ASSERT_TRUE(FitRowsTo(fit, s.cells, CursorRow, 24));
  EXPECT_EQ(RowsNeeded(fit, s.cells, CursorRow), 16);
  EXPECT_FALSE(FitRowsTo(fit, s.cells, CursorRow, 15));
  EXPECT_EQ(Shown(fit), AllBut({24}));  // the last choice stands
  ASSERT_TRUE(FitRowsTo(fit, s.cells, CursorRow, 16));
  EXPECT_EQ(Shown(fit), AllBut({3, 4, 11, 18, 19, 21, 22, 23, 24}));

  // The result row was left out at this size; its text needs a row no other can give up.
  s.Write(22, "result");
  EXPECT_FALSE(FitRowsTo(fit, s.cells, CursorRow, 16));
  EXPECT_EQ(RowsNeeded(fit, s.cells, CursorRow), 17);
  ASSERT_TRUE(FitRowsTo(fit, s.cells, CursorRow, 17));
  EXPECT_EQ(Shown(fit), AllBut({3, 4, 11, 18, 19, 21, 23, 24}));
}

}  // namespace
}  // namespace quilmark::platform::terminal
