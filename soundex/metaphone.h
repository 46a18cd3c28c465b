#pragma once
// Metaphone: a name to at most four characters for its sounds, 0 for TH (Thompson: 0MPS).
#include <cstddef>
#include <cstdint>

#include "soundex/soundex.h"

namespace quilmark::soundex {

constexpr size_t MetaphoneLength = 4;

// CHARS are LENGTH bytes of code page 437, of any length, read as the Daitch-Mokotoff
// coder reads them. Writes the code, at most MetaphoneLength characters, to OUT (which
// has room for MetaphoneLength, all of it written) and returns its length: 0 for a name without a
// letter, and for a name whose letters are all silent (Hy). A name of one letter is coded as that
// letter.
size_t MetaphoneCode(const uint8_t* chars, size_t length, const CoderSettings& settings,
                     uint8_t* out);

// The same for a name that comes in pieces, such as a line too long to hold: its letters
// (A-Z, as MetaphoneCode reads them) are given a run at a time. A letter is coded once
// the four after it are known, as its rules read no further (GNED at the end); once the
// code is full the rest is passed over.
struct MetaphoneStream {
  static constexpr size_t Capacity = 64;  // letters held, after a place for none
  static constexpr size_t Margin = 4;     // places for none after them
  uint8_t letters[1 + Capacity + Margin] = {};
  size_t held = 1;       // letters[1, held) hold the letters; letters[0] is none
  size_t next = 1;       // the place to code next
  bool started = false;  // the first letters' own rules have been applied
  uint8_t code[MetaphoneLength + 2] = {};
  size_t count = 0;  // characters of the code so far
};
void MetaphoneAdd(MetaphoneStream& stream, const uint8_t* letters, size_t count);
// Writes the code as MetaphoneCode does and returns its length.
size_t MetaphoneFinish(MetaphoneStream& stream, uint8_t* out);
// The code of at most settings.max_length characters (0: MetaphoneLength; SIZE_MAX: every
// sound of the name), as MetaphoneCode codes it but for its length: as much of it as
// CAPACITY bytes hold to OUT, and its whole length returned.
size_t MetaphoneCodeUpTo(const uint8_t* chars, size_t length, const CoderSettings& settings,
                         uint8_t* out, size_t capacity);

}  // namespace quilmark::soundex
