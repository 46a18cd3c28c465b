#pragma once
// Direct writing of texts and attributes into adapter memory.
#include <cstdint>

#include "text/bounded_string.h"

namespace quilmark::screen {

using TextAttribute = uint8_t;

struct CellAddr {
  uint16_t segment;
  uint16_t offset;
};

TextAttribute MakeAttr(uint8_t fg, uint8_t bg);

void PutText(int16_t x, int16_t y, int16_t fg, int16_t bg, const text::Text& text);
void PutTextAttr(uint8_t x, uint8_t y, TextAttribute attr, const text::Text& text);
void RawPutText(uint8_t x, uint8_t y, TextAttribute attr, const text::Text& text);
void RawPutAttr(uint8_t x, uint8_t y, TextAttribute attr, uint16_t count);
CellAddr CellAddress(uint8_t x, uint8_t y);

// The mouse bracket around every write.
void BeginScreenWrite();
void EndScreenWrite();

}  // namespace quilmark::screen
