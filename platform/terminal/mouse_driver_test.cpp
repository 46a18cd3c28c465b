#include "platform/terminal/mouse_driver.h"

#include <gtest/gtest.h>

using namespace quilmark;

namespace quilmark::platform::terminal {
namespace {

InputEvent Report(MouseAction action, uint8_t button, uint16_t col = 1, uint16_t row = 1) {
  InputEvent ev{};
  ev.kind = InputEvent::Kind::Mouse;
  ev.mouse = {action, button, col, row};
  return ev;
}

Registers Call(MouseDriver& d, uint16_t fn, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  Registers r;
  r.ax = fn;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  CallMouseDriver(d, r);
  return r;
}

class MouseDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    driver_.installed = true;
    Call(driver_, 0);
  }
  uint16_t Buttons() { return Call(driver_, 3).bx; }
  MouseDriver driver_;
};

TEST_F(MouseDriverTest, ResetAnswersOnlyWhenTheTerminalReportsAMouse) {
  Registers r = Call(driver_, 0);
  EXPECT_EQ(r.ax, 0xFFFF);
  EXPECT_EQ(r.bx, 3);
  MouseDriver absent;
  EXPECT_EQ(Call(absent, 0).ax, 0);
}

TEST_F(MouseDriverTest, AQuickClickIsSeenByExactlyOneQuery) {
  FeedMouse(driver_, Report(MouseAction::Press, MouseLeft));
  FeedMouse(driver_, Report(MouseAction::Release, MouseLeft));
  EXPECT_EQ(Buttons(), 1);
  EXPECT_EQ(Buttons(), 0);
}

// A click the key reader did not see, as it was waiting on the keyboard alone, expires
// when it takes a key that came after the click; a button still held is still down,
// and a click that came after the key is still seen once.
TEST_F(MouseDriverTest, AnUnseenClickExpiresWhenALaterKeyIsTaken) {
  EXPECT_EQ(UnseenPresses(driver_), 0u);
  FeedMouse(driver_, Report(MouseAction::Press, MouseRight));
  FeedMouse(driver_, Report(MouseAction::Release, MouseRight));
  FeedMouse(driver_, Report(MouseAction::Press, MouseLeft));
  const uint32_t before_key = UnseenPresses(driver_);
  EXPECT_NE(before_key, 0u);
  KeyTaken(driver_, before_key);
  EXPECT_EQ(Buttons(), 1);
  FeedMouse(driver_, Report(MouseAction::Release, MouseLeft));
  EXPECT_EQ(Buttons(), 0);

  KeyTaken(driver_, before_key);  // an old key does not touch a later click
  FeedMouse(driver_, Report(MouseAction::Press, MouseMiddle));
  FeedMouse(driver_, Report(MouseAction::Release, MouseMiddle));
  KeyTaken(driver_, 0);  // a key that came before it
  KeyTaken(driver_, before_key);
  EXPECT_EQ(Buttons(), 4);
  EXPECT_EQ(Buttons(), 0);
}

TEST_F(MouseDriverTest, AHeldButtonStaysUntilItsRelease) {
  FeedMouse(driver_, Report(MouseAction::Press, MouseRight));
  EXPECT_EQ(Buttons(), 2);
  EXPECT_EQ(Buttons(), 2);
  FeedMouse(driver_, Report(MouseAction::Press, MouseMiddle));
  EXPECT_EQ(Buttons(), 6);
  FeedMouse(driver_, Report(MouseAction::Release, MouseRight));
  FeedMouse(driver_, Report(MouseAction::Release, MouseMiddle));
  EXPECT_EQ(Buttons(), 0);
}

// A press whose release never comes (a terminal that reports presses only, or lost the
// release) would hold the button for good, and a held button's key wins over keys: a key
// lets go of it. A press no query has seen yet is still seen once, and a late release
// changes nothing.
TEST_F(MouseDriverTest, AKeyLetsGoOfAHeldButton) {
  FeedMouse(driver_, Report(MouseAction::Press, MouseLeft));
  EXPECT_EQ(Buttons(), 1);
  KeyArrived(driver_);
  EXPECT_EQ(Buttons(), 0);
  FeedMouse(driver_, Report(MouseAction::Release, MouseLeft));
  EXPECT_EQ(Buttons(), 0);

  FeedMouse(driver_, Report(MouseAction::Press, MouseMiddle));
  KeyArrived(driver_);
  EXPECT_EQ(Buttons(), 4);
  EXPECT_EQ(Buttons(), 0);
}

TEST_F(MouseDriverTest, ALostFocusLetsGoOfEveryButton) {
  FeedMouse(driver_, Report(MouseAction::Press, MouseLeft));
  EXPECT_EQ(Buttons(), 1);
  InputEvent lost{};
  lost.kind = InputEvent::Kind::FocusLost;
  FeedMouse(driver_, lost);
  EXPECT_EQ(Buttons(), 0);
}

TEST_F(MouseDriverTest, PositionIsInDriverUnitsAndStaysOnThePage) {
  struct Case {
    uint16_t col, row, x, y;
  } cases[] = {{1, 1, 0, 0}, {10, 5, 72, 32}, {80, 25, 632, 192}, {200, 60, 632, 192}};
  for (const Case& c : cases) {
    FeedMouse(driver_, Report(MouseAction::Press, MouseLeft, c.col, c.row));
    Registers r = Call(driver_, 3);
    EXPECT_EQ(r.cx, c.x) << c.col;
    EXPECT_EQ(r.dx, c.y) << c.row;
  }
  // A report that cannot carry the position keeps the last one.
  FeedMouse(driver_, Report(MouseAction::Release, MouseLeft, 0, 0));
  Registers r = Call(driver_, 3);
  EXPECT_EQ(r.cx, 632);
  EXPECT_EQ(r.dx, 192);
}

TEST_F(MouseDriverTest, TheTextCursorShowsOnlyWhileShownAndOnlyUnderThePointer) {
  Call(driver_, 10, 0, 0x7000, 0x0C04);  // light red diamond on the cell's background
  FeedMouse(driver_, Report(MouseAction::Release, MouseLeft, 3, 2));
  EXPECT_EQ(CellUnderPointer(driver_, 3, 2, 0x1E41), 0x1E41);  // hidden after reset
  Call(driver_, 1);
  EXPECT_EQ(CellUnderPointer(driver_, 3, 2, 0x1E41), 0x1C04);
  EXPECT_EQ(CellUnderPointer(driver_, 4, 2, 0x1E41), 0x1E41);
  Call(driver_, 2);
  Call(driver_, 2);
  Call(driver_, 1);  // the driver counts: one show does not undo two hides
  EXPECT_EQ(CellUnderPointer(driver_, 3, 2, 0x1E41), 0x1E41);
}

}  // namespace
}  // namespace quilmark::platform::terminal
