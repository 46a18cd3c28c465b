#pragma once
// Refined Soundex: the first letter, then a digit for each letter, runs of one digit
// written once, with no length limit (Braz: B1905).
#include <cstddef>
#include <cstdint>

#include "soundex/soundex.h"

namespace quilmark::soundex {

// The longest code of a name of LENGTH characters: its first letter and a digit a letter.
constexpr size_t RefinedSoundexMaxLength(size_t length) { return length == 0 ? 0 : length + 1; }

// CHARS are LENGTH bytes of code page 437, of any length, read as the Daitch-Mokotoff
// coder reads them (upper-cased through the settings' alphabet table, folded as they
// say, every character that is then not a letter A-Z left out). Writes at most CAPACITY
// characters to OUT and returns the code's full length, 0 for a name without a letter.
size_t RefinedSoundexCode(const uint8_t* chars, size_t length, const CoderSettings& settings,
                          uint8_t* out, size_t capacity);

}  // namespace quilmark::soundex
