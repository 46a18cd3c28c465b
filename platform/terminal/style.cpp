#include "platform/terminal/style.h"

#include <string>

namespace quilmark::platform::terminal {
namespace {

// The colour adapter's sixteen colours, by PC colour number: its DAC's values, brown's
// green halved.
struct Rgb {
  uint8_t r, g, b;
};
constexpr Rgb PcPalette[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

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
  if (depth == ColourDepth::Sixteen || depth == ColourDepth::Direct) {
    style.fg = int16_t(AnsiColour(fg & 0x07) + (fg & 0x08));
  } else {
    style.fg = AnsiColour(fg & 0x07);
    style.bold = (fg & 0x08) != 0;  // the nearest an 8-colour terminal gets to bright
  }
  return style;
}

std::string DirectColourParams(int ansi, bool background) {
  // The swap of the blue and red bits is its own inverse.
  const Rgb c = PcPalette[AnsiColour(uint8_t(ansi & 7)) | (ansi & 8)];
  return std::string(background ? "48;2;" : "38;2;") + std::to_string(c.r) + ';' +
         std::to_string(c.g) + ';' + std::to_string(c.b);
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
