#pragma once
// The letters of a name in one buffer, for the coders whose rules look back and ahead
// by several letters: read as name_letters.h reads them (upper-cased, folded as the
// settings say, everything but A-Z left out), with zeros before the first and after the
// last so that a look past either end finds no letter.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "soundex/name_letters.h"
#include "soundex/soundex.h"

namespace quilmark::soundex {

struct LetterBuffer {
  static constexpr size_t Margin = 16;   // zeros on either side, as far as a rule loads
  static constexpr size_t Inline = 256;  // names up to this many characters need no heap
  uint8_t inline_letters[Margin + Inline + Margin];
  std::unique_ptr<uint8_t[]> heap;  // for a longer name
  uint8_t* letters = nullptr;       // letters[-Margin] to letters[count + Margin - 1] readable
  size_t count = 0;
};

// Reads the letters of the LENGTH bytes of code page 437 at CHARS into BUFFER. Inline:
// for a short name the call would cost as much as the reading.
inline void ReadLetters(const uint8_t* chars, size_t length, const CoderSettings& settings,
                        LetterBuffer& buffer) {
  uint8_t* base = buffer.inline_letters;
  if (length > LetterBuffer::Inline) {
    buffer.heap.reset(new uint8_t[LetterBuffer::Margin + length + LetterBuffer::Margin]);
    base = buffer.heap.get();
  }
  std::memset(base, 0, LetterBuffer::Margin);
  uint8_t* letters = base + LetterBuffer::Margin;
  const LetterMap& map = LetterMapFor(settings.fold_accents, NameReading::Plain);
  const text::AlphabetTable* table = TableOf(settings);
  size_t count = 0;
  if (table == nullptr) {
    // The letter is kept in a register rather than read back from where it went, which
    // would make each character wait for the one before.
    for (size_t i = 0; i < length; ++i) {
      const uint8_t letter = map.typed[chars[i]];
      letters[count] = letter;
      count += letter != 0;
    }
  } else {
    for (size_t i = 0; i < length; ++i) {
      const uint8_t ch = chars[i];
      const uint8_t letter =
          ch > 'z' ? map.upper_cased[text::UpperCaseChar(ch, *table)] : map.typed[ch];
      letters[count] = letter;
      count += letter != 0;
    }
  }
  std::memset(letters + count, 0, LetterBuffer::Margin);
  buffer.letters = letters;
  buffer.count = count;
}

}  // namespace quilmark::soundex
