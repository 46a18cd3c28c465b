#include "screen/save_restore.h"

#include "screen/direct_video.h"
#include "screen/screen_memory.h"

namespace quilmark::screen {

// Rows are walked one by one, each inside its own mouse bracket; the buffer holds them
// back to back with no gap and no header.
void SaveRegion(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t* buffer) {
  uint8_t width = uint8_t(right - left + 1);
  for (int row = top; row <= bottom; ++row) {
    BeginScreenWrite();
    CopyFromScreen(CellAddress(left, uint8_t(row)), buffer + size_t(row - top) * width * 2, width);
    EndScreenWrite();
  }
}

void RestoreRegion(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom,
                   const uint8_t* buffer) {
  uint8_t width = uint8_t(right - left + 1);
  for (int row = top; row <= bottom; ++row) {
    BeginScreenWrite();
    CopyToScreen(buffer + size_t(row - top) * width * 2, CellAddress(left, uint8_t(row)), width);
    EndScreenWrite();
  }
}

}  // namespace quilmark::screen
