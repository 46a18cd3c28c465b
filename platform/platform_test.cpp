// The console of the emulated PC on the fake backend.
#include <gtest/gtest.h>

#include "platform/fake/fake_backend.h"
#include "platform/platform.h"

using namespace quilmark;

namespace {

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
