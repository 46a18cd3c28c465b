#pragma once
// The library's way to the short-name coder, inline for the functions compiled for it
// (QUILMARK_SHORT_NAMES_TARGET): the tables of every coding, made once, and a name of up to
// 32 bytes coded where it lies when it can be read past its end. A call of the library
// then reaches the coder without a call level between.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "lib/utf8_names.h"
#include "soundex/kernels.h"
#include "soundex/page_reads.h"
#include "soundex/short_names.h"
#include "soundex/soundex.h"

#if defined(QUILMARK_SHORT_NAMES)

namespace quilmark::short_codes {

// The short-name coder's tables for one coding: its entries and the places of two-byte
// characters. A page each, so that a coding's tables are found by a shift, not a multiply.
struct alignas(4096) ShortTables {
  soundex::ShortNameTables tables;
  utf8_names::PlaceTable places;
  // The greatest character of the one-call path, sixteen times: "~", or the table's highest
  // when that is below.
  alignas(16) uint8_t plain_highest[16] = {};
  // The batch coder's entries of printable ASCII by the low four bits of a character, for
  // the characters from 20h, from 40h (and 60h) and from 50h (and 70h): a code in the low
  // three bits and ShortNameTables::Letter for a letter, as the short-name coder's.
  alignas(16) uint8_t batch_rows[3][16] = {};
};

// The index of a coding among the tables: Russell-Soundex in bit 0, no folding in bit 1 (as
// the C interface's options hold them), an alphabet table loaded in bit 2 (which only sends
// the characters above "z" elsewhere, so that one set serves every table).
constexpr unsigned CodingIndex(bool russell, bool fold_accents, bool table) {
  return unsigned(russell) | unsigned(!fold_accents) << 1 | unsigned(table) << 2;
}
inline unsigned CodingIndex(const soundex::CoderSettings& settings) {
  return CodingIndex(settings.russell, settings.fold_accents,
                     settings.alphabet != nullptr && settings.alphabet->AlphabetLoaded);
}

using AllTables = std::array<ShortTables, 8>;
// The tables once made, or null before the first call that makes them (MakeTables; from
// any thread).
extern std::atomic<const AllTables*> MadeTables;
const AllTables& MakeTables();

using soundex::PageSize;
using soundex::ReadsPastNames;

// The short-name coder's code of the N bytes at PADDED, which may be read 32 bytes on,
// with L::Count places; or NotShort.
template <bool Utf8, typename L>
[[QUILMARK_SHORT_NAMES_TARGET, gnu::always_inline]] inline uint32_t ShortCodeIn(
    const ShortTables& t, const uint8_t* padded, size_t n) {
  typename L::V places = L::Load(padded);
  if (Utf8 && !utf8_names::ToShortNamePlaces<L>(t.places, padded, n, places))
    return soundex::NotShort;
  return soundex::ShortNameCharacters<L>(t.tables, places, n);
}

// Out of line, so that the common path keeps no frame: names of 17 to 32 bytes, whose
// wider registers would want an aligned one, and names of 1 to 32 bytes too near the end
// of their page to be read past, which are copied first.
template <bool Utf8>
[[QUILMARK_SHORT_NAMES_TARGET]] uint32_t LongerShortCode(const ShortTables& t,
                                                         const uint8_t* padded, size_t n);
template <bool Utf8>
[[QUILMARK_SHORT_NAMES_TARGET]] uint32_t CopiedShortCode(const ShortTables& t, const char* name,
                                                         size_t n);

template <bool Utf8>
[[QUILMARK_SHORT_NAMES_TARGET, gnu::always_inline]] inline uint32_t ShortCodePadded(
    const ShortTables& t, const uint8_t* padded, size_t n) {
  if (n <= soundex::Lanes16::Count) [[likely]]
    return ShortCodeIn<Utf8, soundex::Lanes16>(t, padded, n);
  return LongerShortCode<Utf8>(t, padded, n);
}

// The short-name coder's code of the N bytes at NAME (null when N is 0), in UTF-8 or in
// code page 437, or NotShort.
template <bool Utf8>
[[QUILMARK_SHORT_NAMES_TARGET, gnu::always_inline]] inline uint32_t ShortCode(const ShortTables& t,
                                                                              const char* name,
                                                                              size_t n) {
  // One test for both: N - 1 wraps round for 0.
  if (n - 1 >= soundex::ShortNameLength) return n == 0 ? 0 : soundex::NotShort;
  // Within the page of its start a name can be read 32 bytes on without a fault, and the
  // coder looks at nothing past its LENGTH; that saves the copy, most of the cost of a
  // call. A sanitizer would take the read for an overflow, so there the name is copied.
  if (ReadsPastNames && (reinterpret_cast<uintptr_t>(name) & (PageSize - 1)) <= PageSize - 32)
      [[likely]]
    return ShortCodePadded<Utf8>(t, reinterpret_cast<const uint8_t*>(name), n);
  return CopiedShortCode<Utf8>(t, name, n);
}

// Whether the characters of PLACES at IN_NAME (a place's every bit set for each place in
// the name) are all printable ASCII that T's coding takes: from blank to T.plain_highest.
[[QUILMARK_SHORT_NAMES_TARGET, gnu::always_inline]] inline bool PlainPlaces(const ShortTables& t,
                                                                            __m128i places,
                                                                            __m128i in_name) {
  using L = soundex::Lanes16;
  const __m128i in_range = _mm_cmpeq_epi8(
      _mm_min_epu8(_mm_max_epu8(places, L::Splat<' '>()), L::Table(t.plain_highest)), places);
  return _mm_testc_si128(in_range, in_name);
}

// Two places set, at 16 and 17: read from 16 - K on, the places K and K + 1.
alignas(32) inline constexpr std::array<uint8_t, 32> PairAt16 = [] {
  std::array<uint8_t, 32> pair{};
  pair[16] = pair[17] = 0xFF;
  return pair;
}();

// PlacedPlaces for a name with one two-byte character, the most common: false for any
// other, and for one that PlacedPlaces would refuse (PLACES then as it was).
[[QUILMARK_SHORT_NAMES_TARGET, gnu::always_inline]] inline bool OnePlaced(const ShortTables& t,
                                                                          const uint8_t* name,
                                                                          __m128i& places,
                                                                          __m128i in_name_places) {
  using L = soundex::Lanes16;
  using utf8_names::FirstLead, utf8_names::LastLead;
  const __m128i bytes = places;
  const uint32_t in_name = L::Mask(in_name_places);
  const uint32_t high = L::Mask(bytes) & in_name;
  // Two places above 7Fh, one after the other: a lead and its continuation, tested here
  // as bytes.
  if (high == 0 || high != (high & -high) * 3) return false;
  // The lead: the first of the two, from the mask already at hand.
  const size_t at = size_t(__builtin_ctz(high));
  if (uint8_t(name[at] - FirstLead) > LastLead - FirstLead || (name[at + 1] & 0xC0) != 0x80)
    return false;
  const uint8_t& place =
      t.places.places[(size_t(name[at]) << 6) + name[at + 1] - ((size_t(FirstLead) << 6) + 0x80)];
  // At the character's two places, the only ones in the name above 7Fh: picked by the
  // bytes' own top bits (past the name they may pick too, which nothing reads).
  const __m128i placed = L::Pick(bytes, L::Broadcast(place), bytes);
  if (!PlainPlaces(t, placed, in_name_places)) return false;
  places = placed;
  return true;
}

// The places of a name in UTF-8 that PlainPlaces refused for its BYTES, as
// utf8_names::ToShortNamePlaces makes them: each two-byte character standing at both its
// places as the place table gives it. False for a name that is not one for the fast path,
// or that still holds a character PlainPlaces refuses.
[[QUILMARK_SHORT_NAMES_TARGET, gnu::always_inline]] inline bool PlacedPlaces(
    const ShortTables& t, const uint8_t* name, __m128i& places, __m128i in_name_places) {
  // Most names with a character beyond ASCII have one.
  if (OnePlaced(t, name, places, in_name_places)) [[likely]]
    return true;
  using L = soundex::Lanes16;
  using utf8_names::FirstLead, utf8_names::LastLead;
  const __m128i bytes = places;
  const uint32_t in_name = L::Mask(in_name_places);
  const uint32_t high = L::Mask(bytes) & in_name;
  // Signed bytes: leads C2h-DFh, continuations 80h-BFh. Each lead has a continuation
  // after it, and there is nothing else above 7Fh.
  const uint32_t leads = L::Mask(L::And(L::Greater(bytes, L::Splat<FirstLead - 1>()),
                                        L::Greater(L::Splat<LastLead + 1>(), bytes))) &
                         in_name;
  const uint32_t nexts = L::Mask(L::Greater(L::Splat<0xC0>(), bytes)) & in_name;
  if (high == 0 || (leads | nexts) != high || leads << 1 != nexts) return false;
  // One character is placed at less cost on its own.
  if ((leads & (leads - 1)) != 0 &&
      utf8_names::CommonLeadPlaces<L>(t.places, bytes, in_name, leads, places))
    return PlainPlaces(t, places, in_name_places);
  // A place of 0, a character the fast path does not take, is below blank: PlainPlaces
  // refuses it, so that it needs no test of its own here.
  __m128i result = bytes;
  for (uint32_t rest = leads; rest != 0; rest &= rest - 1) {
    const size_t at = size_t(__builtin_ctz(rest));
    const uint8_t& place =
        t.places.places[(size_t(name[at]) << 6) + name[at + 1] - ((size_t(FirstLead) << 6) + 0x80)];
    const __m128i both = L::Load(PairAt16.data() + 16 - at);
    result = L::Pick(result, L::Broadcast(place), both);
  }
  places = result;
  return PlainPlaces(t, places, in_name_places);
}

// A name of 1 to 16 bytes within its page for 16 bytes, loaded into PLACES with its places
// as IN_NAME_PLACES (each bit of a place in the name set); false for any other (and in the
// sanitizer builds, which copy). The places come from the length by a comparison, so that
// no shift by a count takes a register.
[[QUILMARK_SHORT_NAMES_TARGET, gnu::always_inline]] inline bool LoadedName(
    const char* name, size_t n, __m128i& places, __m128i& in_name_places) {
  using L = soundex::Lanes16;
  if (!ReadsPastNames || n - 1 >= L::Count ||
      (reinterpret_cast<uintptr_t>(name) & (PageSize - 1)) > PageSize - L::Count)
    return false;
  places = L::Load(reinterpret_cast<const uint8_t*>(name));
  in_name_places = _mm_cmpgt_epi8(_mm_set1_epi8(char(n)), L::Numbers());
  return true;
}

// The path of a single call, kept free of a frame and of callee-saved registers: a name
// LoadedName takes, of printable ASCII that the coding takes. For every other name this is
// false and the caller takes its own way out of line (PlacedPlaces, ShortCode), which gives
// the same codes.
[[QUILMARK_SHORT_NAMES_TARGET, gnu::always_inline]] inline bool PlainName(const ShortTables& t,
                                                                          const char* name,
                                                                          size_t n, __m128i& places,
                                                                          __m128i& in_name_places) {
  return LoadedName(name, n, places, in_name_places) && PlainPlaces(t, places, in_name_places);
}

// The code of a name PlainName or PlacedPlaces took: never NotShort.
[[QUILMARK_SHORT_NAMES_TARGET, gnu::always_inline]] inline uint32_t PlainCode(
    const ShortTables& t, __m128i places, __m128i in_name_places) {
  return soundex::CheckedNameCharacters<soundex::Lanes16, false>(
      t.tables, places, uint32_t(_mm_movemask_epi8(in_name_places)), false, false);
}

}  // namespace quilmark::short_codes

#endif
