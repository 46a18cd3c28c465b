/*
 * Checks cursor shape, position and row count through the fake machine, looking at the registers
 * passed to the video call as well as the cursor state that results. Each case starts from a fresh
 * machine, so that logged calls and cursor state are its own.
 */
#include "screen/cursor.h"

#include <gtest/gtest.h>

#include <utility>

#include "platform/fake/fake_backend.h"
#include "screen/test_machine.h"

using namespace quilmark;

namespace {

namespace fake = platform::fake;
using screen::test::FreshMachine;

TEST(SetCursorShape, StartAndEndLinesWithZeroZeroHiding) {
  struct Case {
    uint8_t start, end, ch, cl;
  } cases[] = {{0, 0, 0x20, 0x00}, {0, 1, 0, 1}, {6, 7, 6, 7}, {0, 13, 0, 13}};
  for (const Case& c : cases) {
    FreshMachine();
    screen::SetCursorShape(c.start, c.end);
    auto video = fake::CallsOf(fake::CallKind::Video);
    ASSERT_EQ(video.size(), 1u);
    EXPECT_EQ(video[0].in.AH(), 0x01);
    EXPECT_EQ(video[0].in.CH(), c.ch);
    EXPECT_EQ(video[0].in.CL(), c.cl);
    EXPECT_EQ(fake::CursorStart(), c.ch);
    EXPECT_EQ(fake::CursorEnd(), c.cl);
  }
}

TEST(CursorShapes, BlockAndLineByAdapter) {
  struct Case {
    uint8_t mode;
    void (*shape)();
    uint8_t start, end;
  } cases[] = {{7, screen::CursorBlock, 0, 13},
               {7, screen::CursorLine, 12, 13},
               {3, screen::CursorBlock, 0, 7},
               {3, screen::CursorLine, 6, 7}};
  for (const Case& c : cases) {
    FreshMachine(c.mode);
    c.shape();
    EXPECT_EQ(fake::CursorStart(), c.start) << int(c.mode);
    EXPECT_EQ(fake::CursorEnd(), c.end) << int(c.mode);
  }
}

TEST(SetCursorPos, MovesWithinTheWindowOnly) {
  FreshMachine();
  screen::SetCursorPos(5, 7);
  EXPECT_EQ(fake::CursorX(), 5);
  EXPECT_EQ(fake::CursorY(), 7);
  // Each pair is one step outside the 80 by 25 window, so the cursor must stay at 5, 7.
  for (auto [x, y] : {std::pair{81, 1}, {0, 1}, {1, 26}, {1, 0}}) {
    screen::SetCursorPos(uint8_t(x), uint8_t(y));
    EXPECT_EQ(fake::CursorX(), 5) << x << "," << y;
    EXPECT_EQ(fake::CursorY(), 7) << x << "," << y;
  }
  screen::SetCursorPos(80, 25);
  EXPECT_EQ(fake::CursorX(), 80);
  EXPECT_EQ(fake::CursorY(), 25);
}

TEST(InitScreenRows, CountsTheConsoleWindowRows) {
  FreshMachine();
  screen::InitScreenRows();
  // The bottom row is counted from 0: 24 + 1 gives 25.
  EXPECT_EQ(screen::ScreenRows, 25);
}

}  // namespace
