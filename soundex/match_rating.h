#pragma once
// The Match Rating Approach: a name to its codex of at most six letters (Byrne: BYRN),
// and its own rule for whether two names sound alike, a similarity that two codexes
// must reach by the sum of their lengths: not the equality of codes.
#include <cstddef>
#include <cstdint>

#include "soundex/soundex.h"

namespace quilmark::soundex {

constexpr size_t MatchRatingLength = 6;

// CHARS are LENGTH bytes of code page 437, of any length, read as the Daitch-Mokotoff
// coder reads them. Writes the codex, at most MatchRatingLength letters, to OUT (which
// has room for MatchRatingLength, all of it written) and returns its length, 0 for a name without a
// letter.
size_t MatchRatingCodex(const uint8_t* chars, size_t length, const CoderSettings& settings,
                        uint8_t* out);

// The same for a name that comes in pieces, such as a line too long to hold: its letters
// (A-Z, as MatchRatingCodex reads them) are given a run at a time. The letters left once
// vowels and pairs go come out one by one (of a run of equal ones, every other), so only
// the first six of them, the last three and their count are kept.
struct MatchRatingStream {
  uint8_t run = 0;   // the letter of the run of equal ones that ends the letters so far
  bool odd = false;  // that run has an odd length: its next letter is a pair's second
  size_t count = 0;  // letters left so far
  uint8_t head[MatchRatingLength] = {};
  uint8_t tail[3] = {};  // the last three, the latest at (count - 1) % 3
};
void MatchRatingAdd(MatchRatingStream& stream, const uint8_t* letters, size_t count);
// Writes the codex as MatchRatingCodex does and returns its length.
size_t MatchRatingFinish(const MatchRatingStream& stream, uint8_t* out);

// Whether the codexes A and B (of at most MatchRatingLength letters each) are of names
// that sound alike: their lengths differ by less than 3, and their similarity (6 less
// the letters left unmatched, left to right and then right to left) reaches what the
// sum of their lengths asks. An empty codex is like no other.
bool MatchRatingSimilar(const uint8_t* a, size_t a_length, const uint8_t* b, size_t b_length);

}  // namespace quilmark::soundex
