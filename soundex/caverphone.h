#pragma once
// Caverphone 2: a name to ten characters, padded with 1s (Thompson: TMSN111111).
#include <cstddef>
#include <cstdint>

#include "soundex/soundex.h"

namespace quilmark::soundex {

constexpr size_t CaverphoneLength = 10;

// CHARS are LENGTH bytes of code page 437, of any length, read as the Daitch-Mokotoff
// coder reads them. Writes the code to OUT and returns CaverphoneLength, or 0 (and
// nothing) for a name without a letter.
size_t CaverphoneCode(const uint8_t* chars, size_t length, const CoderSettings& settings,
                      uint8_t* out);

// The same for a name that comes in pieces, such as a line too long to hold: its letters
// (A-Z, as CaverphoneCode reads them) are given a run at a time, and go through the rules
// one after another as a pipe, each rule holding back only the few letters it cannot yet
// decide on (for a rule at the end, the last few). The code's first characters are kept.
struct CaverphoneStream {
  static constexpr size_t Rules = 64;
  static constexpr size_t Held = 8;  // letters a rule holds back, at most
  struct Stage {
    uint8_t held[Held];
    uint8_t count = 0;
    bool started = false;  // a rule at the start: decided
    bool in_run = false;   // a rule for a run of a letter: inside one
  };
  Stage stages[Rules];
  bool any_letter = false;
  uint8_t code[CaverphoneLength];
  size_t code_length = 0;
  static constexpr size_t Run = 256;  // letters put through the rules at a time
  // Between two rules: a run, and what the rules before let go of with it.
  static constexpr size_t Between = Run + Rules * Held;
  uint8_t buffers[2][Between];
};
void CaverphoneAdd(CaverphoneStream& stream, const uint8_t* letters, size_t count);
// Writes the code as CaverphoneCode does and returns its length.
size_t CaverphoneFinish(CaverphoneStream& stream, uint8_t* out);

}  // namespace quilmark::soundex
