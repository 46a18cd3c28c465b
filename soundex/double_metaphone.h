#pragma once
// Double Metaphone: a name to two codes of at most four characters, the primary and the
// alternate, for the two ways its letters may sound (Smith: SM0 and XMT).
#include <cstddef>
#include <cstdint>

#include "soundex/soundex.h"

namespace quilmark::soundex {

constexpr size_t DoubleMetaphoneLength = 4;
constexpr size_t DoubleMetaphoneJoinedMax = 2 * DoubleMetaphoneLength + 1;

struct DoubleMetaphoneCodes {
  uint8_t primary[DoubleMetaphoneLength] = {};
  uint8_t alternate[DoubleMetaphoneLength] = {};
  size_t primary_length = 0, alternate_length = 0;
  bool any_letter = false;  // false: no code at all
};

// CHARS are LENGTH bytes of code page 437, of any length, read as the Daitch-Mokotoff
// coder reads them. Nothing is kept between calls.
void DoubleMetaphoneCode(const uint8_t* chars, size_t length, const CoderSettings& settings,
                         DoubleMetaphoneCodes& codes);

// The two codes of at most settings.max_length characters each (0: DoubleMetaphoneLength;
// SIZE_MAX: every sound of the name), as DoubleMetaphoneCode codes them but for their
// length, joined as JoinCodes joins them: as much of that as CAPACITY bytes hold to OUT,
// and its whole length returned.
size_t DoubleMetaphoneCodeUpTo(const uint8_t* chars, size_t length, const CoderSettings& settings,
                               uint8_t* out, size_t capacity);

// "primary|alternate" into OUT, which has room for DoubleMetaphoneJoinedMax bytes; nothing
// for a name without a letter. Returns the number of bytes written.
size_t JoinCodes(const DoubleMetaphoneCodes& codes, uint8_t* out);

}  // namespace quilmark::soundex
