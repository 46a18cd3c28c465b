#pragma once
// Terminal input decoder: raw bytes from the terminal become what the PC keyboard read
// gives (a character, or 0 and a scan code) and mouse reports. Every common encoding is
// accepted whatever TERM says: CSI and SS3 keys with xterm modifiers, VT220 tilde keys,
// rxvt and Linux-console keys, X10, SGR (1006) and urxvt (1015) mouse reports, UTF-8
// text. It never reads the terminal: the caller owns the byte buffer and the clock.
#include <cstddef>
#include <cstdint>

namespace quilmark::platform::terminal {

// Characters beyond the first that one typed character may give: a ligature such as
// "ffi" is typed as its letters.
constexpr size_t MaxFollowingChars = 2;

// A key as the keyboard read delivers it: ch != 0 is a code page 437 character, ch == 0
// an extended key with scan code `scan`. A typed character that stands for several
// letters gives them all: ch, then the `following` ones in order, each a key of its own.
struct KeyEvent {
  uint8_t ch;
  uint8_t scan;
  uint8_t following_count = 0;
  uint8_t following[MaxFollowingChars] = {};
};

enum class MouseAction : uint8_t { Press, Release, Motion };

// Buttons as the terminal numbers them (not the driver's bit order).
constexpr uint8_t MouseLeft = 0, MouseMiddle = 1, MouseRight = 2;
// A release that does not say which button (X10), or motion with no button down.
constexpr uint8_t MouseNoButton = 0xFF;

struct MouseEvent {
  MouseAction action;
  uint8_t button;
  // 1-based text cell; 0 when the report could not carry the position (an X10 report
  // beyond column or row 223), so the caller keeps the position it had.
  uint16_t col, row;
};

struct InputEvent {
  // FocusLost: the terminal lost focus (focus reporting, mode 1004). A release that
  // happens elsewhere is never reported, so the caller lets go of every button.
  // CursorStyle: the terminal's answer to a query of its cursor style (DECRQSS for
  // DECSCUSR: DCS 1 $ r Ps SP q ST), Ps in `cursor_style`.
  // Foreground: the terminal's answer to a query of its default foreground (OSC 10 ; ?),
  // in `foreground` as rgb:R/G/B with one to four hex digits each, NUL-terminated;
  // nothing else gets through, so that it can be sent back as it is.
  enum class Kind : uint8_t { Key, Mouse, FocusLost, CursorStyle, Foreground } kind;
  KeyEvent key;
  MouseEvent mouse;
  uint8_t cursor_style;
  char foreground[20];
};

enum class DecodeStatus : uint8_t { Complete, Partial, Dropped };

struct DecodeResult {
  DecodeStatus status;
  size_t consumed;
  InputEvent event;  // meaningful for Complete only
};

// How long a lone Esc waits for the rest of a sequence.
constexpr int EscWaitMs = 25;

// Decodes the first event in DATA.
//   Complete: `event`, made of the first `consumed` bytes.
//   Partial:  the bytes may be the start of a longer sequence; `consumed` is 0. Call
//             again with more bytes, or with WAITED true once no byte has come for
//             EscWaitMs. With WAITED true the answer is never Partial, so the rest of
//             the buffer may be decoded with WAITED still true.
//   Dropped:  the first `consumed` bytes were an unknown, ignored or malformed sequence,
//             a key the PC keyboard read never delivers, or text code page 437 lacks.
// Text is converted as Utf8ToCp437Typed converts it, a character with the combining
// marks that follow it at a time (u followed by U+0308 is one ü), as far as its first
// 64 bytes reach; marks beyond are dropped. Bytes that end with a mark wait for more
// marks, so the answer is the same wherever the reads split the bytes, but for one
// place: a mark that comes in a later read than a bare letter finds the letter already
// delivered, and is dropped (waiting after every letter for a mark would delay every
// keystroke).
// `consumed` is at least 1 for Complete and Dropped. An empty DATA answers Partial.
// A sequence is bounded: bytes that are still unfinished at 64 (a string from the
// terminal at 256) are dropped instead of waited for.
DecodeResult DecodeInput(const uint8_t* data, size_t len, bool waited);

// The emulated mouse driver's button bits (bit 0 left, bit 1 right, bit 2 middle) after
// EV. A report that contradicts the held state corrects it, so a lost release never
// leaves a button held: a release that names no button (X10) releases all, a motion
// report with no button releases all, a motion report with a button holds it.
uint8_t ApplyMouseEvent(uint8_t held_bits, const MouseEvent& ev);

}  // namespace quilmark::platform::terminal
