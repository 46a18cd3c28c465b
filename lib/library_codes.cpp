/*
 * Codes names by trying the quickest coder first and handing on what it leaves, until the
 * conversion to code page 437 and the general coder settle the rest. A short coder's refusal,
 * NotShort or false, does not mean that a name is invalid; the general way decides that from the
 * bytes. The vector functions work from tables with one entry per coding, built on first use and
 * shared by all threads through an atomic pointer, while the portable ones need no such tables.
 * The batch functions write five bytes for each name, valid or not, and count the invalid ones.
 */
#include "lib/library_codes.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <string>

#include "lib/library_alphabet.h"
#include "lib/short_codes.h"
#include "lib/utf8_names.h"
#include "soundex/page_reads.h"
#include "soundex/short_names.h"
#include "text/alphabet.h"
#include "text/codepage.h"

namespace quilmark {

namespace short_codes {
namespace {

// N bytes (at most 32) from FROM to TO, in a few moves whatever N is.
inline void CopyShort(uint8_t* to, const char* from, size_t n) {
  // Two moves of one size, the second ending at the last byte, overlap to cover a whole range of
  // lengths: 11 bytes go as places 0 to 7 and 3 to 10. Nothing outside the N bytes is read or
  // written.
  if (n >= 16) {
    std::memcpy(to, from, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n > 0) {
    // The three places coincide for the shortest names: 0, 1, 2 for 3 bytes, 0, 1, 1 for 2, and 0
    // each time for 1.
    to[0] = uint8_t(from[0]);
    to[n / 2] = uint8_t(from[n / 2]);
    to[n - 1] = uint8_t(from[n - 1]);
  }
}

}  // namespace
}  // namespace short_codes

#if defined(QUILMARK_SHORT_NAMES)

namespace short_codes {

// Null until MakeTables has run, then the address of its static tables for good.
std::atomic<const AllTables*> MadeTables{nullptr};

const AllTables& MakeTables() {
  // A function static is built once even when several threads make their first call together; the
  // others wait for it.
  static const AllTables all = [] {
    AllTables made;
    text::AlphabetTable some_table;
    // A coding's index tells whether there is an alphabet table, not which one, so a single table
    // marked as loaded serves to build those entries.
    some_table.AlphabetLoaded = true;
    for (unsigned k = 0; k < made.size(); ++k) {
      // The bits of K only enumerate the combinations, and CodingIndex decides where each is
      // stored. Fold is on when its bit is clear: K = 5 is Russell, folding, with a table.
      const bool russell = (k & 1) != 0, fold = (k & 2) == 0, table = (k & 4) != 0;
      ShortTables& tables = made[CodingIndex(russell, fold, table)];
      tables.tables = soundex::ShortNameTablesFor({russell, fold, table ? &some_table : nullptr});
      tables.places = utf8_names::MakePlaceTable(utf8_names::TheTable(), tables.tables);
      for (size_t i = 0; i < sizeof tables.plain_highest; ++i)
        tables.plain_highest[i] = std::min<uint8_t>(tables.tables.highest[i], '~');
      // Blank and "-" separate; "_", the last of the row from 50h, too (7Fh, at the same
      // place from 70h, is not printable).
      tables.batch_rows[0][' ' & 0x0F] = tables.batch_rows[0]['-' & 0x0F] = 7;
      // Letter entries go by place in the alphabet, so A to O, 41h to 4Fh, are 1 to 15. Place 0 of
      // this row is "@", no letter, and is left alone.
      for (unsigned low = 1; low < 16; ++low)
        tables.batch_rows[1][low] = tables.tables.letter_entries[low];
      // P to Z are entries 16 to 26, at places 0 to 10 here, so the "_" set next at place 15
      // overwrites no letter.
      for (unsigned low = 0; low <= 'Z' - 0x50; ++low)
        tables.batch_rows[2][low] = tables.tables.letter_entries[16 + low];
      tables.batch_rows[2]['_' & 0x0F] = 7;
    }
    return made;
  }();
  // The release order makes the filled tables visible to a thread that loads this pointer with
  // acquire. A repeated call stores the same address again.
  MadeTables.store(&all, std::memory_order_release);
  return all;
}

template <bool Utf8>
[[QUILMARK_SHORT_NAMES_TARGET]] uint32_t LongerShortCode(const ShortTables& t,
                                                         const uint8_t* padded, size_t n) {
  return ShortCodeIn<Utf8, soundex::Lanes32>(t, padded, n);
}

// The name is copied into a zeroed buffer, so that the lanes load zeros past its end and not the
// memory behind it. N must not exceed ShortNameLength, the size of that buffer.
template <bool Utf8>
[[QUILMARK_SHORT_NAMES_TARGET]] uint32_t CopiedShortCode(const ShortTables& t, const char* name,
                                                         size_t n) {
  alignas(32) uint8_t padded[soundex::ShortNameLength] = {};
  CopyShort(padded, name, n);
  return n <= soundex::Lanes16::Count ? ShortCodeIn<Utf8, soundex::Lanes16>(t, padded, n)
                                      : ShortCodeIn<Utf8, soundex::Lanes32>(t, padded, n);
}

// The template bodies stand in this file, so a caller in another one links only against the forms
// instantiated here.
template uint32_t LongerShortCode<true>(const ShortTables&, const uint8_t*, size_t);
template uint32_t LongerShortCode<false>(const ShortTables&, const uint8_t*, size_t);
template uint32_t CopiedShortCode<true>(const ShortTables&, const char*, size_t);
template uint32_t CopiedShortCode<false>(const ShortTables&, const char*, size_t);

}  // namespace short_codes

#endif

namespace library_codes {

// Takes a name of any length. On false CODE is left as it was. With an interrupt check set, a name
// longer than PieceBytes can also leave by the exception Interrupted.
bool GeneralUtf8(std::string_view name, const soundex::CoderSettings& settings, uint32_t& code) {
  Cp437Name converted;
  if (!converted.From(name)) return false;
  code = soundex::SoundexCharacters(converted.Bytes(), converted.text.size(), settings);
  return true;
}

uint32_t GeneralCp437(std::string_view name, const soundex::CoderSettings& settings) {
  return soundex::SoundexCharacters(reinterpret_cast<const uint8_t*>(name.data()), name.size(),
                                    settings);
}

#if defined(QUILMARK_SHORT_NAMES)

namespace {

using short_codes::ShortCode;

// The first call, which makes the tables.
template <bool Utf8>
[[QUILMARK_SHORT_NAMES_TARGET, gnu::noinline]] uint32_t ShortCodeFirst(const char* name, size_t n,
                                                                       unsigned coding) {
  return ShortCode<Utf8>(short_codes::MakeTables()[coding], name, n);
}

template <bool Utf8>
[[QUILMARK_SHORT_NAMES_TARGET, gnu::always_inline]] inline uint32_t ShortCodeOf(const char* name,
                                                                                size_t n,
                                                                                unsigned coding) {
  // Threads that find null together may all go to MakeTables, which still builds one set and gives
  // each the same tables.
  const short_codes::AllTables* all = short_codes::MadeTables.load(std::memory_order_acquire);
  if (all == nullptr) [[unlikely]]
    return ShortCodeFirst<Utf8>(name, n, coding);
  return ShortCode<Utf8>((*all)[coding], name, n);
}

// The batch's way for the names its plain path leaves, out of its loop.
[[QUILMARK_SHORT_NAMES_TARGET, gnu::noinline]] uint32_t OtherShortCode(
    const short_codes::ShortTables& t, const char* name, size_t n) {
  return ShortCode<true>(t, name, n);
}

// One name of a batch: the short-name coder's plain and placed paths inline, any other
// name out of line; false for an invalid name (CODE then 0).
[[QUILMARK_SHORT_NAMES_TARGET, gnu::always_inline]] inline bool ManyCode(
    const short_codes::ShortTables& t, const char* name, size_t n,
    const soundex::CoderSettings& settings, uint32_t& code) {
  code = 0;
  __m128i places, in_name;
  // Bytes missing under a length that is not 0 make the name invalid before anything is read; null
  // with length 0 goes on as an empty name.
  if (name == nullptr && n != 0) return false;
  // The order matters: LoadedName fills PLACES and IN_NAME, and the placed path is tried only when
  // the plain one refuses. Either leaves them ready for PlainCode.
  if (short_codes::LoadedName(name, n, places, in_name) &&
      (short_codes::PlainPlaces(t, places, in_name) ||
       short_codes::PlacedPlaces(t, reinterpret_cast<const uint8_t*>(name), places, in_name)))
      [[likely]] {
    code = short_codes::PlainCode(t, places, in_name);
  } else if (code = OtherShortCode(t, name, n); code == soundex::NotShort) [[unlikely]] {
    if (!GeneralUtf8({name != nullptr ? name : "", n}, settings, code)) {
      // CODE still holds NotShort here, since GeneralUtf8 writes nothing when it fails; 0 is what
      // unpacks to an empty code.
      code = 0;
      return false;
    }
  }
  return true;
}

[[QUILMARK_SHORT_NAMES_TARGET]] size_t FastUtf8Many(const char* const* names, const size_t* lengths,
                                                    size_t count,
                                                    const soundex::CoderSettings& settings,
                                                    char* codes) {
  // The tables are looked up once for the whole batch. The second load can be relaxed because the
  // acquire before it has already seen the pointer, which never goes back to null.
  const short_codes::ShortTables& t =
      (short_codes::MadeTables.load(std::memory_order_acquire) != nullptr
           ? *short_codes::MadeTables.load(std::memory_order_relaxed)
           : short_codes::MakeTables())[short_codes::CodingIndex(settings)];
  size_t invalid = 0;
  for (size_t i = 0; i < count; ++i) {
    uint32_t code;
    invalid += !ManyCode(t, names[i], lengths[i], settings, code);
    // Name 3 goes to bytes 15 to 19, whatever became of the names before it.
    Unpack(code, codes + 5 * i);
  }
  return invalid;
}

}  // namespace

[[QUILMARK_SHORT_NAMES_TARGET]] uint32_t ShortUtf8(const char* name, size_t n, unsigned coding) {
  return ShortCodeOf<true>(name, n, coding);
}

[[QUILMARK_SHORT_NAMES_TARGET]] uint32_t ShortCp437(const char* name, size_t n, unsigned coding) {
  return ShortCodeOf<false>(name, n, coding);
}

#endif

#if defined(QUILMARK_SHORT_NAMES)

[[QUILMARK_SHORT_NAMES_TARGET]] bool ShortOrGeneralUtf8(std::string_view name,
                                                        const soundex::CoderSettings& settings,
                                                        uint32_t& code) {
  // When the general way then fails, CODE is left at NotShort, so a caller must go by the returned
  // value.
  code = ShortUtf8(name.data(), name.size(), short_codes::CodingIndex(settings));
  if (code != soundex::NotShort) return true;
  return GeneralUtf8(name, settings, code);
}

[[QUILMARK_SHORT_NAMES_TARGET]] uint32_t ShortOrGeneralCp437(
    std::string_view name, const soundex::CoderSettings& settings) {
  const uint32_t code = ShortCp437(name.data(), name.size(), short_codes::CodingIndex(settings));
  if (code != soundex::NotShort) return code;
  return GeneralCp437(name, settings);
}

size_t ShortUtf8Many(const char* const* names, const size_t* lengths, size_t count,
                     const soundex::CoderSettings& settings, char* codes) {
  return FastUtf8Many(names, lengths, count, settings, codes);
}

// T and SETTINGS must be of the same coding: short names are coded from T and the rest from
// SETTINGS, so a mismatch would code names differently by their length.
[[QUILMARK_SHORT_NAMES_TARGET]] bool ShortManyOne(const short_codes::ShortTables& t,
                                                  const char* name, size_t n,
                                                  const soundex::CoderSettings& settings,
                                                  uint32_t& code) {
  return ManyCode(t, name, n, settings, code);
}

#endif

bool ConvertedShort(const uint8_t* padded, size_t n, const soundex::CoderSettings& settings,
                    uint32_t& code) {
  // Zeroed and twice the short length, because the padded coder reads past the text's end.
  alignas(16) uint8_t cp437[2 * soundex::ShortNameLength] = {};
  size_t length = 0;
  if (!utf8_names::ToCp437FastPadded(utf8_names::TheTable(),
                                     {reinterpret_cast<const char*>(padded), n}, cp437, length))
    return false;
  code = soundex::SoundexCharactersPadded(cp437, length, settings);
  return true;
}

// The copy gives the padded readers their 2 * ShortNameLength readable bytes where reading on from
// the name itself could run into the next page. PortableShort has already checked the length.
bool CopiedShort(std::string_view name, const soundex::CoderSettings& settings, uint32_t& code) {
  alignas(16) uint8_t copy[2 * soundex::ShortNameLength] = {};
  short_codes::CopyShort(copy, name.data(), name.size());
  return PortableShortAt(copy, name.size(), settings, code);
}

// Empty names, long ones and those the fast conversion leaves all take the general way, which
// alone can return false here.
bool PortableUtf8(std::string_view name, const soundex::CoderSettings& settings, uint32_t& code) {
  if (PortableShort(name, settings, code)) [[likely]]
    return true;
  return GeneralUtf8(name, settings, code);
}

size_t PortableUtf8Many(const char* const* names, const size_t* lengths, size_t count,
                        const soundex::CoderSettings& settings, char* codes) {
  size_t invalid = 0;
  for (size_t i = 0; i < count; ++i) {
    uint32_t code = 0;
    // The null test comes first, so a missing name with a length is never read; one without a
    // length is coded as "".
    const bool valid =
        (names[i] != nullptr || lengths[i] == 0) &&
        PortableUtf8({names[i] != nullptr ? names[i] : "", lengths[i]}, settings, code);
    invalid += !valid;
    Unpack(valid ? code : 0, codes + 5 * i);
  }
  return invalid;
}

}  // namespace library_codes

}  // namespace quilmark
