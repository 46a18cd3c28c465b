#pragma once
// The letters of a name in one buffer, for the coders whose rules look back and ahead
// by several letters: read as name_letters.h reads them (upper-cased, folded as the
// settings say, everything but A-Z left out), with zeros before the first and after the
// last so that a look past either end finds no letter.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "soundex/soundex.h"

namespace quilmark::soundex {

struct LetterBuffer {
  static constexpr size_t Margin = 8;    // zeros on either side
  static constexpr size_t Inline = 256;  // names up to this many characters need no heap
  uint8_t inline_letters[Margin + Inline + Margin];
  std::unique_ptr<uint8_t[]> heap;  // for a longer name
  uint8_t* letters = nullptr;       // letters[-Margin] to letters[count + Margin - 1] readable
  size_t count = 0;
};

// Reads the letters of the LENGTH bytes of code page 437 at CHARS into BUFFER.
void ReadLetters(const uint8_t* chars, size_t length, const CoderSettings& settings,
                 LetterBuffer& buffer);

}  // namespace quilmark::soundex
