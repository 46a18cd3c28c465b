/*
 * Fills, recolours and highlights parts of the screen, with columns and rows counted from 1 and
 * both edges included. ClearRegion and PaintAttr put one mouse bracket around all rows;
 * PutHighlighted leaves that to PutText, one for each run.
 */
#include "screen/regions.h"

#include "platform/platform.h"
#include "screen/direct_video.h"

namespace quilmark::screen {

namespace {

constexpr int16_t LastColumn = platform::ScreenColumns;
constexpr uint8_t Blank = ' ';
constexpr uint8_t HighlightSwitch = '~';

}  // namespace

void ClearRegion(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t fg, int16_t bg) {
  if (right > LastColumn) right = LastColumn;
  TextAttribute attr = MakeAttr(uint8_t(fg), uint8_t(bg));
  text::Text blanks = RepeatChar(uint8_t(right - left + 1), Blank);
  BeginScreenWrite();
  for (int row = top; row <= bottom; ++row) RawPutText(uint8_t(left), uint8_t(row), attr, blanks);
  EndScreenWrite();
}

void PaintAttr(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t fg, uint8_t bg) {
  TextAttribute attr = MakeAttr(fg, bg);
  uint8_t width = uint8_t(right - left + 1);
  BeginScreenWrite();
  // row is int, so the loop also ends when bottom is 255; a uint8_t would wrap to 0.
  for (int row = top; row <= bottom; ++row) RawPutAttr(left, uint8_t(row), attr, width);
  EndScreenWrite();
}

text::Text RepeatChar(uint8_t count, uint8_t ch) {
  text::Text out;
  for (uint8_t i = 0; i < count; ++i) out.Append(ch);
  return out;
}

void PutHighlighted(int16_t x, int16_t y, int16_t high_fg, int16_t fg, int16_t bg,
                    const text::Text& text) {
  text::Text rest = text;
  bool highlight = false;
  for (size_t p = rest.Pos(HighlightSwitch); p != 0; p = rest.Pos(HighlightSwitch)) {
    if (p > 1) PutText(x, y, highlight ? high_fg : fg, bg, rest.Copy(1, long(p) - 1));
    rest.Delete(1, long(p));
    // In "a~b~c" p is first 2: "a" is written, "a~" removed and x moves on by 1, since the switch
    // takes no cell.
    x = int16_t(x + p - 1);
    highlight = !highlight;
  }
  // The last run is written even when empty.
  PutText(x, y, highlight ? high_fg : fg, bg, rest);
}

}  // namespace quilmark::screen
