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

// Whether the codexes A and B (of at most MatchRatingLength letters each) are of names
// that sound alike: their lengths differ by less than 3, and their similarity (6 less
// the letters left unmatched, left to right and then right to left) reaches what the
// sum of their lengths asks. An empty codex is like no other.
bool MatchRatingSimilar(const uint8_t* a, size_t a_length, const uint8_t* b, size_t b_length);

}  // namespace quilmark::soundex
