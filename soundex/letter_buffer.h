#pragma once
// The letters of a name in one buffer, for the coders whose rules look back and ahead
// by several letters: read as name_letters.h reads them (upper-cased, folded as the
// settings say, everything but A-Z left out), with zeros before the first and after the
// last so that a look past either end finds no letter.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "soundex/name_letters.h"
#include "soundex/page_reads.h"
#include "soundex/soundex.h"
#include "text/byte_order.h"

namespace quilmark::soundex {

struct LetterBuffer {
  static constexpr size_t Margin = 16;   // zeros on either side, as far as a rule loads
  static constexpr size_t Inline = 256;  // names up to this many characters need no heap
  uint8_t inline_letters[Margin + Inline + Margin];
  std::unique_ptr<uint8_t[]> heap;  // for a longer name
  uint8_t* letters = nullptr;       // letters[-Margin] to letters[count + Margin - 1] readable
  size_t count = 0;
};

// Names of up to this many bytes, all of them ASCII letters (most names), are read as two
// words: whatever the settings, such a name's letters are its bytes upper-cased.
constexpr size_t AsciiWordsLength = 16;

// The bytes of the first N of 16, as two words.
constexpr std::array<std::array<uint64_t, 2>, AsciiWordsLength + 1> FirstBytes = [] {
  std::array<std::array<uint64_t, 2>, AsciiWordsLength + 1> masks{};
  for (size_t n = 0; n <= AsciiWordsLength; ++n)
    for (size_t i = 0; i < n; ++i) masks[n][i / 8] |= uint64_t(0xFF) << (8 * (i % 8));
  return masks;
}();

// For LENGTH from 1 to AsciiWordsLength: true when every byte at CHARS is an ASCII
// letter, with WORDS those bytes upper-cased, the first in the low byte of WORDS[0], and
// zeros past LENGTH. Otherwise WORDS is not to be used.
inline bool AsciiLetterWords(const uint8_t* chars, size_t length, uint64_t (&words)[2]) {
  constexpr uint64_t Ones = 0x0101010101010101;
  uint8_t copy[AsciiWordsLength];
  const uint8_t* from = chars;
  // Nothing past LENGTH counts, so the name is read 16 bytes on where that stays within
  // its page: a copy would cost as much as the reading.
  if (!MayReadFrom(chars, AsciiWordsLength)) [[unlikely]] {
    std::memset(copy, 0, sizeof copy);
    std::memcpy(copy, chars, length);
    from = copy;
  }
  uint64_t read[2];
  std::memcpy(read, from, sizeof read);
  if constexpr (text::BigEndian)  // the first byte in the low byte
    for (uint64_t& word : read) word = text::LittleEndian(word);
  uint64_t bad = 0;
  for (size_t h = 0; h < 2; ++h) {
    const uint64_t mask = FirstBytes[length][h];
    const uint64_t bytes = read[h] & mask;
    // Lower-cased and without the top bit (which makes a byte no letter anyway), so that
    // adding to a byte never carries into the next: its top bit then says where it lies.
    const uint64_t lower = (bytes | 0x20 * Ones) & 0x7F * Ones;
    const uint64_t from_a = lower + (0x80 - 'a') * Ones;      // top bit: at least "a"
    const uint64_t past_z = lower + (0x80 - 'z' - 1) * Ones;  // top bit: past "z"
    bad |= (~from_a | past_z | bytes) & mask & 0x80 * Ones;
    words[h] = bytes & ~(0x20 * Ones);
  }
  return bad == 0;
}

// ReadLetters for any name, a byte at a time. Out of line, so that the words' path of
// ReadLetters is inlined whole.
[[gnu::noinline]] inline void ReadAnyLetters(const uint8_t* chars, size_t length,
                                             const CoderSettings& settings, LetterBuffer& buffer) {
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

// Reads the letters of the LENGTH bytes of code page 437 at CHARS into BUFFER. Inline:
// for a short name the call would cost as much as the reading.
inline void ReadLetters(const uint8_t* chars, size_t length, const CoderSettings& settings,
                        LetterBuffer& buffer) {
  uint64_t words[2];
  // One test for both: LENGTH - 1 wraps round for 0.
  if (length - 1 < AsciiWordsLength && AsciiLetterWords(chars, length, words)) [[likely]] {
    static_assert(LetterBuffer::Inline >= AsciiWordsLength);
    uint8_t* letters = buffer.inline_letters + LetterBuffer::Margin;
    std::memset(buffer.inline_letters, 0, LetterBuffer::Margin);
    if constexpr (text::BigEndian)
      for (uint64_t& word : words) word = text::LittleEndian(word);
    std::memcpy(letters, words, sizeof words);  // their zeros past LENGTH, and more:
    std::memset(letters + sizeof words, 0, LetterBuffer::Margin);
    buffer.letters = letters;
    buffer.count = length;
    return;
  }
  ReadAnyLetters(chars, length, settings, buffer);
}

}  // namespace quilmark::soundex
