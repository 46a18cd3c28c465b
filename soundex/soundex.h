#pragma once
// The Soundex coder: a name to its four-character code.
#include <cstddef>
#include <cstdint>

#include "text/alphabet.h"
#include "text/bounded_string.h"

namespace quilmark::soundex {

using NameText = text::BoundedString<22>;
using CodeText = text::BoundedString<4>;

constexpr uint8_t HWMark = '8';
constexpr uint8_t SeparatorMark = '9';

// How a name is coded. A value: any number of codings may run at once, each with its own.
struct CoderSettings {
  // false: Soundex/Miracode (H and W separate like vowels); true: Russell-Soundex.
  bool russell = false;
  // Accented letters of code page 437 are coded as their base letters.
  bool fold_accents = false;
  // Upper-casing of characters above "z" through this table; none: plain upper-casing.
  const text::AlphabetTable* alphabet = nullptr;
  // The greatest length of a code with a length setting (Metaphone, each code of Double
  // Metaphone, NYSIIS), read by their UpTo coders; 0 for the code's own.
  size_t max_length = 0;
};

// The program's own settings, on top of which it codes, at their starting values.
struct ProgramCoderState {
  bool UseRussellSoundex = false;
  bool FoldAccents = false;
};
extern ProgramCoderState ProgramCoder;
void ResetProgramCoder();
// The settings by the names the program uses.
inline bool& UseRussellSoundex = ProgramCoder.UseRussellSoundex;
inline bool& FoldAccents = ProgramCoder.FoldAccents;
// UseRussellSoundex, FoldAccents and the program's alphabet table as they stand.
CoderSettings ProgramSettings();

// The code as four characters, the first in the low byte (a value, the same on any
// machine); 0 for a name without a letter. Only 22 characters count, from the first letter
// on.
uint32_t SoundexCharacters(const uint8_t* chars, size_t length, const CoderSettings& settings);
// The same for CHARS of which 32 bytes may be read whatever LENGTH is: the fast path for
// callers that keep names in padded buffers.
uint32_t SoundexCharactersPadded(const uint8_t* chars, size_t length,
                                 const CoderSettings& settings);

// Empty, or a letter A-Z and three digits 0-6.
CodeText SoundexCode(const uint8_t* chars, size_t length, const CoderSettings& settings);
CodeText SoundexCode(const text::Text& name, const CoderSettings& settings);
// With the program's settings.
CodeText SoundexCode(const text::Text& name);
CodeText SoundexCode(const uint8_t* chars, size_t length);
// For a character above 127: its upper-case base letter, or "*"; unchanged when
// FoldAccents is false.
void FoldAccent(uint8_t& ch);

}  // namespace quilmark::soundex
