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
#include "soundex/page_reads.h"
#include "soundex/short_names.h"
#include "soundex/soundex.h"

#if defined(QUILMARK_SHORT_NAMES)

namespace quilmark::short_codes {

// The short-name coder's tables for one coding: its entries and the places of two-byte
// characters.
struct ShortTables {
  soundex::ShortNameTables tables;
  utf8_names::PlaceTable places;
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

}  // namespace quilmark::short_codes

#endif
