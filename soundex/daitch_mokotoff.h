#pragma once
// Daitch-Mokotoff Soundex: a name to one or more codes of six digits, one for each way
// its ambiguous letters may sound (Johnson: 164600 and 464600).
#include <cstddef>
#include <cstdint>

#include "soundex/soundex.h"

namespace quilmark::soundex {

constexpr size_t DaitchMokotoffLength = 6;
// The most branches followed for one name. The census surnames need at most 14; only a
// made-up name such as CACACACACA has more, and keeps the codes of its first 32
// branches in the order the branches give them.
constexpr size_t DaitchMokotoffMaxCodes = 32;
// The codes joined by "|".
constexpr size_t DaitchMokotoffJoinedMax = DaitchMokotoffMaxCodes * (DaitchMokotoffLength + 1) - 1;

struct DaitchMokotoffCodes {
  size_t count = 0;                                             // 0 for a name without a letter
  uint8_t codes[DaitchMokotoffMaxCodes][DaitchMokotoffLength];  // digits "0" to "9"
};

// CHARS are LENGTH bytes of code page 437, of any length; upper-cased through the
// settings' alphabet table and folded as they say, as the Soundex coder does (Russell
// does not apply). The sharp s reads as S and Æ as E, folded or not, and the bytes of
// ChartLetterBytes (chart_letters.h) as the chart's Ą, Ę and Ţ, which code page
// 437 lacks. Every character that is then not a letter is left out, so "Van Dyke" codes
// as VANDYKE. Nothing is kept between calls.
void DaitchMokotoffCode(const uint8_t* chars, size_t length, const CoderSettings& settings,
                        DaitchMokotoffCodes& codes);

// The same for a name that comes in pieces, such as a line too long to hold: its letters
// (A-Z, as DaitchMokotoffCode reads them) are given a run at a time, and only the next
// eight of them are kept. Once every branch has its six digits the rest are not looked at.
struct DaitchMokotoffStream {
  uint64_t branches[DaitchMokotoffMaxCodes];
  size_t branch_count = 0;
  bool started = false;      // a letter has been coded
  bool full = false;         // no later letter can change a code
  uint8_t pending[16] = {};  // letters not yet coded, 0 after them
  size_t pending_count = 0;
};
void DaitchMokotoffAdd(DaitchMokotoffStream& stream, const uint8_t* letters, size_t count);
void DaitchMokotoffFinish(DaitchMokotoffStream& stream, DaitchMokotoffCodes& codes);

// CODES joined by "|" into OUT, which has room for DaitchMokotoffJoinedMax bytes.
// Returns the number of bytes written.
size_t JoinCodes(const DaitchMokotoffCodes& codes, uint8_t* out);

}  // namespace quilmark::soundex
