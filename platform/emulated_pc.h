#pragma once
// The PC that both backends emulate: adapter memory, the BIOS video calls, the
// hardware cursor and the console that writes into adapter memory. The backends add
// what differs: where keys, ticks and the mouse come from, and how the screen is shown.
#include <cstdint>
#include <string_view>

#include "platform/platform.h"

namespace quilmark::platform::emu {

constexpr uint32_t ColourMemorySize = 16 * 1024;
constexpr uint32_t MonoMemorySize = 4 * 1024;

struct AdapterState {
  uint8_t colour_memory[ColourMemorySize];
  uint8_t mono_memory[MonoMemorySize];
  uint8_t video_mode = 3;
  // Which EGA/VGA probe answers: 0 none (CGA class), 1-3 that probe and the later ones.
  uint8_t answering_probe = 1;
  uint8_t cursor_x = 1, cursor_y = 1;  // hardware cursor, 1-based
  uint8_t cursor_start = 6, cursor_end = 7;
  uint8_t text_attr = 0x07;
};

// The one emulated PC of the process.
AdapterState& Adapter();
// Fills both memories with blanks in ATTR, homes the cursor, sets MODE.
void ResetAdapter(uint8_t mode, uint8_t attr);
// Memory shown in the current mode.
uint8_t* ScreenMemory();
// The rows the console scrolled off the top of its window since the screen was last
// cleared, oldest first, BytesPerRow bytes each; the latest ScrollbackRows of them. A
// terminal keeps such rows above its screen, so the exit dump gives them back there.
constexpr int ScrollbackRows = 100;
std::string_view ScrolledOff();
bool CursorHidden();

// BIOS video service: mode query, cursor shape, the three EGA/VGA probes.
void HandleVideo(Registers& regs);

// Asked at each console write and key read; when it answers true the program ends as
// Ctrl-Break ends it. The terminal backend sets it from its signal flag.
extern bool (*BreakPending)();
// Writes "^C" and a line end at the cursor, then halts with exit code 255.
[[noreturn]] void CtrlBreak();

}  // namespace quilmark::platform::emu
