#pragma once
// NYSIIS, the New York State Identification and Intelligence System code: a name to at
// most six letters (Macintosh: MCANT, Knight: NAGT).
#include <cstddef>
#include <cstdint>

#include "soundex/soundex.h"

namespace quilmark::soundex {

constexpr size_t NysiisLength = 6;  // the strict form's limit

// CHARS are LENGTH bytes of code page 437, of any length, read as the Daitch-Mokotoff
// coder reads them. Writes the code, at most NysiisLength letters, to OUT (which has room
// for NysiisLength, all of it written) and returns its length, 0 for a name without a letter. The
// code always begins with the name's first letter (as translated at the start: KN to N, K to C, PH
// and PF to F).
size_t NysiisCode(const uint8_t* chars, size_t length, const CoderSettings& settings, uint8_t* out);

// The code of at most settings.max_length letters (0: NysiisLength; SIZE_MAX: the whole
// key, as the rule's form without the limit has it), as NysiisCode codes it but for its
// length: as much of it as CAPACITY bytes hold to OUT, and its whole length returned.
size_t NysiisCodeUpTo(const uint8_t* chars, size_t length, const CoderSettings& settings,
                      uint8_t* out, size_t capacity);

}  // namespace quilmark::soundex
