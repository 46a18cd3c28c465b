/*
 * Checks the copying of rectangles between colour memory and a caller's buffer: the layout in the
 * buffer, empty rectangles and rows that run past the end of the memory. Most tests fill the
 * memory with a pattern tied to position, then compare the result of a save or restore with bytes
 * read straight from the adapter memory or with a snapshot.
 */
#include "screen/save_restore.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/fake/fake_backend.h"
#include "screen/direct_video.h"
#include "screen/regions.h"
#include "screen/test_machine.h"

using namespace quilmark;

namespace {

using platform::ColourSegment;
using platform::MonoSegment;
using screen::test::Cell;
using screen::test::ChangedCells;
using screen::test::FreshMachine;
using screen::test::Memory;

// Marks buffer bytes that a save has not written; zero would not do, since cells outside the
// memory are saved as zeros.
constexpr uint8_t Untouched = 0xAA;

// Every cell different: character and attribute from its place.
void FillWithPattern() {
  uint8_t* m = platform::AdapterMemory(ColourSegment);
  for (uint32_t i = 0; i < platform::AdapterMemorySize(ColourSegment); i += 2) {
    // Both bytes are cut to 8 bits, so the pattern repeats every 256 cells. Cell 81, column 2 of
    // row 2, gets character 81 and attribute 568 - 512 = 56.
    m[i] = uint8_t(i / 2);
    m[i + 1] = uint8_t(i / 2 * 7 + 1);
  }
}

// Reads the memory without SaveRegion, so it can serve as the expected value. The cells must lie
// inside the memory, as nothing is checked here.
std::vector<uint8_t> CellBytes(uint8_t x, uint8_t y, size_t cells) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < cells; ++i) {
    const uint8_t* m = platform::AdapterMemory(ColourSegment) + platform::CellOffset(int(x + i), y);
    out.push_back(m[0]);
    out.push_back(m[1]);
  }
  return out;
}

TEST(SaveRegion, RestoringGivesBackEveryCell) {
  FreshMachine();
  FillWithPattern();
  auto original = Memory(ColourSegment);
  std::vector<uint8_t> buffer(8 * 4 * 2);
  screen::SaveRegion(3, 2, 10, 5, buffer.data());
  // The pattern pairs character 32 with attribute E1h, not 1Eh, so a cell that the restore misses
  // cannot pass for the original.
  screen::ClearRegion(1, 1, 80, 25, 14, 1);
  screen::RestoreRegion(3, 2, 10, 5, buffer.data());
  auto now = Memory(ColourSegment);
  for (int y = 2; y <= 5; ++y)
    for (int x = 3; x <= 10; ++x) {
      size_t at = platform::CellOffset(x, y);
      EXPECT_EQ(now[at], original[at]) << x << "," << y;
      EXPECT_EQ(now[at + 1], original[at + 1]) << x << "," << y;
    }
}

TEST(SaveRegion, BufferHoldsRowsBackToBackCharacterBeforeAttribute) {
  FreshMachine();
  FillWithPattern();
  std::vector<uint8_t> buffer(2 * 23 * 2 + 8, Untouched);
  screen::SaveRegion(10, 4, 32, 4, buffer.data());
  auto row = CellBytes(10, 4, 23);
  EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 46), row);
  // 23 cells fill bytes 0 to 45, so byte 46 is the first past one row; the two-row save below
  // starts its second row there.
  EXPECT_EQ(buffer[46], Untouched);

  screen::SaveRegion(10, 4, 32, 5, buffer.data());
  auto second = CellBytes(10, 5, 23);
  EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + 46, buffer.begin() + 92), second);
  EXPECT_EQ(buffer[92], Untouched);
}

TEST(RestoreRegion, PlacesTheCellsAtAnyRectangleOfTheSameSize) {
  FreshMachine();
  FillWithPattern();
  std::vector<uint8_t> buffer(3 * 2 * 2);
  screen::SaveRegion(1, 1, 3, 2, buffer.data());
  auto before = Memory(ColourSegment);
  // Source and target lie 789 cells apart, no multiple of 256, so all six cells change and appear
  // in the list.
  screen::RestoreRegion(70, 10, 72, 11, buffer.data());
  std::vector<Cell> expected;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      expected.push_back({70 + x, 10 + y, buffer[(y * 3 + x) * 2], buffer[(y * 3 + x) * 2 + 1]});
  EXPECT_EQ(ChangedCells(before, ColourSegment), expected);
}

// Top 5 with bottom 4 ends the row loop at once; columns 8 to 7 give width 0, so two rows of no
// cells are copied.
TEST(SaveRegion, EmptyRectanglesCopyNothing) {
  struct Case {
    uint8_t left, top, right, bottom;
  } cases[] = {{1, 5, 10, 4}, {8, 2, 7, 3}, {1, 255, 1, 0}};
  for (const Case& c : cases) {
    FreshMachine();
    FillWithPattern();
    auto before = Memory(ColourSegment);
    std::vector<uint8_t> buffer(16, Untouched);
    screen::SaveRegion(c.left, c.top, c.right, c.bottom, buffer.data());
    EXPECT_EQ(buffer, std::vector<uint8_t>(16, Untouched));
    screen::RestoreRegion(c.left, c.top, c.right, c.bottom, buffer.data());
    EXPECT_EQ(Memory(ColourSegment), before);
  }
}

// Rows 1-102 lie inside the 16 KiB of colour memory, and 32 cells of row 103.
TEST(SaveRegion, CellsOutsideAdapterMemoryReadAsZeros) {
  FreshMachine();
  FillWithPattern();
  std::vector<uint8_t> buffer(80 * 2 * 2, Untouched);
  screen::SaveRegion(1, 102, 80, 103, buffer.data());
  std::vector<uint8_t> expected = CellBytes(1, 102, 80);
  auto tail = CellBytes(1, 103, 32);
  expected.insert(expected.end(), tail.begin(), tail.end());
  // Row 103 begins at byte 16320 of 16384, so 32 cells fit; the other 48 are the 96 zero bytes
  // added here.
  expected.resize(80 * 2 * 2, 0);
  EXPECT_EQ(buffer, expected);

  std::vector<uint8_t> far(10, Untouched);
  screen::SaveRegion(1, 200, 5, 200, far.data());
  EXPECT_EQ(far, std::vector<uint8_t>(10, 0));
}

TEST(RestoreRegion, StopsAtTheEndOfAdapterMemory) {
  FreshMachine();
  auto before = Memory(ColourSegment);
  auto mono = Memory(MonoSegment);
  std::vector<uint8_t> buffer(80 * 2);
  for (size_t i = 0; i < buffer.size(); i += 2) buffer[i] = 'r', buffer[i + 1] = 0x4F;
  screen::RestoreRegion(1, 103, 80, 103, buffer.data());
  // Row 0 lies 160 bytes below the base; the 16-bit offset wraps to 65376, past the end, so
  // nothing is written.
  screen::RestoreRegion(1, 0, 80, 0, buffer.data());
  EXPECT_EQ(ChangedCells(before, ColourSegment),
            screen::test::CellsOf(1, 103, std::string(32, 'r'), 0x4F));
  EXPECT_EQ(Memory(MonoSegment), mono);
}

}  // namespace
