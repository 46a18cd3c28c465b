#pragma once
// A fast path for the UTF-8 to code page 437 conversion of names, as the soundex tool and
// the library meet them: ASCII and two-byte characters (the accented Latin letters)
// through a table made once from the conversion itself, text::Utf8ToCp437Typed, so
// that it gives what that gives whatever rules it comes to have.
//
// The table holds what each two-byte character converts to on its own: one byte or none.
// That is also its share of a longer name only when nothing joins it to its neighbours,
// so the fast path leaves a name to the full conversion when it holds anything else:
// - a character of three or four bytes, invalid UTF-8, or an ASCII control character;
// - a two-byte character that converts to more than one byte, a C1 control character, or
//   one that canonical composition may join to the character before it (a combining mark:
//   a non-zero combining class, or the second of a composition pair). ASCII is never
//   such a second, so a character is never joined to one that the fast path takes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "soundex/short_names.h"
#include "text/codepage.h"

namespace quilmark::utf8_names {

enum class Kind : uint8_t { Unsafe, Dropped, Byte };

struct Entry {
  Kind kind = Kind::Unsafe;
  uint8_t byte = 0;
};

constexpr uint8_t FirstLead = 0xC2, LastLead = 0xDF;  // below C2: overlong forms

// What each two-byte character converts to; made on first use.
struct Table {
  std::array<Entry, (LastLead - FirstLead + 1) * 64> entries;
  // The character of LEAD (FirstLead to LastLead) and NEXT (80h to BFh).
  const Entry& Of(uint8_t lead, uint8_t next) const {
    return entries[size_t(lead - FirstLead) * 64 + (next - 0x80)];
  }
};
const Table& TheTable();

// A conversion of names, fast and full alike: the letters it keeps apart from their base
// letters, and the fast path's table made with them.
struct Conversion {
  const Table* table;
  text::KeptLetters kept;
};
// What most codes read: ß and ẞ as SS, Æ and æ as AE, Ə and ə as A; its table is
// TheTable().
const Conversion& PlainConversion();
// For a code whose chart codes Ą ą, Ę ę, Ţ ţ and Ț ț apart from A, E and T: those letters
// as the bytes that stand for them (soundex::ChartLetterBytes), ß as S, Æ as E, Ə and ə
// as A. The rows of lib/code_table.cpp that read it name it.
const Conversion& ChartLettersConversion();

// Converts NAME into OUT, which has room for NAME's length; false when the name is not
// one for the fast path (OUT then holds nothing of use).
bool ToCp437Fast(const Table& table, std::string_view name, uint8_t* out, size_t& length);
// The same for a NAME that may be read 8 bytes past its end, into an OUT that may be
// written as far: runs of ASCII go a word at a time.
bool ToCp437FastPadded(const Table& table, std::string_view name, uint8_t* out, size_t& length);

#if defined(QUILMARK_SHORT_NAMES)
// What each two-byte character stands as for the short-name coder, with one coding's
// settings: an ASCII character that codes as it does (its letter, or SkippedPlace), or 0
// where the fast path does not take it.
struct PlaceTable {
  std::array<uint8_t, (LastLead - FirstLead + 1) * 64> places;
  uint8_t Of(uint8_t lead, uint8_t next) const {
    return places[size_t(lead - FirstLead) * 64 + (next - 0x80)];
  }
};
PlaceTable MakePlaceTable(const Table& table, const soundex::ShortNameTables& tables);

// For the short-name coder: the places of a NAME of at most L::Count bytes, of which 32
// may be read, each two-byte character standing at both its places as the place table
// gives it. A place that repeats the one before it codes as if it were not there: a digit
// merges with its equal, and a second separator or skipped character changes nothing. So
// the places code as the name's characters do, and seldom leave skipped places to look
// past. False when the name is not one for the fast path.
template <typename L>
[[QUILMARK_SHORT_NAMES_TARGET, gnu::always_inline]] inline bool ToShortNamePlaces(
    const PlaceTable& table, const uint8_t* name, size_t length, typename L::V& places) {
  using V = typename L::V;
  const V bytes = L::Load(name);
  places = bytes;
  const uint32_t in_name = uint32_t((uint64_t(1) << length) - 1);
  const uint32_t high = L::Mask(bytes) & in_name;
  if (high == 0) return true;
  // Past the characters that count, places no longer stand for them one to one.
  if (length > soundex::NameText::Capacity) return false;
  // Signed bytes: leads C2h-DFh, continuations 80h-BFh. Each lead has a continuation
  // after it, and there is nothing else above 7Fh.
  const uint32_t leads = L::Mask(L::And(L::Greater(bytes, L::template Splat<FirstLead - 1>()),
                                        L::Greater(L::template Splat<LastLead + 1>(), bytes))) &
                         in_name;
  const uint32_t nexts = L::Mask(L::Greater(L::template Splat<0xC0>(), bytes)) & in_name;
  if ((leads | nexts) != high || leads << 1 != nexts) return false;
  V result = bytes;
  const V numbers = L::Numbers();
  for (uint32_t rest = leads; rest != 0; rest &= rest - 1) {
    const int at = __builtin_ctz(rest);
    const uint8_t place = table.Of(name[at], name[at + 1]);
    if (place == 0) return false;
    const V both = L::Or(L::Equal(numbers, L::Broadcast(uint8_t(at))),
                         L::Equal(numbers, L::Broadcast(uint8_t(at + 1))));
    result = L::Pick(result, L::Broadcast(place), both);
  }
  places = result;
  return true;
}
#endif

}  // namespace quilmark::utf8_names
