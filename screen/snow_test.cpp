// Screen access on an adapter that shows snow: each access waits for a retrace with
// interrupts off, one access at a time.
#include <gtest/gtest.h>

#include <vector>

#include "platform/fake/fake_backend.h"
#include "screen/adapter_detection.h"
#include "screen/direct_video.h"
#include "screen/regions.h"
#include "screen/save_restore.h"
#include "screen/test_machine.h"

using namespace quilmark;

namespace {

namespace fake = platform::fake;
using fake::CallKind;
using screen::test::FreshMachine;

// One recorded call, reduced to what these tests look at.
struct Step {
  CallKind kind;
  // AX for a mouse call, the byte read for a status read, the number of adapter bytes changed for
  // interrupts on.
  uint32_t value;
  bool operator==(const Step&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Step& s) {
  return os << int(s.kind) << ":" << s.value;
}

std::vector<Step> Steps() {
  std::vector<Step> out;
  for (const auto& c : fake::Calls()) {
    uint32_t value = c.kind == CallKind::Mouse ? c.in.ax : c.value;
    out.push_back({c.kind, value});
  }
  return out;
}

// One access: interrupts off, the status reads, the access, interrupts on with the
// number of adapter bytes it changed.
void Access(std::vector<Step>& out, const std::vector<uint8_t>& reads, uint32_t changed) {
  out.push_back({CallKind::InterruptsOff, 0});
  // Each read is a step of its own, so one read too many or too few makes the lists differ.
  for (uint8_t r : reads) out.push_back({CallKind::StatusPort, r});
  out.push_back({CallKind::InterruptsOn, changed});
}

// Probe answer 0 in mode 3 makes detection set AvoidSnow. A failing ASSERT_TRUE leaves only this
// helper; the calling test goes on.
void SnowyAdapter() {
  FreshMachine(3, 0);
  ASSERT_TRUE(screen::AvoidSnow);
}

// With 01 01 00 00 01 the first two reads see a running interval, the third ends it, the fourth
// finds the display still on and the fifth lets the access start. In the last wait only bit 0
// counts, so 00 08 08 01 takes all four reads.
TEST(SnowSafeAccess, WaitsForTheRetraceAsTheStatusPortSays) {
  struct Case {
    const char* name;
    std::vector<uint8_t> reads;
  } cases[] = {
      {"vertical retrace: straight to the access", {0x08}},
      {"vertical retrace with blanking", {0x09}},
      {"waits out the running interval, then for the next", {0x01, 0x01, 0x00, 0x00, 0x01}},
      {"display on: waits for the next interval", {0x00, 0x00, 0x00, 0x01}},
      {"vertical retrace ends the wait-out", {0x01, 0x01, 0x08}},
      {"the last wait ignores vertical retrace", {0x00, 0x08, 0x08, 0x01}},
  };
  for (const Case& c : cases) {
    SnowyAdapter();
    fake::ScriptStatusPort(c.reads);
    screen::RawPutText(1, 1, 0x1E, "a");
    std::vector<Step> expected;
    // The character and its attribute go out in one access, hence 2 bytes.
    Access(expected, c.reads, 2);
    EXPECT_EQ(Steps(), expected) << c.name;
    EXPECT_EQ(fake::CharAt(1, 1), 'a') << c.name;
  }
}

TEST(SnowSafeAccess, EachCellWaitsOnItsOwn) {
  SnowyAdapter();
  // The first five values serve a and the sixth serves b; one wait for the whole text would record
  // a single access of 4 bytes.
  fake::ScriptStatusPort({0x01, 0x01, 0x00, 0x00, 0x01, 0x08});
  screen::RawPutText(1, 1, 0x1E, "ab");
  std::vector<Step> expected;
  Access(expected, {0x01, 0x01, 0x00, 0x00, 0x01}, 2);
  Access(expected, {0x08}, 2);
  EXPECT_EQ(Steps(), expected);
  EXPECT_EQ(fake::TextAt(1, 1, 2), "ab");
}

// With the status port reading "in retrace" after its script, every access is one
// read. Every write below changes what it touches, so each shows its byte count.
TEST(SnowSafeAccess, OneAccessPerCellOrAttributeForEveryOperation) {
  // Static because the cases hold plain function pointers, whose lambdas cannot capture. The
  // RestoreRegion case must stay ahead of SaveRegion, which overwrites the buffer with the cells
  // of a new machine: restoring those would change nothing.
  static uint8_t buffer[2 * 2 * 2] = {'w', 0x4F, 'x', 0x4F, 'y', 0x4F, 'z', 0x4F};
  struct Case {
    const char* name;
    void (*run)();
    // One per cell inside the memory: column 32 of row 103 is the last cell, so a run of 5 from
    // there makes 1 access, and row 200 makes none.
    size_t accesses;
    uint32_t changed;  // per access
  } cases[] = {
      {"PutText", [] { screen::PutText(1, 1, 14, 1, "abc"); }, 3, 2},
      {"RawPutAttr", [] { screen::RawPutAttr(1, 1, 0x1E, 3); }, 3, 1},
      {"ClearRegion", [] { screen::ClearRegion(1, 1, 2, 2, 14, 1); }, 4, 1},  // blanks stay blanks
      {"PaintAttr", [] { screen::PaintAttr(1, 1, 2, 2, 14, 1); }, 4, 1},
      {"RestoreRegion", [] { screen::RestoreRegion(1, 1, 2, 2, buffer); }, 4, 2},
      {"SaveRegion", [] { screen::SaveRegion(1, 1, 2, 2, buffer); }, 4, 0},
      {"empty text", [] { screen::PutText(1, 1, 14, 1, ""); }, 0, 0},
      {"count 0", [] { screen::RawPutAttr(1, 1, 0x1E, 0); }, 0, 0},
      {"outside memory", [] { screen::PutText(1, 200, 14, 1, "abc"); }, 0, 0},
      {"partly outside", [] { screen::RawPutAttr(32, 103, 0x1E, 5); }, 1, 1},
  };
  for (const Case& c : cases) {
    SnowyAdapter();
    c.run();
    std::vector<Step> expected;
    for (size_t i = 0; i < c.accesses; ++i) Access(expected, {0x09}, c.changed);
    EXPECT_EQ(Steps(), expected) << c.name;
  }
}

// The access counts above say nothing of the data, so the saved bytes are checked here; 1Eh is 14
// on 1 and 4Fh is 15 on 4.
TEST(SnowSafeAccess, SaveRegionReadsTheCells) {
  SnowyAdapter();
  screen::PutText(1, 1, 14, 1, "ab");
  screen::PutText(1, 2, 15, 4, "cd");
  uint8_t buffer[8] = {};
  screen::SaveRegion(1, 1, 2, 2, buffer);
  const uint8_t expected[8] = {'a', 0x1E, 'b', 0x1E, 'c', 0x4F, 'd', 0x4F};
  EXPECT_TRUE(std::equal(buffer, buffer + 8, expected));
}

TEST(SnowSafeAccess, NoWaitWithoutSnow) {
  FreshMachine(3, 1);
  ASSERT_FALSE(screen::AvoidSnow);
  uint8_t buffer[8] = {};
  screen::PutText(1, 1, 14, 1, "abc");
  screen::RawPutAttr(1, 1, 0x1E, 3);
  screen::SaveRegion(1, 1, 2, 2, buffer);
  screen::RestoreRegion(1, 1, 2, 2, buffer);
  // No cursor was shown, so the mouse brackets leave no calls either and the whole record stays
  // empty.
  EXPECT_TRUE(fake::Calls().empty());
}

TEST(SnowSafeAccess, MouseBracketSurroundsTheAccesses) {
  SnowyAdapter();
  screen::test::ShowMouseCursor();
  screen::PutText(1, 1, 14, 1, "ab");
  // One bracket holds both accesses: AX 2 hides the cursor before the first and AX 1 shows it
  // after the last.
  std::vector<Step> expected{{CallKind::Mouse, 2}};
  Access(expected, {0x09}, 2);
  Access(expected, {0x09}, 2);
  expected.push_back({CallKind::Mouse, 1});
  EXPECT_EQ(Steps(), expected);
}

}  // namespace
