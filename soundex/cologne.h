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

// The same for a name that comes in pieces, such as a line too long to hold: its letters
// (A-Z, as CologneCode reads them, Ä Ö Ü ß already A O U S) are given a run at a time,
// and the code comes out as it grows. Only the letter before and the one to code are kept.
struct CologneStream {
  uint8_t pending = 0;  // the letter still to code: its digits wait for the one after it
  uint8_t before = 0;   // the class of the letter before that
  uint8_t last = 0;     // the digit or mark written last
  size_t written = 0;   // digits of the code so far
};
// Writes the digits that COUNT more LETTERS settle to OUT, which has room for 2 * COUNT,
// and returns how many.
size_t CologneAdd(CologneStream& stream, const uint8_t* letters, size_t count, uint8_t* out);
// Writes the last digits, at most two, to OUT (room for two), and returns how many.
size_t CologneFinish(CologneStream& stream, uint8_t* out);

}  // namespace quilmark::soundex
