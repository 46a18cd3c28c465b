#pragma once
// The PC services that the rest of the program is written against: BIOS video and
// mouse-driver interrupts through a register record, adapter memory by segment, the
// CGA status port, the tick count, the keyboard, the console, heap and halt. Two
// backends implement them: the terminal backend that
// the program links, and the fake backend that the tests link.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quilmark::platform {

// A register set for a software interrupt: words with byte halves.
struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, es = 0;

  uint8_t AH() const { return ax >> 8; }
  uint8_t AL() const { return ax & 0xFF; }
  uint8_t BH() const { return bx >> 8; }
  uint8_t BL() const { return bx & 0xFF; }
  uint8_t CH() const { return cx >> 8; }
  uint8_t CL() const { return cx & 0xFF; }
  uint8_t DH() const { return dx >> 8; }
  uint8_t DL() const { return dx & 0xFF; }
  void SetAH(uint8_t v) { ax = uint16_t((ax & 0x00FF) | (v << 8)); }
  void SetAL(uint8_t v) { ax = uint16_t((ax & 0xFF00) | v); }
  void SetBH(uint8_t v) { bx = uint16_t((bx & 0x00FF) | (v << 8)); }
  void SetBL(uint8_t v) { bx = uint16_t((bx & 0xFF00) | v); }
  void SetCH(uint8_t v) { cx = uint16_t((cx & 0x00FF) | (v << 8)); }
  void SetCL(uint8_t v) { cx = uint16_t((cx & 0xFF00) | v); }
  void SetDH(uint8_t v) { dx = uint16_t((dx & 0x00FF) | (v << 8)); }
  void SetDL(uint8_t v) { dx = uint16_t((dx & 0xFF00) | v); }
};

constexpr uint16_t MonoSegment = 0xB000;
constexpr uint16_t ColourSegment = 0xB800;

// The text screen: 80 columns by 25 rows, each cell a character byte and then an
// attribute byte, row after row from the start of the adapter memory.
constexpr uint8_t ScreenColumns = 80;
constexpr uint8_t ScreenRowCount = 25;
constexpr int BytesPerCell = 2;
constexpr int BytesPerRow = ScreenColumns * BytesPerCell;
// Byte offset of the cell at column X, row Y (1-based) from the start of the screen.
constexpr int CellOffset(int x, int y) { return (y - 1) * BytesPerRow + (x - 1) * BytesPerCell; }

// --- BIOS video (interrupt 10h) and mouse driver (interrupt 33h) -------------------
void VideoInterrupt(Registers& regs);
void MouseInterrupt(Registers& regs);
// The offset word of interrupt vector 33h (0000:00CCh); 0 means no driver.
uint16_t MouseVectorOffset();

// --- Adapter memory and ports --------------------------------------------------------
// Base of the adapter memory at SEGMENT and its size in bytes; nullptr and 0 for a
// segment that holds no adapter memory. Writers must keep every access inside it.
uint8_t* AdapterMemory(uint16_t segment);
uint32_t AdapterMemorySize(uint16_t segment);
// CGA status port 3DAh: bit 0 retrace or blanking, bit 3 vertical retrace.
uint8_t ReadStatusPort();
void DisableInterrupts();
void EnableInterrupts();

// --- Timer and keyboard --------------------------------------------------------------
// Ticks since midnight, about 18.2 a second (the word pair at 0040:006Ch).
uint32_t BiosTicks();
void Delay(uint16_t ms);
// How long a key-waiting test may wait for input before it answers. The key reader
// says, as only it knows whether anything can change without input.
enum class KeyWait : uint8_t {
  None,        // answer at once: a key is in hand, or a held button sets the pace
  Tick,        // a short while: an idle hook needs its passes, a chord of buttons is held
  UntilInput,  // until input, a signal or a resize comes
};
// True when a key is waiting. Waits for input as WAIT allows.
bool KeyPressed(KeyWait wait);
// One byte of the BIOS keyboard read: a character, or 0 and then a scan code on the
// next call. Blocks until a key is there.
uint8_t ReadKey();

// --- Console -------------------------------------------------------------------------
// The console's own start-up: a video mode other than 0-3 and 7 becomes mode 3, and the
// text attribute becomes that of the cell under the cursor with blink off.
void InitConsole();
void ClearScreen();
// 1-based, within the console window; a position outside the window is ignored.
void GotoXY(uint8_t x, uint8_t y);
uint8_t WhereX();
uint8_t WhereY();
uint8_t TextAttr();
void SetTextAttr(uint8_t attr);
void ConsoleWrite(std::string_view text);  // code page 437 bytes at the cursor
void ConsoleWriteLn();                     // line end: column 1 of the next row, scrolling
// Last row of the console window, counted from 0 (24 on a 25-row screen).
uint8_t WindowBottomRow();
// Columns in which the console's lines are seen, 1-80: fewer than the screen's where
// the display that shows them is narrower. Text meant to be read whole wraps to it.
uint8_t WindowColumns();

// --- Heap and halt -------------------------------------------------------------------
uint32_t LargestFreeBlock();
void* Allocate(uint32_t bytes);
void Release(void* block, uint32_t bytes);
[[noreturn]] void Halt(uint8_t exit_code);

}  // namespace quilmark::platform
