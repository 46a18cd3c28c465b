#include "platform/terminal/style.h"

namespace quilmark::platform::terminal {
namespace {

// The monochrome adapter knows four renditions; the colour bits only select them.
CellStyle MonoStyle(uint8_t attr) {
  CellStyle style;
  const uint8_t fg = attr & 0x07, bg = (attr >> 4) & 0x07;
  if (fg == 0 && bg == 0) {  // 00h, 08h, 80h, 88h: nothing shows
    style.invisible = true;
    return style;
  }
  style.bold = (attr & 0x08) != 0;
  style.blink = (attr & 0x80) != 0;
  if (fg == 0 && bg == 7) style.reverse = true;
  else if (fg == 1 && bg == 0) style.underline = true;
  return style;
}

}  // namespace

CellStyle LiveStyleFor(uint8_t attr, ColourDepth depth) {
  if (depth == ColourDepth::Mono) return MonoStyle(attr);
  CellStyle style;
  style.blink = (attr & 0x80) != 0;
  const uint8_t fg = attr & 0x0F;
  style.bg = AnsiColour((attr >> 4) & 0x07);
  if (depth == ColourDepth::Sixteen) {
    style.fg = int16_t(AnsiColour(fg & 0x07) + (fg & 0x08));
  } else {
    style.fg = AnsiColour(fg & 0x07);
    style.bold = (fg & 0x08) != 0;  // the nearest an 8-colour terminal gets to bright
  }
  return style;
}

CellStyle StyleFor(uint8_t attr, ColourDepth depth) {
  if (depth != ColourDepth::Mono && (attr & 0x7F) == ConsoleDefaultAttr) {
    CellStyle style;
    style.blink = (attr & 0x80) != 0;
    return style;
  }
  return LiveStyleFor(attr, depth);
}

}  // namespace quilmark::platform::terminal
