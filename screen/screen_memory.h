#pragma once
// Access to the cells of adapter memory, kept inside the memory and, on adapters that
// show snow, made one retrace-timed access at a time. Internal to the screen module.
#include <cstdint>

#include "screen/direct_video.h"

namespace quilmark::screen {

// The run of cells that a write or read from AT may touch: COUNT cells, cut where the
// adapter memory ends. A run that starts outside the memory is empty.
struct CellRun {
  uint8_t* first = nullptr;
  uint16_t cells = 0;
};
CellRun CellsAt(CellAddr at, uint16_t count);

// One snow-safe access: interrupts off and the retrace awaited, then, after the access,
// interrupts on again. Callers fetch what they write before and store what they read after.
void BeginSnowSafeAccess();
void EndSnowSafeAccess();

// COUNT cells (two bytes each) between adapter memory and a buffer. Cells of SOURCE
// that lie outside the adapter memory arrive as zeros.
void CopyFromScreen(CellAddr source, uint8_t* target, uint16_t count);
void CopyToScreen(const uint8_t* source, CellAddr target, uint16_t count);

}  // namespace quilmark::screen
