#pragma once
// Cologne phonetics, the German phonetic code: a name to a string of digits of any
// length (Müller-Lüdenscheidt: 65752682).
#include <cstddef>
#include <cstdint>

#include "soundex/soundex.h"

namespace quilmark::soundex {

// The longest code of a name of LENGTH characters: no letter gives more than two digits.
constexpr size_t CologneMaxLength(size_t length) { return 2 * length; }

// CHARS are LENGTH bytes of code page 437, of any length; upper-cased through the
// settings' alphabet table and folded as they say, as the Soundex coder does (Russell
// does not apply), with Ä, Ö, Ü and ß always read as A, O, U and S. Every character that
// is then not a letter A-Z is left out. Writes at most CAPACITY digits to OUT and returns
// the code's full length, which is 0 for a name without a letter. Nothing is kept
// between calls.
size_t CologneCode(const uint8_t* chars, size_t length, const CoderSettings& settings, uint8_t* out,
                   size_t capacity);

}  // namespace quilmark::soundex
