#pragma once
// How one attribute byte of the adapter looks on a terminal: colour numbers as the
// terminal counts them, or the monochrome adapter's renditions. Pure, so that the
// mapping can be checked cell by cell without a terminal.
#include <cstdint>
#include <string>

namespace quilmark::platform::terminal {

// What the terminal can show, as far as the page is concerned. Mono is mode 7. Direct:
// the sixteen colours sent as the PC's own RGB values, which no theme changes.
enum class ColourDepth : uint8_t { Mono, Eight, Sixteen, Direct };

// The terminal's own default colour.
constexpr int16_t DefaultColour = -1;

struct CellStyle {
  int16_t fg = DefaultColour;  // terminal colour index 0-15, or DefaultColour
  int16_t bg = DefaultColour;  // terminal colour index 0-7, or DefaultColour
  bool bold = false;
  bool blink = false;
  bool underline = false;
  bool reverse = false;
  bool invisible = false;  // shown as a blank whatever the character
  bool operator==(const CellStyle&) const = default;
};

// The console's own attribute at start. What the program leaves on the normal screen
// shows it in the terminal's default colours, so that the closing page sits naturally
// in the user's terminal.
constexpr uint8_t ConsoleDefaultAttr = 0x07;

// PC colour 0-7 -> ANSI colour 0-7: PC 1 is blue and 4 red, ANSI the other way round.
constexpr uint8_t AnsiColour(uint8_t pc) {
  return uint8_t((pc & 0x02) | ((pc & 0x01) << 2) | ((pc & 0x04) >> 2));
}

// The SGR parameters that select terminal colour ANSI (0-15) in the PC's own RGB value
// ("38;2;r;g;b", or "48;2;r;g;b" for the BACKGROUND).
std::string DirectColourParams(int ansi, bool background);

// On the normal screen, after the program: the console's own attribute in the
// terminal's default colours.
CellStyle StyleFor(uint8_t attr, ColourDepth depth);
// On the live page: every attribute in its PC colours, 07h as light grey on black
// whatever the terminal's theme.
CellStyle LiveStyleFor(uint8_t attr, ColourDepth depth);

}  // namespace quilmark::platform::terminal
