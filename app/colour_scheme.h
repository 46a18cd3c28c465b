#pragma once
// The colours every drawing takes: palette colours named after a colour, and role
// colours, filled once at start for a colour or a monochrome screen.
#include <cstdint>

namespace quilmark::app {

struct ColourScheme {
  // Palette
  uint8_t ClrBlack, ClrBlue, ClrGreen, ClrCyan, ClrBrown, ClrLightGray, ClrLightBlue, ClrLightGreen,
      ClrLightCyan, ClrLightRed, ClrLightMagenta, ClrYellow, ClrWhite;
  // Roles
  uint8_t TitleFg, TitleBg, StatusFg, StatusBg, FieldFg, FieldFillFg, FieldBg, MessageFg, MessageBg;
};

constexpr ColourScheme ColourValues{
    0,  1, 2,  3, 6,  7, 9, 10, 11, 12, 13, 14, 15,  //
    15, 4, 15, 5, 14, 7, 0, 15, 4,
};
constexpr ColourScheme MonochromeValues{
    0, 0, 7, 7, 6, 7, 15, 15, 15, 15, 15, 15, 15,  //
    0, 7, 0, 7, 0, 0, 7,  0,  7,
};

extern ColourScheme Colours;
// The colours back at their starting value, the monochrome ones.
void ResetColours();

// Colour values when the screen writer reports a colour screen, else monochrome ones.
void SelectColourScheme();

}  // namespace quilmark::app
