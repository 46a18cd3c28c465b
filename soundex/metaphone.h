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

// The code of at most settings.max_length characters (0: MetaphoneLength; SIZE_MAX: every
// sound of the name), as MetaphoneCode codes it but for its length: as much of it as
// CAPACITY bytes hold to OUT, and its whole length returned.
size_t MetaphoneCodeUpTo(const uint8_t* chars, size_t length, const CoderSettings& settings,
                         uint8_t* out, size_t capacity);

}  // namespace quilmark::soundex
