#pragma once
// The PC services that the rest of the program is written against: BIOS video and
// mouse-driver interrupts through a register record, adapter memory by segment, the
// CGA status port, the tick count, the keyboard, the console, text files, heap, halt
// and the small conversions. Two backends implement them: the terminal backend that
// the program links, and the fake backend that the tests link.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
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

// --- Text files ----------------------------------------------------------------------
// A file opened for reading lines. IOResult() reports the last file operation
// (0 success) and resets to 0, as the DOS runtime does.
// Small enough for any thread's stack: the name and the buffer live on the heap.
struct TextFile {
  int fd = -1;
  bool open = false;
  bool at_end = false;
  std::string name;  // any length the system takes
  // Large reads, so that a huge line is skipped in few calls; made when the file opens.
  static constexpr size_t BufferSize = 64 * 1024;
  std::unique_ptr<uint8_t[]> buffer;
  size_t fill = 0, pos = 0;
  // At most this many bytes of the file are read; a read that needs more fails. Set it
  // after AssignText, which resets it.
  uint64_t byte_limit = UINT64_MAX;
  uint64_t bytes_read = 0;
};
void AssignText(TextFile& file, std::string_view name);
// Opens without waiting (a FIFO without a writer, a device): only a regular file, also
// one reached through a symbolic link, opens; anything else is an I/O error.
void OpenTextForReading(TextFile& file);
// Reads one line (ended by LF, a CR before it dropped) into OUT, keeping at most
// CAPACITY bytes and skipping the rest of the line. Past the end: an empty line. A line
// that has not ended when the byte limit is reached fails.
void ReadTextLine(TextFile& file, uint8_t* out, size_t capacity, size_t& length);
void CloseText(TextFile& file);
int IOResult();

// --- Heap, halt, conversions ---------------------------------------------------------
uint32_t LargestFreeBlock();
void* Allocate(uint32_t bytes);
void Release(void* block, uint32_t bytes);
[[noreturn]] void Halt(uint8_t exit_code);

// Upper case of one character: only a-z change.
inline uint8_t UpCase(uint8_t ch) { return (ch >= 'a' && ch <= 'z') ? uint8_t(ch - 32) : ch; }
// Decimal text of VALUE, minus sign first, no blanks. OUT needs 12 bytes; returns the length.
size_t NumberToText(int32_t value, char* out);
// Leading blanks, optional sign, decimal digits or "$" and hex digits, nothing after.
// False for anything else and for a decimal number beyond signed 32 bits.
bool TextToNumber(std::string_view text, int32_t& value);

}  // namespace quilmark::platform
