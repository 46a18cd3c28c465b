/*
 * Maps each byte of a name through a table and packs the resulting letters between two margins of
 * zeros. The pointer left in buffer.letters leads into that buffer's own storage, so it must not
 * outlive the buffer.
 */
#include "soundex/letter_buffer.h"

#include <cstring>

#include "soundex/name_letters.h"

namespace quilmark::soundex {

void ReadLetters(const uint8_t* chars, size_t length, const CoderSettings& settings,
                 LetterBuffer& buffer) {
  uint8_t* base = buffer.inline_letters;
  if (length > LetterBuffer::Inline) {
    buffer.heap.reset(new uint8_t[LetterBuffer::Margin + length + LetterBuffer::Margin]);
    base = buffer.heap.get();
  }
  std::memset(base, 0, LetterBuffer::Margin);
  uint8_t* letters = base + LetterBuffer::Margin;
  const LetterMap& map = LetterMapFor(settings.fold_accents, false);
  const text::AlphabetTable* table = TableOf(settings);
  size_t count = 0;
  if (table == nullptr) {
    for (size_t i = 0; i < length; ++i) {
      letters[count] = map.typed[chars[i]];
      // Zero means no letter: count stays, and the next character, or the closing margin,
      // overwrites the place.
      count += letters[count] != 0;
    }
  } else {
    for (size_t i = 0; i < length; ++i) {
      const uint8_t ch = chars[i];
      letters[count] = ch > 'z' ? map.upper_cased[text::UpperCaseChar(ch, *table)] : map.typed[ch];
      count += letters[count] != 0;
    }
  }
  std::memset(letters + count, 0, LetterBuffer::Margin);
  buffer.letters = letters;
  buffer.count = count;
}

}  // namespace quilmark::soundex
