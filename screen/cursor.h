#pragma once
// The cursor's place and shape; the row count.
#include <cstdint>

namespace quilmark::screen {

// The cursor module's variables, at the values the program starts with.
struct CursorState {
  // Set by the start-up step; 0 until then, so no row counts as on the screen.
  uint8_t ScreenRows = 0;
};
extern CursorState Cursor;
void ResetCursor();
// The variable by the name the program uses.
inline uint8_t& ScreenRows = Cursor.ScreenRows;

void SetCursorPos(uint8_t x, uint8_t y);
void SetCursorShape(uint8_t start, uint8_t end);
void CursorBlock();
void CursorLine();

// Start-up step: ScreenRows from the console window.
void InitScreenRows();

}  // namespace quilmark::screen
