#pragma once
// The padded coder: the coder for names that may be read past their end, inline for the
// callers that code one name a call (the library's portable kernel) and cannot spare a
// call level. Its tables hold each character's upper-casing, folding and code.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "soundex/accent_folding.h"
#include "soundex/short_names.h"
#include "soundex/soundex.h"

namespace quilmark::soundex::padded_coder {

constexpr size_t SignificantLength = NameText::Capacity;
constexpr size_t CodeLength = CodeText::Capacity;
constexpr size_t PaddedBytes = 32;  // what SoundexCharactersPadded may read of a name

// Codes as the tables hold them: the digits 1 to 6 as numbers, so that or-ing in "0"
// makes characters of them, and the separator as 7, so that two codes fit six bits.
constexpr uint8_t Skipped = 0;
constexpr uint8_t Separator = 7;

// Code characters of A to Z in Soundex/Miracode.
constexpr std::string_view LetterCodes = "91239129922455912623919292";
//                                        ABCDEFGHIJKLMNOPQRSTUVWXYZ

struct Entry {
  uint8_t letter = 0;  // "A" to "Z" when the character counts as that letter, else 0
  uint8_t code = Skipped;
};

// The entry of CH as it stands after upper-casing. In Russell-Soundex H and W are
// skipped like an apostrophe: their HWMark goes from every place but the first, and
// there it only stands for a code that no digit equals, as Skipped does.
constexpr Entry EntryOf(uint8_t ch, bool fold, bool russell) {
  if (ch > 127 && fold) ch = FoldTable[ch];
  if (ch >= 'A' && ch <= 'Z') {
    const uint8_t code =
        LetterCodes[ch - 'A'] == SeparatorMark ? Separator : LetterCodes[ch - 'A'] - '0';
    return {ch, russell && (ch == 'H' || ch == 'W') ? Skipped : code};
  }
  if (ch == ' ' || ch == '-' || ch == '_') return {0, Separator};
  return {};
}

struct CoderTable {
  std::array<Entry, 256> typed;        // by the character as typed: plain upper-casing included
  std::array<Entry, 256> upper_cased;  // by the character that the alphabet table gave
};

constexpr CoderTable MakeTable(bool fold, bool russell) {
  CoderTable table;
  for (size_t ch = 0; ch < 256; ++ch) {
    table.upper_cased[ch] = EntryOf(uint8_t(ch), fold, russell);
    table.typed[ch] = table.upper_cased[ch];
  }
  // Plain upper-casing changes only a to z.
  for (uint8_t ch = 'a'; ch <= 'z'; ++ch) table.typed[ch] = table.upper_cased[ch - 'a' + 'A'];
  return table;
}

// By FoldAccents, then UseRussellSoundex.
inline constexpr CoderTable Tables[2][2] = {
    {MakeTable(false, false), MakeTable(false, true)},
    {MakeTable(true, false), MakeTable(true, true)},
};

// By the last code kept times 8 plus the next code: 1 when the next one adds a digit.
// A digit equal to the one before it merges with it; a separator between keeps both.
inline constexpr std::array<uint8_t, 64> NewDigit = [] {
  std::array<uint8_t, 64> table{};
  for (uint8_t previous = 0; previous <= Separator; ++previous)
    for (uint8_t next = 1; next <= 6; ++next) table[previous * 8 + next] = next != previous;
  return table;
}();

// PackCode from the first three places of KEPT.
[[gnu::always_inline]] inline uint32_t PackKept(uint32_t letter, const uint8_t* kept) {
  return PackCode(letter, uint32_t(kept[0]) | uint32_t(kept[1]) << 8 | uint32_t(kept[2]) << 16);
}

constexpr uint64_t EveryByte = 0x0101010101010101ull;
constexpr uint64_t HighBits = EveryByte * 0x80;

// The high bit of each byte of W that is not zero, exactly: on the low seven bits of each
// byte the sum cannot carry into the next byte.
constexpr uint64_t NonZeroBytes(uint64_t w) {
  return (((w & ~HighBits) + ~HighBits) | w) & HighBits;
}

// By eight bits of kept places: the bit shifts of the first three kept places, 8 bits
// each, a place that was not kept standing in for those missing; then how many of the
// three were kept.
inline constexpr std::array<uint32_t, 256> KeptShifts = [] {
  std::array<uint32_t, 256> table{};
  for (unsigned mask = 0; mask < 256; ++mask) {
    unsigned places[3], found = 0, spare = 0;
    for (unsigned place = 0; place < 8; ++place) {
      if (mask >> place & 1) {
        if (found < 3) places[found++] = place;
      } else {
        spare = place;
      }
    }
    const unsigned count = found;
    for (unsigned k = found; k < 3; ++k) places[k] = spare;
    table[mask] = places[0] * 8 | places[1] * 8 << 8 | places[2] * 8 << 16 | count << 24;
  }
  return table;
}();

// 0FFh in each byte of W that is zero.
constexpr uint64_t ZeroByteMask(uint64_t w) { return ((~NonZeroBytes(w) & HighBits) >> 7) * 0xFF; }

// Each zero byte of W takes the nearest byte below it that is not zero, or stays zero.
constexpr uint64_t FillZerosFromBelow(uint64_t w) {
  w |= (w << 8) & ZeroByteMask(w);
  w |= (w << 16) & ZeroByteMask(w);
  w |= (w << 32) & ZeroByteMask(w);
  return w;
}

// The codes of eight places from P, those from place N on Skipped.
[[gnu::always_inline]] inline uint64_t EightCodes(const CoderTable& table, const uint8_t* p,
                                                  size_t n) {
  uint64_t codes = 0;
#pragma GCC unroll 8
  for (size_t k = 0; k < 8; ++k) codes |= uint64_t(table.typed[p[k]].code) << (8 * k);
  return n >= 8 ? codes : codes & ((uint64_t(1) << (8 * n)) - 1);
}

// High bits of the places of CODES that keep a digit: a digit 1 to 6 that differs from the
// nearest code before it that is not Skipped. BEFORE holds, at each place, the code just
// before it (and, below the first place, the code before the word).
// Only the first N places count; a Skipped code is rare, so filling is done only for one.
[[gnu::always_inline]] inline uint64_t KeptPlaces(uint64_t codes, uint64_t before, size_t n) {
  const uint64_t in_word = n >= 8 ? HighBits : HighBits & ((uint64_t(1) << (8 * n)) - 1);
  if ((~NonZeroBytes(before) & in_word) != 0) before = FillZerosFromBelow(before);
  return NonZeroBytes(codes ^ before) & NonZeroBytes(codes) &
         NonZeroBytes(codes ^ (EveryByte * Separator));
}

// The first three digits of CODES at the places KEPT (high bits), as the digits 2 to 4 of
// a code: from a table by the eight bits of KEPT. COUNT gets how many that were.
[[gnu::always_inline]] inline uint32_t FirstDigits(uint64_t codes, uint64_t kept, unsigned& count) {
  // Where fewer are kept, a place that was not stands in; it holds 0 in KEPT_CODES.
  const uint64_t kept_codes = codes & ((kept >> 7) * 0xFF);
  const uint64_t mask = ((kept >> 7) * 0x0102040810204080ull) >> 56;  // bit K: place K
  const uint32_t shifts = KeptShifts[mask];
  count = shifts >> 24;
  return uint32_t((kept_codes >> (shifts & 0xFF)) & 0xFF) |
         uint32_t((kept_codes >> (shifts >> 8 & 0xFF)) & 0xFF) << 8 |
         uint32_t((kept_codes >> (shifts >> 16 & 0xFF)) & 0xFF) << 16;
}

// The code of a name whose first letter FIRST is followed by REST places (read from
// REST_CHARS, which may be read 16 bytes on), when they are at most sixteen: all the
// places of a word at once. 0 for a longer name.
[[gnu::always_inline]] inline uint32_t CodeWordsAtOnce(const CoderTable& table, Entry first,
                                                       const uint8_t* rest_chars, size_t rest) {
  if (rest > 16) return 0;
  const uint64_t low = EightCodes(table, rest_chars, rest);
  unsigned count = 0;
  // Most names: at most eight places, none Skipped. A digit is then kept where it differs
  // from the code just before it.
  const uint64_t in_low = rest >= 8 ? HighBits : HighBits & ((uint64_t(1) << (8 * rest)) - 1);
  if (rest <= 8 && (~NonZeroBytes(low) & in_low) == 0) {
    const uint64_t kept = NonZeroBytes(low ^ (low << 8 | first.code)) &
                          NonZeroBytes(low ^ (EveryByte * Separator)) & in_low;
    return PackCode(first.letter, FirstDigits(low, kept, count));
  }
  uint32_t digits = FirstDigits(low, KeptPlaces(low, low << 8 | first.code, rest), count);
  if (rest > 8 && count < 3) {
    const uint64_t high = EightCodes(table, rest_chars + 8, rest - 8);
    // The code before the high word: the last of the low word that is not Skipped.
    const uint64_t eighth = low >> 56;
    const uint64_t before_eighth = FillZerosFromBelow(low << 8 | first.code) >> 56;
    const uint64_t last = eighth | (before_eighth & (uint64_t(0) - uint64_t(eighth == 0)));
    unsigned more = 0;
    const uint32_t high_digits =
        FirstDigits(high, KeptPlaces(high, high << 8 | last, rest - 8), more);
    digits |= (high_digits << (8 * count)) & 0xFFFFFF;
  }
  return PackCode(first.letter, digits);
}

// CodeCharacters for a name whose first letter lies too far in to be read in blocks.
[[gnu::noinline]] uint32_t CodeCharactersFarIn(const CoderTable& table, const uint8_t* chars,
                                               size_t length);

// CodeCharacters<AboveZ::Taken> for names that may be read past their end: the places
// go by in blocks of eight, those past the name counting as skipped, so that the loop
// ends after a number of blocks rather than at a length the predictor cannot know.
[[gnu::always_inline]] inline uint32_t CodeCharactersPadded(const CoderTable& table,
                                                            const uint8_t* chars, size_t length) {
  size_t i = 0;
  // The places go by in up to three blocks after the first letter: those of a first letter
  // further in would be read past the bytes that may be.
  constexpr size_t FarIn = PaddedBytes - 3 * 8;
  while (i < length && table.typed[chars[i]].letter == 0)
    if (++i == FarIn) [[unlikely]]
      return CodeCharactersFarIn(table, chars, length);
  if (i == length) return 0;
  length = std::min(length, i + SignificantLength);  // counted from the first letter
  const Entry first = table.typed[chars[i]];
  if (const uint32_t code = CodeWordsAtOnce(table, first, chars + i + 1, length - i - 1); code != 0)
    return code;
  uint8_t kept[SignificantLength + 8];
  std::memset(kept, 0, CodeLength);  // the places read at the end
  size_t digits = 0;
  size_t previous = first.code;
  for (size_t block = i + 1; block < length; block += 8) {
#pragma GCC unroll 8
    for (size_t k = block; k < block + 8; ++k) {
      // Past the name: Skipped, by a mask rather than a branch the compiler may make of ?:.
      const size_t next = table.typed[chars[k]].code & (size_t(0) - size_t(k < length));
      kept[digits] = uint8_t(next);
      digits += NewDigit[previous * 8 + next];
      previous = (previous & (size_t(0) - size_t(next == Skipped))) | next;  // no branch: see above
    }
  }
  kept[digits] = 0;
  return PackKept(first.letter, kept);
}

// The padded coder's table of the settings, when no alphabet table is loaded.
inline const CoderTable& TableOf(bool fold_accents, bool russell) {
  return Tables[fold_accents][russell];
}

}  // namespace quilmark::soundex::padded_coder
