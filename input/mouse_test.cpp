/*
 * Checks mouse detection and the showing and hiding of the cursor by the driver calls a fake
 * records and by the two global flags. InitMouse has to run first, since ShowMouse and HideMouse
 * do nothing while MousePresent is false.
 */
#include "input/mouse.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_backend.h"
#include "tests/fresh_program.h"

using namespace quilmark;

namespace {

namespace fake = platform::fake;
using fake::CallKind;

TEST(DetectMouse, AsksTheDriverOnlyThroughAFilledVector) {
  struct Case {
    uint16_t vector;
    bool reset_answers;
    bool present;
    size_t driver_calls;
  } cases[] = {{0, true, false, 0},
               {0, false, false, 0},
               {0x0180, true, true, 1},
               {0x0180, false, false, 1}};
  for (const Case& c : cases) {
    tests::FreshProgram();
    fake::SetMouseDriver(c.vector, c.reset_answers);
    // Set beforehand so that the false found below must come from InitMouse and not from the start
    // value.
    input::MouseCursorShown = true;
    input::InitMouse();
    EXPECT_EQ(input::MousePresent, c.present) << c.vector << "," << c.reset_answers;
    EXPECT_FALSE(input::MouseCursorShown);
    auto calls = fake::CallsOf(CallKind::Mouse);
    ASSERT_EQ(calls.size(), c.driver_calls);
    if (c.driver_calls) {
      EXPECT_EQ(calls[0].in.ax, 0);  // reset
    }
    EXPECT_EQ(input::DetectMouse(), c.present);
  }
}

TEST(ShowAndHideMouse, DriverCallsAndFlag) {
  tests::FreshProgram();
  fake::SetMouseDriver(0x0180, true);
  input::InitMouse();
  // Drops the reset call made by InitMouse, leaving just show and hide to count.
  fake::ClearCalls();
  input::ShowMouse();
  EXPECT_TRUE(input::MouseCursorShown);
  input::HideMouse();
  EXPECT_FALSE(input::MouseCursorShown);
  auto calls = fake::CallsOf(CallKind::Mouse);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].in.ax, 1);
  EXPECT_EQ(calls[1].in.ax, 2);
}

TEST(ShowAndHideMouse, WithoutADriverNothingChanges) {
  tests::FreshProgram();
  input::InitMouse();
  ASSERT_FALSE(input::MousePresent);
  // Both values are needed: ShowMouse would write true and HideMouse false, so one alone could
  // hide a change.
  for (bool shown : {false, true}) {
    input::MouseCursorShown = shown;
    input::ShowMouse();
    EXPECT_EQ(input::MouseCursorShown, shown);
    input::HideMouse();
    EXPECT_EQ(input::MouseCursorShown, shown);
  }
  EXPECT_TRUE(fake::CallsOf(CallKind::Mouse).empty());
  // The last pass left the global flag true.
  input::MouseCursorShown = false;
}

}  // namespace
