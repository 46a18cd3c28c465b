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

// The codes as they grow, with room for two characters past the four.
struct DoubleMetaphoneProgress {
  uint8_t primary[DoubleMetaphoneLength + 2] = {};
  uint8_t alternate[DoubleMetaphoneLength + 2] = {};
  size_t primary_length = 0, alternate_length = 0;
};

// The same for a name that comes in pieces, such as a line too long to hold: its letters
// (A-Z, as DoubleMetaphoneCode reads them) are given a run at a time. A letter is coded
// once the letters its rules read after it are known. Two things of the whole name that
// rules ask, whether it is Slavo-Germanic and whether it ends as a Spanish LL wants, are
// known only at its end: the codes grow under each of the four answers, and the end
// picks one. The name's first letters, which rules also ask, are kept.
struct DoubleMetaphoneStream {
  static constexpr size_t Capacity = 64;  // letters held
  static constexpr size_t Margin = 16;    // places before and after them, as far as a rule reads
  static constexpr long StartAfter = 8;   // letters read before the first is coded
  static constexpr long Ahead = 8;        // letters known past a place before it is coded
  static constexpr long Behind = 8;       // letters kept before the earliest place to code
  uint8_t letters[Margin + Capacity + Margin] = {};
  long offset = 0;  // the place in the name of letters[Margin]
  long known = 0;   // letters given so far
  uint8_t first[8] = {};
  bool started = false;
  bool slavo_germanic = false;      // so far
  DoubleMetaphoneProgress runs[4];  // by Slavo-Germanic (1) and a Spanish end (2)
  long at[4] = {};                  // each run's next place
};
void DoubleMetaphoneAdd(DoubleMetaphoneStream& stream, const uint8_t* letters, size_t count);
void DoubleMetaphoneFinish(DoubleMetaphoneStream& stream, DoubleMetaphoneCodes& codes);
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
