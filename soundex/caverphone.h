#pragma once
// Caverphone 2: a name to ten characters, padded with 1s (Thompson: TMSN111111).
#include <cstddef>
#include <cstdint>

#include "soundex/soundex.h"

namespace quilmark::soundex {

constexpr size_t CaverphoneLength = 10;

// CHARS are LENGTH bytes of code page 437, of any length, read as the Daitch-Mokotoff
// coder reads them. Writes the code to OUT and returns CaverphoneLength, or 0 (and
// nothing) for a name without a letter.
size_t CaverphoneCode(const uint8_t* chars, size_t length, const CoderSettings& settings,
                      uint8_t* out);

}  // namespace quilmark::soundex
