#pragma once
// The Soundex coder for short names, all characters at once: a name of at most sixteen
// printable code page 437 characters is coded by a few vector operations, with no branch
// on its letters. Every other name is left to the coder in soundex.h, which gives the same
// codes. For callers that keep names in padded buffers and code many of them.
#include <array>
#include <cstddef>
#include <cstdint>

#include "soundex/soundex.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace quilmark::soundex {

// The code's four characters from its LETTER and up to three DIGITS (codes 1-6, the first
// in the low byte, 0 for an empty place): or-ing in "0" makes characters of the digits and
// of the empty places.
constexpr uint32_t PackCode(uint32_t letter, uint32_t digits) {
  return letter | digits << 8 | 0x30303000u;
}

// What the short-name coder needs of a coding's settings. An entry holds a character's
// code (1-6 a digit, 7 a separator, 0 skipped) and, in its top bit, whether it is a letter.
struct ShortNameTables {
  static constexpr uint8_t Letter = 0x80;
  // The entries of the letters A to Z by their low five bits, 1 to 26.
  alignas(16) uint8_t letter_entries[32] = {};
  // The entries of the characters from 80h, by eights of sixteen.
  alignas(16) uint8_t high_entries[128] = {};
  // The letter that each character counts as, or 0.
  uint8_t letter_of[256] = {};
  // The greatest character coded here, sixteen times: FFh, or "z" when an alphabet table
  // upper-cases the characters above "z".
  alignas(16) uint8_t highest[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                     0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
};
ShortNameTables ShortNameTablesFor(const CoderSettings& settings);

constexpr size_t ShortNameLength = 16;
// What the short-name coder returns for a name it leaves to the others: never a code,
// since a code's first byte is a letter.
constexpr uint32_t NotShort = ~0u;
// A character that every coding skips: it may stand in a place that holds nothing.
constexpr uint8_t SkippedPlace = '\'';

#if defined(__x86_64__)
#define QUILMARK_SHORT_NAMES 1
// What a function that calls the short-name coder is compiled for: the coder is always
// inlined, into such functions only.
#define QUILMARK_SHORT_NAMES_TARGET gnu::target("avx2,bmi")

// Whether this processor has what the short-name coder is built for.
bool ShortNamesSupported();

// Sixteen bytes of BYTE, read from memory where they are used rather than made afresh in a
// register for each name.
template <uint8_t Byte>
alignas(16) inline constexpr std::array<uint8_t, 16> SplatBytes = [] {
  std::array<uint8_t, 16> bytes{};
  bytes.fill(Byte);
  return bytes;
}();
template <uint8_t Byte>
[[QUILMARK_SHORT_NAMES_TARGET, gnu::always_inline]] inline __m128i Splat() {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(SplatBytes<Byte>.data()));
}

// Of the entries from 80h in TABLE, those of the pair of sixteen K picked by BIT4, for the
// characters whose low four bits are LOW.
[[QUILMARK_SHORT_NAMES_TARGET, gnu::always_inline]] inline __m128i HighEntryPair(
    const __m128i* table, int k, __m128i low, __m128i bit4) {
  return _mm_blendv_epi8(_mm_shuffle_epi8(_mm_load_si128(table + 2 * k), low),
                         _mm_shuffle_epi8(_mm_load_si128(table + 2 * k + 1), low), bit4);
}

// The entries of the sixteen characters of NAME; the high ones only when HIGH.
[[QUILMARK_SHORT_NAMES_TARGET, gnu::always_inline]] inline __m128i ShortNameEntries(
    const ShortNameTables& tables, __m128i name, bool high) {
  // A letter's entry from the half of the table that bit 4 of its number picks; the
  // separators, blank, "-" and "_", are 7; every other character below 80h is skipped.
  const __m128i upper = _mm_and_si128(name, Splat<0xDF>());
  const __m128i is_letter = _mm_and_si128(_mm_cmpgt_epi8(upper, Splat<'A' - 1>()),
                                          _mm_cmplt_epi8(upper, Splat<'Z' + 1>()));
  const __m128i number = _mm_and_si128(name, Splat<0x1F>());
  const auto* letters = reinterpret_cast<const __m128i*>(tables.letter_entries);
  const __m128i letter_entries =
      _mm_blendv_epi8(_mm_shuffle_epi8(_mm_load_si128(letters), number),
                      _mm_shuffle_epi8(_mm_load_si128(letters + 1), number),
                      _mm_slli_epi16(number, 3));  // bit 4 to each byte's top bit
  const __m128i is_separator = _mm_or_si128(
      _mm_cmpeq_epi8(name, Splat<' '>()),
      _mm_or_si128(_mm_cmpeq_epi8(name, Splat<'-'>()), _mm_cmpeq_epi8(name, Splat<'_'>())));
  const __m128i entries = _mm_or_si128(_mm_and_si128(letter_entries, is_letter),
                                       _mm_and_si128(is_separator, Splat<7>()));
  if (!high) return entries;
  // From 80h: one of eight tables by the low four bits, picked by bits 4, 5 and 6.
  const __m128i low = _mm_and_si128(name, Splat<0x0F>());
  const auto* table = reinterpret_cast<const __m128i*>(tables.high_entries);
  const __m128i bit4 = _mm_slli_epi16(name, 3);

  const __m128i bit5 = _mm_slli_epi16(name, 2);
  const __m128i high_entries = _mm_blendv_epi8(
      _mm_blendv_epi8(HighEntryPair(table, 0, low, bit4), HighEntryPair(table, 1, low, bit4), bit5),
      _mm_blendv_epi8(HighEntryPair(table, 2, low, bit4), HighEntryPair(table, 3, low, bit4), bit5),
      _mm_slli_epi16(name, 1));
  return _mm_blendv_epi8(entries, high_entries, name);  // by the top bit of each character
}

// SoundexCharacters of the LENGTH code page 437 characters in NAME, for a name of at most
// sixteen printable characters (none above TABLES.highest); for any other, NotShort.
// Only where ShortNamesSupported().
[[QUILMARK_SHORT_NAMES_TARGET, gnu::always_inline]] inline uint32_t ShortNameCharacters(
    const ShortNameTables& tables, __m128i name, size_t length) {
  if (length > ShortNameLength) return NotShort;
  const uint32_t in_name = (uint32_t(1) << length) - 1;
  auto mask_of = [](__m128i places) { return uint32_t(_mm_movemask_epi8(places)); };
  const uint32_t high = mask_of(name) & in_name;
  const uint32_t control = mask_of(_mm_cmpeq_epi8(_mm_min_epu8(name, Splat<0x1F>()), name)) |
                           mask_of(_mm_cmpeq_epi8(name, Splat<0x7F>()));
  const uint32_t not_above = mask_of(_mm_cmpeq_epi8(
      _mm_min_epu8(name, _mm_load_si128(reinterpret_cast<const __m128i*>(tables.highest))), name));
  if (((control | ~not_above) & in_name) != 0) return NotShort;

  const __m128i entries = ShortNameEntries(tables, name, high != 0);
  const uint32_t letters = mask_of(entries) & in_name;
  if (letters == 0) return 0;
  const __m128i codes = _mm_and_si128(entries, Splat<7>());

  const unsigned first = unsigned(__builtin_ctz(letters));
  const uint32_t rest = in_name & ~((uint32_t(2) << first) - 1);  // the places after it
  const __m128i zero = _mm_setzero_si128();
  const uint32_t skipped = mask_of(_mm_cmpeq_epi8(codes, zero));
  // The code each place is compared with: the nearest one before it that is not skipped.
  // Before the first letter there are only separators and skipped characters, which no
  // digit equals, so what comes from there does not matter.
  __m128i before = _mm_slli_si128(codes, 1);
  if ((skipped & rest) != 0) {
    before = _mm_or_si128(before,
                          _mm_and_si128(_mm_slli_si128(before, 1), _mm_cmpeq_epi8(before, zero)));
    before = _mm_or_si128(before,
                          _mm_and_si128(_mm_slli_si128(before, 2), _mm_cmpeq_epi8(before, zero)));
    before = _mm_or_si128(before,
                          _mm_and_si128(_mm_slli_si128(before, 4), _mm_cmpeq_epi8(before, zero)));
    before = _mm_or_si128(before,
                          _mm_and_si128(_mm_slli_si128(before, 8), _mm_cmpeq_epi8(before, zero)));
  }
  // A place keeps a digit when it holds one that differs from the code before it.
  const uint32_t separators = mask_of(_mm_cmpeq_epi8(codes, Splat<7>()));
  const uint32_t repeats = mask_of(_mm_cmpeq_epi8(codes, before));
  // The first letter and the first three kept places, gathered by one shuffle: places 16
  // to 18 stand in past the last kept digit, and their top bit (from bit 4) makes them the
  // empty places, 0.
  uint32_t kept = (rest & ~(skipped | separators | repeats)) | 0x70000u;
  uint32_t places = uint32_t(__builtin_ctz(kept));
  kept &= kept - 1;
  places |= uint32_t(__builtin_ctz(kept)) << 8;
  kept &= kept - 1;
  places |= uint32_t(__builtin_ctz(kept)) << 16;
  places |= (places & 0x101010u) << 3 | first << 24;
  const __m128i gathered = _mm_cvtsi32_si128(int(places));
  const uint32_t digits = uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi8(codes, gathered)));
  const uint32_t first_char = uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi8(name, gathered))) >> 24;
  return PackCode(tables.letter_of[first_char], digits & 0xFFFFFF);
}

// The same for the LENGTH characters at CHARS, of which 16 bytes may be read.
[[QUILMARK_SHORT_NAMES_TARGET, gnu::always_inline]] inline uint32_t ShortNameCharacters(
    const ShortNameTables& tables, const uint8_t* chars, size_t length) {
  if (length > ShortNameLength) return NotShort;
  return ShortNameCharacters(tables, _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars)),
                             length);
}
#endif

}  // namespace quilmark::soundex
