#pragma once
// Adapter detection and direct writing of texts and attributes into adapter memory.
#include <cstdint>

#include "text/bounded_string.h"

namespace screen {

using TextAttribute = uint8_t;

extern uint16_t PhysicalScreenSeg;
extern uint16_t ScreenBaseSeg;
extern uint16_t ScreenBaseOfs;
extern bool AvoidSnow;
extern bool ColourOff;

struct CellAddr {
  uint16_t segment;
  uint16_t offset;
};

void DetectVideo();
uint8_t ProbeEgaVga();
bool IsColourScreen();
TextAttribute MakeAttr(uint8_t fg, uint8_t bg);

void PutText(int16_t x, int16_t y, int16_t fg, int16_t bg, const text::Text& text);
void PutTextAttr(uint8_t x, uint8_t y, TextAttribute attr, const text::Text& text);
void RawPutText(uint8_t x, uint8_t y, TextAttribute attr, const text::Text& text);
void RawPutAttr(uint8_t x, uint8_t y, TextAttribute attr, uint16_t count);
CellAddr CellAddress(uint8_t x, uint8_t y);

// The mouse bracket around every write.
void BeginScreenWrite();
void EndScreenWrite();

// Start-up step of the screen writer.
void InitScreen();

}  // namespace screen
