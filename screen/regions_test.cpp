/*
 * Checks that clearing, recolouring and highlighted text change exactly the intended cells of
 * colour memory. The screen tests build a new machine, take a snapshot, make one call and compare
 * the whole segment with an expected list, so a stray write fails like a missed one. Where the
 * screen is first filled with letters, the snapshot must follow the fill. Expected cells must be
 * in memory order, as the lists are compared element by element.
 */
#include "screen/regions.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fake/fake_backend.h"
#include "screen/direct_video.h"
#include "screen/test_machine.h"

using namespace quilmark;

namespace {

namespace fake = platform::fake;
using platform::ColourSegment;
using screen::test::Cell;
using screen::test::CellsOf;
using screen::test::ChangedCells;
using screen::test::FreshMachine;
using screen::test::Memory;

// Fills the screen with letters so that blanks and kept characters both show.
void FillWithLetters() {
  uint8_t* m = platform::AdapterMemory(ColourSegment);
  for (int i = 0; i < 80 * 25; ++i) {
    // No letter equals a blank, and 07h differs from the 1Eh the tests write, so each cell a call
    // touches counts as changed.
    m[2 * i] = uint8_t('A' + i % 26);
    m[2 * i + 1] = 0x07;
  }
}

struct Rect {
  int left, top, right, bottom;
};

// The cells of R in memory order, each from the letter screen with CH (0: kept) and ATTR.
std::vector<Cell> RectCells(const std::vector<Rect>& rects, uint8_t ch, uint8_t attr) {
  // A kept letter is worked out again by the formula of the fill: column 2 of row 2 is cell 81,
  // and 81 % 26 = 3 gives D.
  std::vector<Cell> out;
  for (const Rect& r : rects)
    for (int y = r.top; y <= r.bottom; ++y)
      for (int x = r.left; x <= r.right; ++x)
        out.push_back({x, y, ch ? ch : uint8_t('A' + ((y - 1) * 80 + x - 1) % 26), attr});
  return out;
}

// Without the clamp, the right end 100 would blank 20 cells of row 4 as well.
TEST(ClearRegion, BlanksTheRectangleUpToColumn80) {
  struct Case {
    int16_t left, top, right, bottom;
    std::vector<Rect> blanked;
  } cases[] = {
      {3, 2, 6, 4, {{3, 2, 6, 4}}},
      {1, 3, 100, 3, {{1, 3, 80, 3}}},  // right end clamped
      {1, 1, 80, 25, {{1, 1, 80, 25}}},
      {7, 5, 7, 5, {{7, 5, 7, 5}}},
      {1, 5, 10, 4, {}},  // top below bottom
      {8, 2, 7, 3, {}},   // left one past right: width 0
  };
  for (const Case& c : cases) {
    FreshMachine();
    FillWithLetters();
    auto before = Memory(ColourSegment);
    screen::ClearRegion(c.left, c.top, c.right, c.bottom, 14, 1);
    EXPECT_EQ(ChangedCells(before, ColourSegment), RectCells(c.blanked, ' ', 0x1E))
        << c.left << "," << c.top << "," << c.right << "," << c.bottom;
  }
}

// Columns 75 to 84 are ten cells: six end row 1 and four begin row 2, hence two rectangles for one
// call.
TEST(PaintAttr, RecoloursWithoutTouchingCharacters) {
  struct Case {
    uint8_t left, top, right, bottom;
    std::vector<Rect> painted;
  } cases[] = {
      {2, 2, 5, 3, {{2, 2, 5, 3}}},
      {75, 1, 84, 1, {{75, 1, 80, 1}, {1, 2, 4, 2}}},  // no clamp: the run goes on
      {1, 5, 10, 4, {}},
      {8, 2, 7, 3, {}},
  };
  for (const Case& c : cases) {
    FreshMachine();
    FillWithLetters();
    auto before = Memory(ColourSegment);
    screen::PaintAttr(c.left, c.top, c.right, c.bottom, 14, 1);
    EXPECT_EQ(ChangedCells(before, ColourSegment), RectCells(c.painted, 0, 0x1E))
        << int(c.left) << "," << int(c.top) << "," << int(c.right) << "," << int(c.bottom);
  }
}

TEST(RepeatChar, CountCopiesOfTheCharacter) {
  EXPECT_EQ(screen::RepeatChar(0, 'x').Length(), 0u);
  EXPECT_EQ(screen::RepeatChar(255, '-').Str(), std::string(255, '-'));
  EXPECT_EQ(screen::RepeatChar(80, 0xDF).Str(), std::string(80, '\xDF'));
}

// The cells written from column 10 of row 5: the characters and, for each, n (normal
// 07h) or h (highlight 0Fh); with the mouse bracket count, one per PutText.
TEST(PutHighlighted, TildesSwitchColourAndTakeNoCell) {
  struct Case {
    const char* text;
    const char* chars;
    const char* colours;
    size_t puts;
  } cases[] = {
      {"ab~cd~ef", "abcdef", "nnhhnn", 3},
      {"~x", "x", "h", 1},
      {"ab~", "ab", "nn", 2},
      {"~~", "", "", 1},
      {"a~b", "ab", "nh", 2},
      {"plain", "plain", "nnnnn", 1},
      {"~a~~b", "ab", "hh", 2},
  };
  for (const Case& c : cases) {
    FreshMachine();
    // Without a shown cursor no mouse calls would be recorded, and there would be no brackets to
    // count.
    screen::test::ShowMouseCursor();
    auto before = Memory(ColourSegment);
    screen::PutHighlighted(10, 5, 15, 7, 0, c.text);
    std::vector<Cell> expected;
    for (size_t i = 0; c.chars[i]; ++i)
      expected.push_back(
          {int(10 + i), 5, uint8_t(c.chars[i]), uint8_t(c.colours[i] == 'h' ? 0x0F : 0x07)});
    EXPECT_EQ(ChangedCells(before, ColourSegment), expected) << c.text;
    // Each bracket is two calls, hide and show. A piece before a tilde is put only if it has
    // characters, but the last piece even when empty: ab~ gives 2 and ~x gives 1.
    EXPECT_EQ(fake::CallsOf(fake::CallKind::Mouse).size(), 2 * c.puts) << c.text;
  }
}

TEST(PutHighlighted, PiecesFollowTheNoClippingRule) {
  FreshMachine();
  auto before = Memory(ColourSegment);
  // The first piece takes columns 79 and 80, so the second starts at column 81, which is column 1
  // of row 2.
  screen::PutHighlighted(79, 1, 15, 7, 1, "ab~cd");
  auto expected = CellsOf(79, 1, "ab", 0x17);
  for (const Cell& c : CellsOf(1, 2, "cd", 0x1F)) expected.push_back(c);
  EXPECT_EQ(ChangedCells(before, ColourSegment), expected);
}

}  // namespace
