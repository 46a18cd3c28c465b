#pragma once
// Padding, stripping and number <-> text conversion shared by the coder and the forms.
#include <cstdint>

#include "text/bounded_string.h"

namespace quilmark::text {

// Exactly WIDTH characters: the text's first ones, filled up with FILL.
Text PadRight(const Text& source, uint8_t width, uint8_t fill);
// MODE "L", "R", "B" (both ends) or "A" (every occurrence), upper-cased first; any other
// mode returns the text unchanged.
Text StripChar(uint8_t mode, uint8_t ch, const Text& source);
Text LongToText(int32_t value);
// 0 for an empty or unparsable text; TextToWord keeps the low 16 bits.
uint16_t TextToWord(const Text& source);
int32_t TextToLong(const Text& source);

}  // namespace quilmark::text
