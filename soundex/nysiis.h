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

// The same for a name that comes in pieces, such as a line too long to hold: its letters
// (A-Z, as NysiisCode reads them) are given a run at a time. A letter is coded once the
// rules that read it are settled: the last two wait for the end, which may change them.
// The key's first letters are kept, as many as its end rules can leave within the code.
struct NysiisStream {
  static constexpr size_t Capacity = 64;   // letters held
  static constexpr size_t Margin = 4;      // zeros after them, as far as a rule reads
  static constexpr size_t StartAfter = 8;  // letters read before the first rules apply
  static constexpr size_t Waiting = 4;     // letters not yet coded: the last two, and the
                                           // two a rule for the one before them reads
  static constexpr size_t KeyHead = 16;
  uint8_t letters[Capacity + Margin] = {};
  size_t held = 0;
  size_t next = 1;  // the letter to code next; the one before it is coded
  bool started = false;
  uint8_t key[KeyHead] = {};
  size_t key_count = 0;
};
void NysiisAdd(NysiisStream& stream, const uint8_t* letters, size_t count);
// Writes the code as NysiisCode does and returns its length.
size_t NysiisFinish(NysiisStream& stream, uint8_t* out);
// The code of at most settings.max_length letters (0: NysiisLength; SIZE_MAX: the whole
// key, as the rule's form without the limit has it), as NysiisCode codes it but for its
// length: as much of it as CAPACITY bytes hold to OUT, and its whole length returned.
size_t NysiisCodeUpTo(const uint8_t* chars, size_t length, const CoderSettings& settings,
                      uint8_t* out, size_t capacity);

}  // namespace quilmark::soundex
