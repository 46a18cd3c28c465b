// The codex is made in the letters' own buffer, each step writing behind where it reads.
#include "soundex/match_rating.h"

#include <algorithm>
#include <cstring>

#include "soundex/letter_buffer.h"

namespace quilmark::soundex {
namespace {

constexpr bool IsVowel(uint8_t ch) {
  return ch == 'A' || ch == 'E' || ch == 'I' || ch == 'O' || ch == 'U';
}

// The similarity that codexes of lengths adding up to SUM must reach.
constexpr size_t MinimumRating(size_t sum) {
  return sum <= 4 ? 5 : sum <= 7 ? 4 : sum <= 11 ? 3 : 2;
}

}  // namespace

size_t MatchRatingCodex(const uint8_t* chars, size_t length, const CoderSettings& settings,
                        uint8_t* out) {
  LetterBuffer buffer;
  ReadLetters(chars, length, settings, buffer);
  uint8_t* s = buffer.letters;
  const size_t n = buffer.count;
  if (n == 0) return 0;
  // Vowels go but a first one.
  size_t k = 1;
  for (size_t i = 1; i < n; ++i) {
    s[k] = s[i];
    k += !IsVowel(s[i]);
  }
  // The second of each pair of equal consonants goes (three make two).
  size_t m = 0;
  for (size_t i = 0; i < k; ++m) {
    s[m] = s[i];
    i += i + 1 < k && s[i + 1] == s[i] ? 2 : 1;
  }
  // The first three and the last three.
  if (m <= MatchRatingLength) {
    std::memcpy(out, s, MatchRatingLength);  // all of OUT: one store; the margin has zeros
    return m;
  }
  std::memcpy(out, s, 3);
  std::memcpy(out + 3, s + m - 3, 3);
  return MatchRatingLength;
}

void MatchRatingAdd(MatchRatingStream& stream, const uint8_t* letters, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const uint8_t letter = letters[i];
    // A vowel goes but a first one, and the second of a pair of equal letters goes.
    if (stream.count != 0 && IsVowel(letter)) continue;
    if (stream.count != 0 && letter == stream.run && stream.odd) {
      stream.odd = false;
      continue;
    }
    stream.odd = letter != stream.run || !stream.odd;
    stream.run = letter;
    if (stream.count < MatchRatingLength) stream.head[stream.count] = letter;
    stream.tail[stream.count % 3] = letter;
    ++stream.count;
  }
}

size_t MatchRatingFinish(const MatchRatingStream& stream, uint8_t* out) {
  std::memset(out, 0, MatchRatingLength);
  if (stream.count <= MatchRatingLength) {
    std::memcpy(out, stream.head, stream.count);
    return stream.count;
  }
  std::memcpy(out, stream.head, 3);
  for (size_t k = 0; k < 3; ++k) out[3 + k] = stream.tail[(stream.count - 3 + k) % 3];
  return MatchRatingLength;
}

bool MatchRatingSimilar(const uint8_t* a, size_t a_length, const uint8_t* b, size_t b_length) {
  if (a_length == 0 || b_length == 0 || a_length > MatchRatingLength ||
      b_length > MatchRatingLength)
    return false;
  if (std::max(a_length, b_length) - std::min(a_length, b_length) >= 3) return false;
  // Left to right, the letters at the same place in both that are equal are matched.
  uint8_t left_a[MatchRatingLength], left_b[MatchRatingLength];
  size_t na = 0, nb = 0;
  for (size_t i = 0; i < std::max(a_length, b_length); ++i) {
    const uint8_t x = i < a_length ? a[i] : 0, y = i < b_length ? b[i] : 0;
    if (x == y) continue;
    if (x != 0) left_a[na++] = x;
    if (y != 0) left_b[nb++] = y;
  }
  // Then right to left, among those left.
  size_t unmatched_a = 0, unmatched_b = 0;
  for (size_t j = 0; j < std::max(na, nb); ++j) {
    const uint8_t x = j < na ? left_a[na - 1 - j] : 0, y = j < nb ? left_b[nb - 1 - j] : 0;
    if (x == y) continue;
    unmatched_a += x != 0;
    unmatched_b += y != 0;
  }
  return MatchRatingLength - std::max(unmatched_a, unmatched_b) >=
         MinimumRating(a_length + b_length);
}

}  // namespace quilmark::soundex
