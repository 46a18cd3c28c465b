/*
 * Checks what screen writes leave in adapter memory and which mouse driver calls surround them.
 * The memory tests take a snapshot after FreshMachine, run one write and compare the cells that
 * changed, together with state the write must not touch. The MouseBracket tests count hide and
 * show calls in the log, which therefore must hold nothing from the set-up.
 */
#include "screen/direct_video.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "input/mouse.h"
#include "platform/fake/fake_backend.h"
#include "screen/regions.h"
#include "screen/save_restore.h"
#include "screen/test_machine.h"

using namespace quilmark;

namespace {

namespace fake = platform::fake;
using fake::CallKind;
using platform::ColourSegment;
using platform::MonoSegment;
using screen::test::CellsOf;
using screen::test::ChangedCells;
using screen::test::FreshMachine;
using screen::test::Memory;

// The result is (bg << 4) | fg cut to 8 bits. Background 16 gives 0x100, which is lost, so 2 on 16
// is 0x02; foreground 18 is 0x12 and so spills a 1 into the background half.
TEST(MakeAttr, BackgroundHighNibbleForegroundUnmasked) {
  struct Case {
    uint8_t fg, bg, attr;
  } cases[] = {{14, 1, 0x1E}, {7, 0, 0x07},  {0, 7, 0x70},       {7, 8, 0x87},
               {2, 16, 0x02}, {18, 0, 0x12}, {128 + 4, 0, 0x84}, {15, 15, 0xFF}};
  for (const Case& c : cases)
    EXPECT_EQ(screen::MakeAttr(c.fg, c.bg), c.attr) << int(c.fg) << "," << int(c.bg);
}

// The offset is (y - 1) * 160 + (x - 1) * 2, kept to 16 bits. Row 0 gives -160, which wraps to
// 0xFF60, and column 0 gives -2, or 0xFFFE; both lie far beyond the adapter's memory.
TEST(CellAddress, EightyColumnsOfTwoBytesIn16BitArithmetic) {
  FreshMachine();
  struct Case {
    uint8_t x, y;
    uint16_t offset;
  } cases[] = {{1, 1, 0},      {2, 1, 2},      {80, 1, 158},   {1, 2, 160},
               {80, 25, 3998}, {1, 0, 0xFF60}, {0, 1, 0xFFFE}, {255, 255, 254 * 160 + 254 * 2}};
  for (const Case& c : cases) {
    screen::CellAddr a = screen::CellAddress(c.x, c.y);
    EXPECT_EQ(a.segment, ColourSegment);
    EXPECT_EQ(a.offset, c.offset) << int(c.x) << "," << int(c.y);
  }
}

// Which cells a write changes, against a blank screen in 07h.
TEST(PutText, WritesConsecutiveCellsAndNothingElse) {
  // RawPutAttr leaves the characters alone, so its expected cells hold the blanks already there.
  // Five cells from column 79 of row 2 are columns 79 and 80, then 1 to 3 of row 3.
  struct Case {
    const char* name;
    std::function<void()> write;
    std::vector<screen::test::Cell> changed;
  } cases[] = {
      {"plain", [] { screen::PutText(5, 3, 14, 1, "Hi"); }, CellsOf(5, 3, "Hi", 0x1E)},
      {"runs on past column 80", [] { screen::PutText(79, 1, 14, 1, "abc"); },
       CellsOf(79, 1, "abc", 0x1E)},
      {"empty", [] { screen::PutText(5, 3, 14, 1, ""); }, {}},
      {"control bytes are characters", [] { screen::PutText(1, 1, 7, 1, "a\rb"); },
       CellsOf(1, 1, "a\rb", 0x17)},
      {"low 8 bits of every number",
       [] { screen::PutText(256 + 5, 512 + 2, 256 + 14, 256 + 1, "x"); }, CellsOf(5, 2, "x", 0x1E)},
      {"RawPutText", [] { screen::RawPutText(80, 25, 0x4F, "z"); }, CellsOf(80, 25, "z", 0x4F)},
      {"RawPutAttr 0", [] { screen::RawPutAttr(3, 3, 0x4F, 0); }, {}},
      {"RawPutAttr 5", [] { screen::RawPutAttr(79, 2, 0x4F, 5); }, CellsOf(79, 2, "     ", 0x4F)},
  };
  for (auto& c : cases) {
    FreshMachine();
    platform::GotoXY(7, 9);
    auto before = Memory(ColourSegment);
    c.write();
    EXPECT_EQ(ChangedCells(before, ColourSegment), c.changed) << c.name;
    EXPECT_EQ(fake::CursorX(), 7) << c.name;
    EXPECT_EQ(fake::CursorY(), 9) << c.name;
  }
}

TEST(PutText, MonochromeScreenWritesMonochromeMemory) {
  FreshMachine(7);
  auto colour = Memory(ColourSegment);
  screen::PutText(2, 2, 15, 0, "ok");
  EXPECT_EQ(fake::TextAt(2, 2, 2), "ok");
  EXPECT_EQ(fake::AttrAt(2, 2), 0x0F);
  EXPECT_EQ(Memory(ColourSegment), colour);
}

// What the emulated adapter keeps beside its memory: cursor, shape and console attribute.
std::vector<int> AdapterState() {
  return {fake::CursorX(), fake::CursorY(), fake::CursorStart(), fake::CursorEnd(),
          platform::TextAttr()};
}

// Writes that would leave the adapter memory stop at its end. The memory after the
// colour buffer is the monochrome buffer, and after that the emulated adapter's own
// state, so an overrun shows there even where the sanitizer cannot see it.
TEST(PutText, WritesPastTheEndOfAdapterMemoryAreCut) {
  const std::string long_text(255, 'L');
  // Colour memory is 16384 bytes and row 103 starts at 102 * 160 = 16320, which leaves 64 bytes or
  // 32 cells. Monochrome memory is 4096 bytes and row 26 starts at 4000, which leaves 48 cells. A
  // run whose first cell lies outside is dropped whole: from column 0 the second character would
  // wrap to offset 0, yet nothing may appear there.
  struct Case {
    const char* name;
    uint8_t mode;
    std::function<void()> write;
    std::vector<screen::test::Cell> changed;
  } cases[] = {
      // Row 103 of colour memory holds its first 32 cells.
      {"text over the end", 3,
       [] { screen::PutText(1, 103, 14, 1, text::Text(std::string(40, 'e'))); },
       CellsOf(1, 103, std::string(32, 'e'), 0x1E)},
      {"text far below", 3, [&] { screen::PutText(1, 200, 14, 1, text::Text(long_text)); }, {}},
      {"row 0 wraps below the base", 3, [] { screen::PutText(1, 0, 14, 1, "abc"); }, {}},
      {"column 0 wraps below the base", 3, [] { screen::PutText(0, 1, 14, 1, "abc"); }, {}},
      {"last cell of memory", 3, [] { screen::RawPutText(32, 103, 0x1E, "ab"); },
       CellsOf(32, 103, "a", 0x1E)},
      // Row 26 of monochrome memory holds its first 48 cells.
      {"monochrome text over the end", 7,
       [] { screen::PutText(1, 26, 14, 1, text::Text(std::string(60, 'm'))); },
       CellsOf(1, 26, std::string(48, 'm'), 0x1E)},
      {"monochrome text far below",
       7,
       [&] { screen::PutText(200, 250, 14, 1, text::Text(long_text)); },
       {}},
  };
  for (auto& c : cases) {
    FreshMachine(c.mode);
    uint16_t segment = c.mode == 7 ? MonoSegment : ColourSegment;
    uint16_t other = c.mode == 7 ? ColourSegment : MonoSegment;
    auto before = Memory(segment);
    auto before_other = Memory(other);
    const auto adapter_state = AdapterState();
    c.write();
    EXPECT_EQ(ChangedCells(before, segment), c.changed) << c.name;
    EXPECT_EQ(Memory(other), before_other) << c.name;
    EXPECT_EQ(AdapterState(), adapter_state) << c.name;
    // The video mode is not part of AdapterState, so it is asked for separately.
    platform::Registers regs;
    regs.SetAH(0x0F);
    platform::VideoInterrupt(regs);
    EXPECT_EQ(regs.AL(), c.mode) << c.name;
  }
}

TEST(RawPutAttr, HugeCountStopsAtTheEndOfMemory) {
  for (uint8_t mode : {3, 7}) {
    FreshMachine(mode);
    uint16_t segment = mode == 7 ? MonoSegment : ColourSegment;
    uint16_t other = mode == 7 ? ColourSegment : MonoSegment;
    auto before_other = Memory(other);
    const auto adapter_state = AdapterState();
    // 60000 cells are 120000 bytes, more than 16 bits can hold, so a length worked out in 16 bits
    // would come out wrong.
    screen::RawPutAttr(1, 1, 0x4E, 60000);
    auto now = Memory(segment);
    for (size_t i = 0; i < now.size(); i += 2) {
      ASSERT_EQ(now[i], ' ') << i;
      ASSERT_EQ(now[i + 1], 0x4E) << i;
    }
    EXPECT_EQ(Memory(other), before_other);
    EXPECT_EQ(AdapterState(), adapter_state);
  }
}

// Every operation that writes or reads the screen, with the number of brackets it makes.
struct ScreenOp {
  const char* name;
  void (*run)();
  size_t brackets;
};
// Global because the table holds plain function pointers, whose lambdas cannot capture. Its
// contents do not matter, as only driver calls are counted.
uint8_t region_buffer[2 * 80 * 3];
// One bracket covers a whole ClearRegion or PaintAttr. PutHighlighted makes one for each of a, b
// and c, and the two region copies one for each of their three rows. An empty text still makes
// one.
const ScreenOp ScreenOps[] = {
    {"PutText", [] { screen::PutText(1, 1, 7, 1, "abc"); }, 1},
    {"PutText empty", [] { screen::PutText(1, 1, 7, 1, ""); }, 1},
    {"ClearRegion", [] { screen::ClearRegion(1, 1, 10, 3, 7, 1); }, 1},
    {"PaintAttr", [] { screen::PaintAttr(1, 1, 10, 3, 7, 1); }, 1},
    {"PutHighlighted", [] { screen::PutHighlighted(1, 1, 15, 7, 1, "a~b~c"); }, 3},
    {"SaveRegion", [] { screen::SaveRegion(1, 1, 10, 3, region_buffer); }, 3},
    {"RestoreRegion", [] { screen::RestoreRegion(1, 1, 10, 3, region_buffer); }, 3},
};

TEST(MouseBracket, NoDriverCallWhileTheCursorIsNotShown) {
  for (const ScreenOp& op : ScreenOps) {
    FreshMachine();
    fake::SetMouseDriver(0x0180, true);
    input::InitMouse();
    // Without a driver the test would pass for the wrong reason.
    ASSERT_TRUE(input::MousePresent);
    // Drops calls logged during set-up, so that the list holds only those of the operation.
    fake::ClearCalls();
    op.run();
    EXPECT_TRUE(fake::CallsOf(CallKind::Mouse).empty()) << op.name;
    EXPECT_FALSE(input::MouseCursorShown) << op.name;
  }
}

TEST(MouseBracket, HidesBeforeAndShowsAfterEachWrite) {
  for (const ScreenOp& op : ScreenOps) {
    FreshMachine();
    screen::test::ShowMouseCursor();
    op.run();
    auto mouse = fake::CallsOf(CallKind::Mouse);
    // Two calls a bracket, alternating: function 2 hides, function 1 shows. A nested bracket would
    // break the alternation.
    ASSERT_EQ(mouse.size(), 2 * op.brackets) << op.name;
    for (size_t i = 0; i < mouse.size(); ++i)
      EXPECT_EQ(mouse[i].in.ax, i % 2 == 0 ? 2 : 1) << op.name << " call " << i;
    EXPECT_TRUE(input::MouseCursorShown) << op.name;
  }
}

// EndScreenWrite reads the flag to decide whether to show the cursor again; if it went false
// inside the bracket, the cursor would stay hidden.
TEST(MouseBracket, FlagStaysTrueInsideTheBracket) {
  FreshMachine();
  screen::test::ShowMouseCursor();
  screen::BeginScreenWrite();
  ASSERT_EQ(fake::CallsOf(CallKind::Mouse).size(), 1u);
  EXPECT_EQ(fake::CallsOf(CallKind::Mouse)[0].in.ax, 2);
  EXPECT_TRUE(input::MouseCursorShown);
  screen::EndScreenWrite();
  ASSERT_EQ(fake::CallsOf(CallKind::Mouse).size(), 2u);
  EXPECT_EQ(fake::CallsOf(CallKind::Mouse)[1].in.ax, 1);
  EXPECT_TRUE(input::MouseCursorShown);
}

// The caller must make the bracket, which lets ClearRegion write many rows inside one.
TEST(MouseBracket, LowLevelWritersMakeNoBracket) {
  FreshMachine();
  screen::test::ShowMouseCursor();
  screen::RawPutText(1, 1, 0x1E, "abc");
  screen::RawPutAttr(1, 2, 0x1E, 3);
  EXPECT_TRUE(fake::CallsOf(CallKind::Mouse).empty());
}

}  // namespace
