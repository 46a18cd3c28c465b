#pragma once
// Clearing and recolouring rectangles, repeated characters and highlighted text.
#include <cstdint>

#include "text/bounded_string.h"

namespace quilmark::screen {

void ClearRegion(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t fg, int16_t bg);
void PaintAttr(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t fg, uint8_t bg);
text::Text RepeatChar(uint8_t count, uint8_t ch);
// Each "~" takes no cell and switches between FG and HIGH_FG.
void PutHighlighted(int16_t x, int16_t y, int16_t high_fg, int16_t fg, int16_t bg,
                    const text::Text& text);

}  // namespace quilmark::screen
