#pragma once
// The Soundex coder: a name to its four-character code.
#include <cstddef>
#include <cstdint>

#include "text/bounded_string.h"

namespace soundex {

using NameText = text::BoundedString<22>;
using CodeText = text::BoundedString<4>;

constexpr uint8_t HWMark = '8';
constexpr uint8_t SeparatorMark = '9';

// false: Soundex/Miracode (H and W separate like vowels); true: Russell-Soundex.
extern bool UseRussellSoundex;
// Accented letters of code page 437 are coded as their base letters.
extern bool FoldAccents;

// Empty, or a letter A-Z and three digits 0-6. Only the first 22 characters count.
CodeText SoundexCode(const text::Text& name);
// The same for LENGTH code page 437 bytes, for callers that hold names in their own buffers.
CodeText SoundexCode(const uint8_t* chars, size_t length);
// For a character above 127: its upper-case base letter, or "*"; unchanged when
// FoldAccents is false.
void FoldAccent(uint8_t& ch);

}  // namespace soundex
