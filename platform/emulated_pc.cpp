/*
 * Emulates a PC text adapter in memory and builds console output on it. Characters go from
 * ConsoleWrite into the cell under the cursor; at the bottom row a line feed scrolls the screen
 * and saves the lost top row. One adapter state is shared by the console calls, the video service
 * and the direct memory access, and its video mode decides which of two memories is the screen. A
 * pending break is looked for before each character and ends the program.
 */
#include "platform/emulated_pc.h"

#include <cstring>
#include <string>

namespace quilmark::platform::emu {
namespace {

AdapterState adapter;
// Whole rows of character and attribute bytes, oldest first, at most ScrollbackRows of them.
std::string scrolled_off;

// Console window: the whole 80 x 25 screen.
constexpr uint8_t WindowLeft = 1, WindowTop = 1, WindowRight = ScreenColumns,
                  WindowBottom = ScreenRowCount;

// The default for BreakPending, which CheckBreak calls without testing for null.
bool NoBreak() { return false; }

void FillRow(uint8_t row, uint8_t attr) {
  uint8_t* cell = ScreenMemory() + CellOffset(WindowLeft, row);
  for (int x = WindowLeft; x <= WindowRight; ++x, cell += BytesPerCell) {
    cell[0] = ' ';
    cell[1] = attr;
  }
}

// The top row must be saved before the move overwrites it. Dropping the oldest row first keeps the
// store within its limit.
void ScrollUp() {
  uint8_t* mem = ScreenMemory();
  if (scrolled_off.size() >= size_t(ScrollbackRows) * BytesPerRow)
    scrolled_off.erase(0, BytesPerRow);
  scrolled_off.append(reinterpret_cast<const char*>(mem + CellOffset(1, WindowTop)), BytesPerRow);
  // Source and target overlap, hence memmove: on 25 rows, 24 move up by one.
  std::memmove(mem + CellOffset(1, WindowTop), mem + CellOffset(1, WindowTop + 1),
               size_t(WindowBottom - WindowTop) * BytesPerRow);
  FillRow(WindowBottom, adapter.text_attr);
}

// The column stays as it is; returning to column 1 is left to the caller. When the screen scrolls,
// the cursor remains on the bottom row.
void LineFeed() {
  if (adapter.cursor_y < WindowBottom) ++adapter.cursor_y;
  else ScrollUp();
}

void CheckBreak() {
  if (BreakPending()) CtrlBreak();
}

}  // namespace

bool (*BreakPending)() = NoBreak;

AdapterState& Adapter() { return adapter; }

// Both memories are blanked whatever the mode, so a later change of mode does not uncover old
// text.
void ResetAdapter(uint8_t mode, uint8_t attr) {
  for (uint32_t i = 0; i < ColourMemorySize; i += 2) {
    adapter.colour_memory[i] = ' ';
    adapter.colour_memory[i + 1] = attr;
  }
  for (uint32_t i = 0; i < MonoMemorySize; i += 2) {
    adapter.mono_memory[i] = ' ';
    adapter.mono_memory[i + 1] = attr;
  }
  adapter.video_mode = mode;
  adapter.cursor_x = adapter.cursor_y = 1;
  adapter.cursor_start = mode == 7 ? 12 : 6;
  adapter.cursor_end = mode == 7 ? 13 : 7;
  adapter.text_attr = attr;
  scrolled_off.clear();
}

uint8_t* ScreenMemory() {
  return adapter.video_mode == 7 ? adapter.mono_memory : adapter.colour_memory;
}

std::string_view ScrolledOff() { return scrolled_off; }

// Bit 5 of the cursor's start line hides it; a program sets it through video function 01h, for
// instance with CH = 20h.
bool CursorHidden() { return (adapter.cursor_start & 0x20) != 0; }

// A request that is not answered leaves the registers unchanged, which is how a probing program
// sees that the adapter is absent. With answering_probe 1 all three probes are answered, with 2
// the last two, with 3 only the EGA one, with other values none.
void HandleVideo(Registers& regs) {
  switch (regs.AH()) {
    case 0x0F:  // current mode, columns, page
      regs.SetAL(adapter.video_mode);
      regs.SetAH(ScreenColumns);
      regs.SetBH(0);
      return;
    case 0x01:  // cursor shape
      adapter.cursor_start = regs.CH();
      adapter.cursor_end = regs.CL();
      return;
    case 0x1C:  // video state buffer size: answered by VGA
      if (regs.AL() == 0x00 && adapter.answering_probe == 1) regs.SetAL(0x1C);
      return;
    case 0x12:
      if (regs.BL() == 0x32) {  // enable processor access: answered by VGA
        if (adapter.answering_probe >= 1 && adapter.answering_probe <= 2) regs.SetAL(0x12);
      } else if (regs.BL() == 0x10) {  // EGA information
        if (adapter.answering_probe >= 1 && adapter.answering_probe <= 3) {
          regs.SetBH(0);     // colour
          regs.SetBL(3);     // 256 KiB
          regs.cx = 0x0009;  // switch settings
        }
      }
      return;
    default: return;
  }
}

[[noreturn]] void CtrlBreak() {
  BreakPending = NoBreak;  // the break is being served: writing "^C" must not recurse
  ConsoleWrite("^C");
  ConsoleWriteLn();
  Halt(255);
}

}  // namespace quilmark::platform::emu

namespace quilmark::platform {

using emu::Adapter;

void InitConsole() {
  auto& a = Adapter();
  // The mode is settled first because ScreenMemory chooses by it. Modes 0 to 3 and 7 stay; any
  // other becomes 3.
  if (!(a.video_mode <= 3 || a.video_mode == 7)) a.video_mode = 3;
  const uint8_t* cell = emu::ScreenMemory() + CellOffset(a.cursor_x, a.cursor_y);
  // Output goes on in the colours found at the cursor, without the top (blink) bit: 87h gives 07h.
  a.text_attr = cell[1] & 0x7F;
}

void ClearScreen() {
  for (uint8_t row = 1; row <= ScreenRowCount; ++row) {
    uint8_t* cell = emu::ScreenMemory() + CellOffset(1, row);
    for (int x = 0; x < ScreenColumns; ++x, cell += BytesPerCell) {
      cell[0] = ' ';
      cell[1] = Adapter().text_attr;
    }
  }
  Adapter().cursor_x = Adapter().cursor_y = 1;
  emu::scrolled_off.clear();  // what scrolled off before is not part of what is left
}

// A position off the screen is ignored and the cursor stays, which keeps the cell offsets inside
// the screen.
void GotoXY(uint8_t x, uint8_t y) {
  if (x < 1 || x > ScreenColumns || y < 1 || y > ScreenRowCount) return;
  Adapter().cursor_x = x;
  Adapter().cursor_y = y;
}

uint8_t WhereX() { return Adapter().cursor_x; }
uint8_t WhereY() { return Adapter().cursor_y; }
uint8_t TextAttr() { return Adapter().text_attr; }
void SetTextAttr(uint8_t attr) { Adapter().text_attr = attr; }
// One less than WindowBottom, 24 on 25 rows, whereas GotoXY takes the last row as 25.
uint8_t WindowBottomRow() { return ScreenRowCount - 1; }

void ConsoleWrite(std::string_view text) {
  auto& a = Adapter();
  for (unsigned char ch : text) {
    emu::CheckBreak();
    switch (ch) {
      case '\r': a.cursor_x = 1; continue;
      case '\n': emu::LineFeed(); continue;
      case 7:  // bell: nothing to show
        continue;
      case 8:
        // Backspace only moves the cursor: the character stays, and column 1 is the limit.
        if (a.cursor_x > 1) --a.cursor_x;
        continue;
      default: break;
    }
    uint8_t* cell = emu::ScreenMemory() + CellOffset(a.cursor_x, a.cursor_y);
    cell[0] = ch;
    cell[1] = a.text_attr;
    if (a.cursor_x < ScreenColumns) {
      ++a.cursor_x;
    } else {
      // The wrap comes at once, not with the next character, so filling the last cell of the
      // bottom row scrolls the screen.
      a.cursor_x = 1;
      emu::LineFeed();
    }
  }
}

void ConsoleWriteLn() {
  emu::CheckBreak();
  Adapter().cursor_x = 1;
  emu::LineFeed();
}

}  // namespace quilmark::platform

namespace quilmark::platform {

// Chosen by segment, not by the current mode, so the memory not on show can be reached too. Any
// other segment gives null, and AdapterMemorySize gives 0 for it.
uint8_t* AdapterMemory(uint16_t segment) {
  if (segment == ColourSegment) return Adapter().colour_memory;
  if (segment == MonoSegment) return Adapter().mono_memory;
  return nullptr;
}

uint32_t AdapterMemorySize(uint16_t segment) {
  if (segment == ColourSegment) return emu::ColourMemorySize;
  if (segment == MonoSegment) return emu::MonoMemorySize;
  return 0;
}

}  // namespace quilmark::platform
