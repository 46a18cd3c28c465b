/*
 * Runs the key reader against a fake platform: a test queues keyboard bytes, button states or tick
 * counts, calls GetKey, then checks the code returned, HighCharKey and the platform calls that
 * were recorded. The fixture goes through the start-up steps without a mouse; tests that need one
 * go through them again with a driver in place. A counting idle hook tells how many passes the
 * wait took. The reader's variables are global, so LastClickTicks and the hooks carry over from
 * one GetKey to the next.
 */
#include "input/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "input/mouse.h"
#include "platform/fake/fake_backend.h"
#include "tests/fresh_program.h"

using namespace quilmark;

namespace {

namespace fake = platform::fake;
using fake::CallKind;
using input::KeyCode;

// The driver's button bits, not the states ReadMouseState gives: Right | Middle is 6, which
// ButtonStates turns into state 4.
constexpr uint16_t Left = 1, Right = 2, Middle = 4;

// Globals because IdleHook is a plain function pointer and its function can capture nothing.
int idle_calls = 0;
bool high_char_while_waiting = false;
void CountIdle() {
  ++idle_calls;
  // Sampled inside the wait, since GetKey settles the flag only after a key is in hand.
  high_char_while_waiting = input::HighCharKey;
}

class KeyReader : public ::testing::Test {
 protected:
  void SetUp() override { Start(false); }

  // A fresh machine, with or without a mouse driver, through the start-up steps.
  static void Start(bool mouse) {
    tests::FreshProgram();
    if (mouse) fake::SetMouseDriver(0x0180, true);
    // The driver must be in place by now: InitMouse asks for it once, and InitKeyboard sets the
    // text cursor only if MousePresent came out true.
    input::InitMouse();
    input::InitKeyboard();
    idle_calls = 0;
    high_char_while_waiting = false;
    // Has to follow InitKeyboard, which puts the do-nothing hooks back. The calls are cleared last
    // so that the driver reset and cursor call of the start-up are not counted.
    input::IdleHook = CountIdle;
    fake::ClearCalls();
  }
  // The hooks outlive the fixture, so the ones set here are taken out again.
  void TearDown() override { input::ResetKeyHooks(); }
};

TEST_F(KeyReader, EveryCharacterIsItsOwnCode) {
  // Starts at 1 because a zero byte announces an extended key and makes GetKey read a second byte.
  for (int ch = 1; ch <= 255; ++ch) {
    fake::QueueByte(uint8_t(ch));
    EXPECT_EQ(input::GetKey(), ch);
    EXPECT_EQ(input::HighCharKey, ch >= 128) << ch;
  }
  EXPECT_TRUE(fake::CallsOf(CallKind::Mouse).empty());
  EXPECT_TRUE(fake::CallsOf(CallKind::Ticks).empty());
}

// The extended-key tables, written out by range, checked over all 256 scan codes.
TEST_F(KeyReader, ExtendedKeysMapOrAreDropped) {
  // Codes rise by one with the scan code inside a range: 0x3B gives 187, so 0x44, nine further on,
  // gives 196, which is KeyF10.
  struct Range {
    uint8_t first, last;
    int code_of_first;
  } mapped[] = {
      {0x0F, 0x0F, 143}, {0x10, 0x19, 144}, {0x1E, 0x26, 158}, {0x2C, 0x32, 172}, {0x3B, 0x44, 187},
      {0x47, 0x49, 199}, {0x4B, 0x4B, 203}, {0x4D, 0x4D, 205}, {0x4F, 0x53, 207}, {0x54, 0x5D, 212},
      {0x5E, 0x67, 222}, {0x68, 0x71, 232}, {0x72, 0x77, 242}, {0x78, 0x7F, 248}, {0x80, 0x83, 134},
      {0x84, 0x84, 138}, {0x85, 0x8C, 139},
  };
  int expected[256] = {};  // 0: dropped
  for (const Range& r : mapped)
    for (int s = r.first; s <= r.last; ++s) expected[s] = r.code_of_first + (s - r.first);

  for (int scan = 0; scan < 256; ++scan) {
    SCOPED_TRACE(testing::Message() << "scan " << std::hex << scan);
    idle_calls = 0;
    fake::QueueScan(uint8_t(scan));
    // After a dropped key the next one is read at once, and a character of 128 or more
    // is still a typed character: the dropped key changes nothing.
    fake::QueueByte(200);
    KeyCode key = input::GetKey();
    // One pass even for a dropped key: the second loop of GetKey reads the next key without
    // calling the idle hook.
    EXPECT_EQ(idle_calls, 1);
    if (expected[scan]) {
      EXPECT_EQ(key, expected[scan]);
      EXPECT_FALSE(input::HighCharKey);
      EXPECT_EQ(input::GetKey(), 200);  // the next key stayed in the buffer
      EXPECT_TRUE(input::HighCharKey);
    } else {
      EXPECT_EQ(key, 200);
      EXPECT_TRUE(input::HighCharKey);
    }
    // Stops the test here, as a byte left over would shift the results of the scan codes after it.
    ASSERT_EQ(fake::PendingKeys(), 0u);
  }
}

// The code alone cannot tell the two apart. Byte 160 is returned as read with HighCharKey still
// true; bytes 0, 0x20 go through ExtendedKeyCodes, which also gives 160, but clear the flag first.
TEST_F(KeyReader, TypedCharacterAndExtendedKeyOfTheSameCode) {
  struct Case {
    std::vector<uint8_t> bytes;
    KeyCode key;
    bool high_char;
  } cases[] = {{{160}, 160, true},       // á
               {{0, 0x20}, 160, false},  // Alt-D
               {{27}, 27, false},        // Esc
               {{0, 0x3B}, 187, false},  // F1
               {{13}, 13, false}};
  for (const Case& c : cases) {
    for (uint8_t b : c.bytes) fake::QueueByte(b);
    EXPECT_EQ(input::GetKey(), c.key);
    EXPECT_EQ(input::HighCharKey, c.high_char) << int(c.key);
  }
}

TEST_F(KeyReader, DroppedKeyThenBlocksOnTheKeyboardWithoutIdling) {
  Start(true);
  fake::QueueScan(0x4C);  // keypad centre
  // With the queue empty, the read after the dropped key throws in the fake, where a real keyboard
  // would block.
  EXPECT_THROW(input::GetKey(), fake::OutOfInput);
  EXPECT_EQ(idle_calls, 1);
  EXPECT_EQ(fake::CallsOf(CallKind::Mouse).size(), 1u);
  // PollMouse reads the ticks before it looks at the buttons, so a poll that finds none pressed
  // still counts one.
  EXPECT_EQ(fake::CallsOf(CallKind::Ticks).size(), 1u);
}

TEST_F(KeyReader, IdleHookRunsOnEveryPassWithHighCharKeySet) {
  int polls = 0;
  fake::OnPoll([&] {
    // The key arrives during the third keyboard test. The hook runs before that test in a pass, so
    // it has been called three times by then.
    if (++polls == 3) fake::QueueText("k");
  });
  EXPECT_EQ(input::GetKey(), 'k');
  EXPECT_EQ(idle_calls, 3);
  EXPECT_TRUE(high_char_while_waiting);
  // 'k' is 107, below 128, so the flag that was true during the wait is cleared at the end.
  EXPECT_FALSE(input::HighCharKey);
}

TEST_F(KeyReader, MouseButtonsAsKeys) {
  struct Case {
    uint16_t buttons;
    int key;  // 0: none, GetKey goes on waiting
  } cases[] = {{Left, 133},
               {Right, 27},
               {Middle, 187},
               {Left | Middle, 187},
               {Right | Middle, 187},
               {Left | Right, 0},
               {Left | Right | Middle, 0},
               {0, 0}};
  int keyboard_tests = 0;
  for (const Case& c : cases) {
    Start(true);
    keyboard_tests = 0;
    fake::OnPoll([&] { ++keyboard_tests; });
    // A button state that gives no key leaves the next poll to decide.
    fake::ScriptMouse({{c.buttons, 0, 0}, {Left, 0, 0}});
    // For a chord the first poll gives nothing and the second, with Left, ends the wait with 133.
    EXPECT_EQ(input::GetKey(), c.key ? c.key : 133) << c.buttons;
    EXPECT_FALSE(input::HighCharKey);
    EXPECT_EQ(fake::CallsOf(CallKind::Mouse).size(), c.key ? 1u : 2u) << c.buttons;
    // The keyboard is asked on every pass, the one with the mouse key too.
    EXPECT_EQ(keyboard_tests, c.key ? 1 : 2) << c.buttons;
    // The delay comes after the check for a key-giving state, so a pass with a chord or no button
    // adds none.
    EXPECT_EQ(fake::CallsOf(CallKind::Delay).size(), 1u) << c.buttons;
  }
}

TEST_F(KeyReader, MouseKeyWaitsByTheTimeSinceThePreviousOne) {
  struct Case {
    int32_t last;
    uint32_t now;
    uint32_t delay_ms;
  } cases[] = {
      {0, 100, 300},      {90, 100, 300},     // 10 ticks: 549 ms
      {91, 100, 20},                          // 9 ticks: 495 ms
      {100, 100, 20},     {0x1800AF, 0, 20},  // the count wrapped at midnight: negative gap
      {0, 0x1800AF, 300},
  };
  for (const Case& c : cases) {
    Start(true);
    input::LastClickTicks = c.last;
    fake::SetTicks(c.now);
    fake::ScriptMouse({{Left, 0, 0}});
    EXPECT_EQ(input::GetKey(), 133);
    auto delays = fake::CallsOf(CallKind::Delay);
    ASSERT_EQ(delays.size(), 1u);
    EXPECT_EQ(delays[0].value, c.delay_ms) << c.last << " -> " << c.now;
    // The count stored is the one read before the delay, so the delay itself is part of the next
    // gap.
    EXPECT_EQ(input::LastClickTicks, int32_t(c.now));
  }
}

TEST_F(KeyReader, HeldButtonRepeatsAndTheTypedKeyWaitsForTheRelease) {
  Start(true);
  // The gaps are 100, 0 and 1 ticks, counted from a LastClickTicks of 0, hence 300, 20 and 20 ms.
  // The fourth count goes to the poll that finds the button released.
  fake::ScriptTicks({100, 100, 101, 101});
  fake::ScriptMouse({{Left, 0, 0}, {Left, 0, 0}, {Left, 0, 0}});
  fake::QueueText("x");
  EXPECT_EQ(input::GetKey(), 133);
  EXPECT_EQ(input::GetKey(), 133);
  EXPECT_EQ(input::GetKey(), 133);
  // A mouse key in hand skips the loop that reads the keyboard, so the character is still waiting.
  EXPECT_EQ(fake::PendingKeys(), 1u);
  EXPECT_EQ(input::GetKey(), 'x');
  std::vector<uint32_t> delays;
  for (const auto& c : fake::CallsOf(CallKind::Delay)) delays.push_back(c.value);
  EXPECT_EQ(delays, (std::vector<uint32_t>{300, 20, 20}));
}

// A held button paces its keys by the reader's delays alone: no keyboard test in
// between may wait, so the repeat keeps 20 ms. Without a button, an idle hook of the
// program's own or a chord, nothing changes until input comes, and the wait says so.
TEST_F(KeyReader, KeyWaitsLetTheHeldButtonSetThePace) {
  using platform::KeyWait;
  Start(true);
  fake::ScriptTicks({100, 100, 101, 101, 102});
  fake::ScriptMouse({{Left, 0, 0}, {Left, 0, 0}, {Left, 0, 0}, {Left, 0, 0}});
  for (int i = 0; i < 4; ++i) EXPECT_EQ(input::GetKey(), 133);
  std::vector<uint32_t> delays;
  for (const auto& c : fake::CallsOf(CallKind::Delay)) delays.push_back(c.value);
  EXPECT_EQ(delays, (std::vector<uint32_t>{300, 20, 20, 20}));
  // One keyboard test for each of the four calls, made with the key already in hand.
  EXPECT_EQ(fake::KeyWaits(), std::vector<KeyWait>(4, KeyWait::None));

  struct Case {
    bool own_idle_hook;
    uint16_t buttons;
    KeyWait wait;
  } cases[] = {
      {false, 0, KeyWait::UntilInput},
      {true, 0, KeyWait::Tick},
      {false, Left | Right, KeyWait::Tick},  // a chord gives no key but may change
  };
  for (const Case& c : cases) {
    Start(true);
    // Start installs CountIdle, and any hook other than NoIdle turns the wait into Tick.
    if (!c.own_idle_hook) input::ResetKeyHooks();
    fake::ScriptMouse({{c.buttons, 0, 0}});
    // Queued during the first keyboard test, so the wait takes one pass and records one entry.
    fake::OnPoll([] { fake::QueueText("k"); });
    EXPECT_EQ(input::GetKey(), 'k');
    EXPECT_EQ(fake::KeyWaits(), std::vector<KeyWait>{c.wait})
        << c.own_idle_hook << " " << c.buttons;
  }
}

// A cell is 8 driver units wide and high, counted from 1: 7 / 8 + 1 is 1, 639 / 8 + 1 is 80, and
// the largest value, 65535, gives 8192, which still fits int16_t.
TEST_F(KeyReader, MousePositionInTextCells) {
  struct Case {
    uint16_t x, y;
    int16_t column, row;
  } cases[] = {{0, 0, 1, 1}, {7, 7, 1, 1}, {8, 8, 2, 2}, {639, 199, 80, 25}, {65535, 0, 8192, 1}};
  for (const Case& c : cases) {
    Start(true);
    fake::ScriptMouse({{0, c.x, c.y}});
    fake::QueueText("k");
    // Called for its poll, which stores the position even when no button is pressed.
    input::GetKey();
    EXPECT_EQ(input::MouseColumn, c.column) << c.x;
    EXPECT_EQ(input::MouseRow, c.row) << c.y;

    // Neither 9 as a state nor 0 as a 1-based position can be a result, so the values checked
    // below must have been written by the call.
    uint8_t state = 9;
    int16_t column = 0, row = 0;
    fake::ScriptMouse({{Right, c.x, c.y}});
    input::ReadMouseState(state, column, row);
    EXPECT_EQ(state, 2);
    EXPECT_EQ(column, c.column);
    EXPECT_EQ(row, c.row);
  }
}

TEST_F(KeyReader, WithoutAMouseNeitherMouseNorTicksAreRead) {
  // A pressed button that would give 133 if the mouse were polled; MousePresent is false here, so
  // GetKey skips the poll.
  fake::ScriptMouse({{Left, 0, 0}});
  fake::QueueText("a");
  EXPECT_EQ(input::GetKey(), 'a');
  EXPECT_TRUE(fake::CallsOf(CallKind::Mouse).empty());
  EXPECT_TRUE(fake::CallsOf(CallKind::Ticks).empty());
  EXPECT_TRUE(fake::CallsOf(CallKind::Delay).empty());
}

void ToCapitalA(KeyCode& key) { key = 'A'; }

TEST_F(KeyReader, FilterHookChangesTheCodeButNotHighCharKey) {
  input::KeyFilterHook = ToCapitalA;
  fake::QueueByte(160);
  EXPECT_EQ(input::GetKey(), 'A');
  // The flag is settled before the filter runs, so it still describes the typed 160 and not the
  // 'A' that replaced it.
  EXPECT_TRUE(input::HighCharKey);
  fake::QueueScan(0x20);
  EXPECT_EQ(input::GetKey(), 'A');
  EXPECT_FALSE(input::HighCharKey);

  input::ResetKeyHooks();
  fake::QueueText("z");
  EXPECT_EQ(input::GetKey(), 'z');
  EXPECT_EQ(idle_calls, 2);  // the default idle hook replaced ours
}

TEST_F(KeyReader, TextCursorOfTheMouse) {
  struct Case {
    uint8_t ch, colour;
    // The cursor mask holds the colour in the high byte and the character in the low one: 12 * 256
    // + 4 is 0x0C04.
    uint16_t screen_mask, cursor_mask;
  } cases[] = {{4, 12, 0x7000, 0x0C04}, {4, 0, 0x7700, 0x0004}, {219, 15, 0x7000, 0x0FDB}};
  for (const Case& c : cases) {
    Start(true);
    input::SetMouseTextCursor(c.ch, c.colour);
    auto calls = fake::CallsOf(CallKind::Mouse);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].in.ax, 10);
    EXPECT_EQ(calls[0].in.bx, 0);
    EXPECT_EQ(calls[0].in.cx, c.screen_mask);
    EXPECT_EQ(calls[0].in.dx, c.cursor_mask);
  }
  Start(false);
  input::SetMouseTextCursor(4, 12);
  EXPECT_TRUE(fake::CallsOf(CallKind::Mouse).empty());
}

TEST_F(KeyReader, InitKeyboardSetsTheTextCursorAndDefaultHooks) {
  // The steps are written out because Start clears the calls after InitKeyboard and would lose the
  // one checked here.
  tests::FreshProgram();
  fake::SetMouseDriver(0x0180, true);
  input::InitMouse();
  // If InitKeyboard left this filter in place, the 'q' below would come back as 'A'.
  input::KeyFilterHook = ToCapitalA;
  fake::ClearCalls();
  input::InitKeyboard();
  auto calls = fake::CallsOf(CallKind::Mouse);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].in.ax, 10);
  EXPECT_EQ(calls[0].in.dx, 0x0C04);
  fake::QueueText("q");
  EXPECT_EQ(input::GetKey(), 'q');
}

}  // namespace
