#pragma once
// The Soundex coder for short names, all characters at once: a name of at most 32
// printable code page 437 characters is coded by a few vector operations, with no branch
// on its letters. Every other name is left to the coder in soundex.h, which gives the same
// codes. For callers that keep names in padded buffers and code many of them.
#include <array>
#include <cstddef>
#include <cstdint>

#include "soundex/kernels.h"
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

// The longest name the short-name coder takes.
constexpr size_t ShortNameLength = 32;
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

// Whether the short-name coder is the kernel in use (soundex/kernels.h): this processor
// has what it is built for, and the portable code is not forced.
inline bool ShortNamesSupported() { return ActiveKernel() == Kernel::Avx2; }

#define QUILMARK_LANES_OP [[QUILMARK_SHORT_NAMES_TARGET, gnu::always_inline]] static

// Thirty-two bytes of each byte value, read from memory where they are used (an operand
// of the instruction that uses them) rather than made afresh in a register for each name.
// Defined in a file of its own, so that no compiler sees the values and builds them in
// registers; only the rows in use are ever read.
extern const std::array<std::array<uint8_t, 32>, 256> SplatRows;
template <uint8_t Byte>
inline const uint8_t* SplatBytes() {
  return SplatRows[Byte].data();
}
// The number of each place, 0 to 31.
alignas(32) inline constexpr std::array<uint8_t, 32> PlaceNumbers = [] {
  std::array<uint8_t, 32> numbers{};
  for (uint8_t k = 0; k < 32; ++k) numbers[k] = k;
  return numbers;
}();

// The places of a name in one register, one character each: sixteen for most names,
// thirty-two for the others. The coder is written once for both.
struct Lanes16 {
  using V = __m128i;
  static constexpr unsigned Count = 16;
  QUILMARK_LANES_OP V Load(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const V*>(p));
  }
  // Sixteen bytes of a table, in each half.
  QUILMARK_LANES_OP V Table(const uint8_t* p) {
    return _mm_load_si128(reinterpret_cast<const V*>(p));
  }
  template <uint8_t Byte>
  QUILMARK_LANES_OP V Splat() {
    return _mm_load_si128(reinterpret_cast<const V*>(SplatBytes<Byte>()));
  }
  QUILMARK_LANES_OP V Broadcast(uint8_t byte) { return _mm_set1_epi8(char(byte)); }
  QUILMARK_LANES_OP V Numbers() { return Table(PlaceNumbers.data()); }
  QUILMARK_LANES_OP V Zero() { return _mm_setzero_si128(); }
  QUILMARK_LANES_OP V And(V a, V b) { return _mm_and_si128(a, b); }
  QUILMARK_LANES_OP V Or(V a, V b) { return _mm_or_si128(a, b); }
  QUILMARK_LANES_OP V Equal(V a, V b) { return _mm_cmpeq_epi8(a, b); }
  QUILMARK_LANES_OP V Greater(V a, V b) { return _mm_cmpgt_epi8(a, b); }  // signed
  QUILMARK_LANES_OP V Min(V a, V b) { return _mm_min_epu8(a, b); }
  QUILMARK_LANES_OP V Pick(V if_clear, V if_set, V by_top_bit) {
    return _mm_blendv_epi8(if_clear, if_set, by_top_bit);
  }
  QUILMARK_LANES_OP V Lookup(V table, V index) { return _mm_shuffle_epi8(table, index); }
  template <int Bits>
  QUILMARK_LANES_OP V ShiftBits(V v) {  // within 16-bit words
    return _mm_slli_epi16(v, Bits);
  }
  QUILMARK_LANES_OP uint32_t Mask(V v) { return uint32_t(_mm_movemask_epi8(v)); }
  // The places moved up by SHIFT places, 0 coming in.
  template <int Shift>
  QUILMARK_LANES_OP V ShiftUp(V v) {
    return _mm_slli_si128(v, Shift);
  }
  // The places at the indices in the four bytes of INDICES (one with its top bit set gives 0).
  QUILMARK_LANES_OP uint32_t Gather(V v, uint32_t indices) {
    return uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi8(v, _mm_cvtsi32_si128(int(indices)))));
  }
};

struct Lanes32 {
  using V = __m256i;
  static constexpr unsigned Count = 32;
  QUILMARK_LANES_OP V Load(const uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const V*>(p));
  }
  QUILMARK_LANES_OP V Table(const uint8_t* p) {
    return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(p)));
  }
  template <uint8_t Byte>
  QUILMARK_LANES_OP V Splat() {
    return _mm256_load_si256(reinterpret_cast<const V*>(SplatBytes<Byte>()));
  }
  QUILMARK_LANES_OP V Broadcast(uint8_t byte) { return _mm256_set1_epi8(char(byte)); }
  // The first sixteen places.
  QUILMARK_LANES_OP __m128i Low(V v) { return _mm256_castsi256_si128(v); }
  QUILMARK_LANES_OP V Numbers() {
    return _mm256_load_si256(reinterpret_cast<const V*>(PlaceNumbers.data()));
  }
  QUILMARK_LANES_OP V Zero() { return _mm256_setzero_si256(); }
  QUILMARK_LANES_OP V And(V a, V b) { return _mm256_and_si256(a, b); }
  QUILMARK_LANES_OP V Or(V a, V b) { return _mm256_or_si256(a, b); }
  QUILMARK_LANES_OP V Equal(V a, V b) { return _mm256_cmpeq_epi8(a, b); }
  QUILMARK_LANES_OP V Greater(V a, V b) { return _mm256_cmpgt_epi8(a, b); }
  QUILMARK_LANES_OP V Min(V a, V b) { return _mm256_min_epu8(a, b); }
  QUILMARK_LANES_OP V Pick(V if_clear, V if_set, V by_top_bit) {
    return _mm256_blendv_epi8(if_clear, if_set, by_top_bit);
  }
  QUILMARK_LANES_OP V Lookup(V table, V index) { return _mm256_shuffle_epi8(table, index); }
  template <int Bits>
  QUILMARK_LANES_OP V ShiftBits(V v) {
    return _mm256_slli_epi16(v, Bits);
  }
  QUILMARK_LANES_OP uint32_t Mask(V v) { return uint32_t(_mm256_movemask_epi8(v)); }
  template <int Shift>
  QUILMARK_LANES_OP V ShiftUp(V v) {
    const V low_half_up = _mm256_permute2x128_si256(v, v, 0x08);  // 0 : the low half
    if constexpr (Shift == 16) {
      return low_half_up;
    } else {
      return _mm256_alignr_epi8(v, low_half_up, 16 - Shift);
    }
  }
  QUILMARK_LANES_OP uint32_t Gather(V v, uint32_t indices) {
    const __m128i at = _mm_cvtsi32_si128(int(indices));
    const __m128i from_low = _mm_shuffle_epi8(_mm256_castsi256_si128(v), at);
    const __m128i from_high = _mm_shuffle_epi8(_mm256_extracti128_si256(v, 1), at);
    // Bit 4 of each index, moved to the top of its byte, picks the half.
    return uint32_t(_mm_cvtsi128_si32(
        _mm_blendv_epi8(from_low, from_high, _mm_cvtsi32_si128(int(indices << 3)))));
  }
};

#undef QUILMARK_LANES_OP

// Of the entries from 80h in TABLES, those of the pair of sixteen K picked by BIT4, for the
// characters whose low four bits are LOW.
template <typename L>
[[QUILMARK_SHORT_NAMES_TARGET, gnu::always_inline]] inline typename L::V HighEntryPair(
    const ShortNameTables& tables, int k, typename L::V low, typename L::V bit4) {
  return L::Pick(L::Lookup(L::Table(tables.high_entries + 32 * k), low),
                 L::Lookup(L::Table(tables.high_entries + 32 * k + 16), low), bit4);
}

// The entries of the characters of NAME; the high ones only when HIGH.
template <typename L>
[[QUILMARK_SHORT_NAMES_TARGET, gnu::always_inline]] inline typename L::V ShortNameEntries(
    const ShortNameTables& tables, typename L::V name, bool high) {
  using V = typename L::V;
  // A letter's entry from the half of the table that bit 4 of its number picks; the
  // separators, blank, "-" and "_", are 7; every other character below 80h is skipped.
  const V upper = L::And(name, L::template Splat<0xDF>());
  const V is_letter = L::And(L::Greater(upper, L::template Splat<'A' - 1>()),
                             L::Greater(L::template Splat<'Z' + 1>(), upper));
  const V number = L::And(name, L::template Splat<0x1F>());
  const V letter_entries = L::Pick(L::Lookup(L::Table(tables.letter_entries), number),
                                   L::Lookup(L::Table(tables.letter_entries + 16), number),
                                   L::template ShiftBits<3>(number));  // bit 4 to the top
  const V is_separator = L::Or(
      L::Equal(name, L::template Splat<' '>()),
      L::Or(L::Equal(name, L::template Splat<'-'>()), L::Equal(name, L::template Splat<'_'>())));
  const V entries =
      L::Or(L::And(letter_entries, is_letter), L::And(is_separator, L::template Splat<7>()));
  if (!high) return entries;
  // From 80h: one of eight tables by the low four bits, picked by bits 4, 5 and 6.
  const V low = L::And(name, L::template Splat<0x0F>());
  const V bit4 = L::template ShiftBits<3>(name);
  const V bit5 = L::template ShiftBits<2>(name);
  const V high_entries = L::Pick(
      L::Pick(HighEntryPair<L>(tables, 0, low, bit4), HighEntryPair<L>(tables, 1, low, bit4), bit5),
      L::Pick(HighEntryPair<L>(tables, 2, low, bit4), HighEntryPair<L>(tables, 3, low, bit4), bit5),
      L::template ShiftBits<1>(name));
  return L::Pick(entries, high_entries, name);  // by the top bit of each character
}

// The code of the characters of NAME at the places IN_NAME, which hold no control
// character and none above the table's highest; HIGH when some are from 80h. When PREFIX,
// NAME holds the first L::Count characters of a longer name, and the code is NotShort
// unless they settle it: a letter and three digits among them. PREFIX may be known only
// when the name is coded: it is tested once, at the end, with what the places tell.
// STEP_BACK_ALWAYS for names that hold skipped places too often to branch on them.
template <typename L, bool StepBackAlways = false>
[[QUILMARK_SHORT_NAMES_TARGET, gnu::always_inline]] inline uint32_t CheckedNameCharacters(
    const ShortNameTables& tables, typename L::V name, uint32_t in_name, bool high, bool prefix) {
  using V = typename L::V;
  const V entries = ShortNameEntries<L>(tables, name, high);
  const uint32_t letters = L::Mask(entries) & in_name;
  if (letters == 0) [[unlikely]]
    return prefix ? NotShort : 0;
  const V codes = L::And(entries, L::template Splat<7>());

  const unsigned first = unsigned(__builtin_ctz(letters));
  // The places after it that count: as many as make the characters that count, from the
  // first letter on.
  const uint32_t rest = in_name & ((uint32_t(1) << NameText::Capacity) - 2) << first;
  const V zero = L::Zero();
  const uint32_t skipped = L::Mask(L::Equal(codes, zero));
  // The code each place is compared with: the nearest one before it that is not skipped.
  // Before the first letter there are only separators and skipped characters, which no
  // digit equals, so what comes from there does not matter.
  // Each step looks twice as far back; none is needed without a skipped place after the
  // letter (unless STEP_BACK_ALWAYS: in multi-part names, with their apostrophes, about
  // half have one), and only places after a run of four skipped ones need more than two
  // (rare in a name).
  V before = L::template ShiftUp<1>(codes);
  if (StepBackAlways || (skipped & rest) != 0) {
    before = L::Or(before, L::And(L::template ShiftUp<1>(before), L::Equal(before, zero)));
    before = L::Or(before, L::And(L::template ShiftUp<2>(before), L::Equal(before, zero)));
    const uint32_t runs_of_two = skipped & skipped << 1;
    const uint32_t runs_of_four = runs_of_two & runs_of_two << 2;
    if ((runs_of_four << 1 & rest) != 0) [[unlikely]] {
      before = L::Or(before, L::And(L::template ShiftUp<4>(before), L::Equal(before, zero)));
      before = L::Or(before, L::And(L::template ShiftUp<8>(before), L::Equal(before, zero)));
      if constexpr (L::Count > 16)
        before = L::Or(before, L::And(L::template ShiftUp<16>(before), L::Equal(before, zero)));
    }
  }
  // A place keeps a digit when it holds one that differs from the code before it.
  const uint32_t separators = L::Mask(L::Equal(codes, L::template Splat<7>()));
  const uint32_t repeats = L::Mask(L::Equal(codes, before));
  // The first three kept places and the first letter's, gathered at once: the places from
  // L::Count on stand in past the last kept digit, and the top bit of their index (from
  // the bit of L::Count) makes them the empty places, 0.
  uint64_t kept = (rest & ~(skipped | separators | repeats)) | uint64_t(7) << L::Count;
  uint32_t places = uint32_t(__builtin_ctzll(kept));
  kept &= kept - 1;
  places |= uint32_t(__builtin_ctzll(kept)) << 8;
  kept &= kept - 1;
  places |= uint32_t(__builtin_ctzll(kept)) << 16;
  // The third place is L::Count or more when there is no third digit: its bit of L::Count
  // tells, and is tested with PREFIX in one branch, on what is rare (a longer name that its
  // first places do not settle), not on how many digits a name has.
  constexpr int CountBit = L::Count == 16 ? 4 : 5;
  if ((places & uint32_t(prefix) << (16 + CountBit)) != 0) [[unlikely]]
    return NotShort;
  places |= (places & (L::Count * 0x010101u)) << (7 - CountBit) | first << 24;
  const uint32_t digits = L::Gather(codes, places) & 0xFFFFFF;
  return PackCode(tables.letter_of[L::Gather(name, places) >> 24], digits);
}

// SoundexCharacters of the LENGTH code page 437 characters in NAME, for a name of at most
// L::Count printable characters (none above TABLES.highest); for any other, NotShort.
// Only where ShortNamesSupported().
template <typename L>
[[QUILMARK_SHORT_NAMES_TARGET, gnu::always_inline]] inline uint32_t ShortNameCharacters(
    const ShortNameTables& tables, typename L::V name, size_t length) {
  if (length > L::Count) return NotShort;
  const uint32_t in_name = uint32_t((uint64_t(1) << length) - 1);
  const uint32_t high = L::Mask(name) & in_name;
  const uint32_t control = L::Mask(L::Equal(L::Min(name, L::template Splat<0x1F>()), name)) |
                           L::Mask(L::Equal(name, L::template Splat<0x7F>()));
  const uint32_t not_above = L::Mask(L::Equal(L::Min(name, L::Table(tables.highest)), name));
  if (((control | ~not_above) & in_name) != 0) return NotShort;
  if constexpr (L::Count > Lanes16::Count) {
    // Most longer names are settled by their first sixteen characters, which take half the
    // register and no move between its halves.
    if (length > Lanes16::Count) {
      using Half = Lanes16;
      const uint32_t code =
          CheckedNameCharacters<Half>(tables, L::Low(name), (uint32_t(1) << Half::Count) - 1,
                                      (high & ((uint32_t(1) << Half::Count) - 1)) != 0, true);
      if (code != NotShort) return code;
    }
  }
  return CheckedNameCharacters<L>(tables, name, in_name, high != 0, false);
}

// ShortNameCharacters<Lanes32> for a name of at most 32 characters that its first sixteen
// settle, with no branch on the length: they are coded in half the register whether the
// name is longer or not, and the rest only checked. For a longer name they do not settle
// (a few in a thousand), NotShort: ShortNameCharacters<Lanes32> codes it. For names of
// varied length, such as multi-part ones; where nearly all have at most sixteen
// characters, ShortNameCharacters costs less.
[[QUILMARK_SHORT_NAMES_TARGET, gnu::always_inline]] inline uint32_t FirstSixteenCharacters(
    const ShortNameTables& tables, Lanes32::V name, size_t length) {
  using L = Lanes32;
  if (length > L::Count) [[unlikely]]
    return NotShort;
  const uint32_t in_name = uint32_t((uint64_t(1) << length) - 1);
  const uint32_t control = L::Mask(L::Equal(L::Min(name, L::template Splat<0x1F>()), name)) |
                           L::Mask(L::Equal(name, L::template Splat<0x7F>()));
  const uint32_t not_above = L::Mask(L::Equal(L::Min(name, L::Table(tables.highest)), name));
  if (((control | ~not_above) & in_name) != 0) [[unlikely]]
    return NotShort;
  constexpr uint32_t Half = (uint32_t(1) << Lanes16::Count) - 1;
  const Lanes16::V first = L::Low(name);
  return CheckedNameCharacters<Lanes16, true>(tables, first, in_name & Half,
                                              (Lanes16::Mask(first) & in_name) != 0,
                                              length > Lanes16::Count);
}

// The same for the LENGTH characters at CHARS, of which 32 bytes may be read.
[[QUILMARK_SHORT_NAMES_TARGET, gnu::always_inline]] inline uint32_t ShortNameCharacters(
    const ShortNameTables& tables, const uint8_t* chars, size_t length) {
  if (length <= Lanes16::Count)
    return ShortNameCharacters<Lanes16>(tables, Lanes16::Load(chars), length);
  return ShortNameCharacters<Lanes32>(tables, Lanes32::Load(chars), length);
}
#endif

}  // namespace quilmark::soundex
