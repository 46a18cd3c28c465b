#include "lib/library_codes.h"

#include <array>
#include <cstring>
#include <string>

#include "lib/library_alphabet.h"
#include "lib/utf8_names.h"
#include "soundex/short_names.h"
#include "text/alphabet.h"
#include "text/codepage.h"

namespace quilmark::library_codes {

namespace {

// The general way: the name converted to code page 437, then the coder.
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

// The short-name coder's tables for one coding: its entries and the places of two-byte
// characters.
struct ShortTables {
  soundex::ShortNameTables tables;
  utf8_names::PlaceTable places;
};

// By folding, Russell-Soundex and whether an alphabet table is loaded (which only sends
// the characters above "z" elsewhere, so one set serves every table).
const ShortTables& TablesFor(const soundex::CoderSettings& settings) {
  static const std::array<ShortTables, 8> all = [] {
    std::array<ShortTables, 8> made;
    text::AlphabetTable some_table;
    some_table.AlphabetLoaded = true;
    for (size_t k = 0; k < made.size(); ++k) {
      const soundex::CoderSettings coding{(k & 2) != 0, (k & 4) != 0,
                                          k & 1 ? &some_table : nullptr};
      made[k].tables = soundex::ShortNameTablesFor(coding);
      made[k].places = utf8_names::MakePlaceTable(utf8_names::TheTable(), made[k].tables);
    }
    return made;
  }();
  const bool table = settings.alphabet != nullptr && settings.alphabet->AlphabetLoaded;
  return all[size_t(table) | size_t(settings.russell) << 1 | size_t(settings.fold_accents) << 2];
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool ReadsPastNames = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool ReadsPastNames = false;
#else
constexpr bool ReadsPastNames = true;
#endif
#else
constexpr bool ReadsPastNames = true;
#endif
// The smallest page of the processors the short-name coder runs on.
constexpr uintptr_t PageSize = 4096;

// N bytes (at most 32) from FROM to TO, in a few moves whatever N is.
inline void CopyShort(uint8_t* to, const char* from, size_t n) {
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
    to[0] = uint8_t(from[0]);
    to[n / 2] = uint8_t(from[n / 2]);
    to[n - 1] = uint8_t(from[n - 1]);
  }
}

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

// The same for the N bytes at NAME, copied first: the caller's name may not be read past
// its end.
template <bool Utf8>
[[QUILMARK_SHORT_NAMES_TARGET, gnu::always_inline]] inline uint32_t ShortCode(const ShortTables& t,
                                                                              const char* name,
                                                                              size_t n) {
  if (n > soundex::ShortNameLength) return soundex::NotShort;
  if (n == 0) return 0;  // NAME may then be null
  // Within the page of its start a name can be read 32 bytes on without a fault, and the
  // coder looks at nothing past its LENGTH; that saves the copy, most of the cost of a
  // call. A sanitizer would take the read for an overflow, so there the name is copied.
  if (ReadsPastNames && (reinterpret_cast<uintptr_t>(name) & (PageSize - 1)) <= PageSize - 32) {
    const auto* p = reinterpret_cast<const uint8_t*>(name);
    return n <= soundex::Lanes16::Count ? ShortCodeIn<Utf8, soundex::Lanes16>(t, p, n)
                                        : ShortCodeIn<Utf8, soundex::Lanes32>(t, p, n);
  }
  alignas(32) uint8_t padded[soundex::ShortNameLength] = {};
  CopyShort(padded, name, n);
  return n <= soundex::Lanes16::Count ? ShortCodeIn<Utf8, soundex::Lanes16>(t, padded, n)
                                      : ShortCodeIn<Utf8, soundex::Lanes32>(t, padded, n);
}

[[QUILMARK_SHORT_NAMES_TARGET]] bool FastUtf8(std::string_view name,
                                              const soundex::CoderSettings& settings,
                                              uint32_t& code) {
  code = ShortCode<true>(TablesFor(settings), name.data(), name.size());
  return code != soundex::NotShort || GeneralUtf8(name, settings, code);
}

[[QUILMARK_SHORT_NAMES_TARGET]] uint32_t FastCp437(std::string_view name,
                                                   const soundex::CoderSettings& settings) {
  const uint32_t code = ShortCode<false>(TablesFor(settings), name.data(), name.size());
  return code != soundex::NotShort ? code : GeneralCp437(name, settings);
}

[[QUILMARK_SHORT_NAMES_TARGET]] size_t FastUtf8Many(const char* const* names, const size_t* lengths,
                                                    size_t count,
                                                    const soundex::CoderSettings& settings,
                                                    char* codes) {
  const ShortTables& t = TablesFor(settings);
  size_t invalid = 0;
  for (size_t i = 0; i < count; ++i) {
    const char* name = names[i];
    const size_t n = lengths[i];
    uint32_t code = 0;
    if (name == nullptr && n != 0) {
      ++invalid;
    } else if (code = ShortCode<true>(t, name, n); code == soundex::NotShort) [[unlikely]] {
      if (!GeneralUtf8({name != nullptr ? name : "", n}, settings, code)) {
        code = 0;
        ++invalid;
      }
    }
    Unpack(code, codes + 5 * i);
  }
  return invalid;
}

#endif

}  // namespace

bool SoundexUtf8(std::string_view name, const soundex::CoderSettings& settings, uint32_t& code) {
#if defined(QUILMARK_SHORT_NAMES)
  if (soundex::ShortNamesSupported()) return FastUtf8(name, settings, code);
#endif
  return GeneralUtf8(name, settings, code);
}

uint32_t SoundexCp437(std::string_view name, const soundex::CoderSettings& settings) {
#if defined(QUILMARK_SHORT_NAMES)
  if (soundex::ShortNamesSupported()) return FastCp437(name, settings);
#endif
  return GeneralCp437(name, settings);
}

size_t SoundexUtf8Many(const char* const* names, const size_t* lengths, size_t count,
                       const soundex::CoderSettings& settings, char* codes) {
#if defined(QUILMARK_SHORT_NAMES)
  if (soundex::ShortNamesSupported()) return FastUtf8Many(names, lengths, count, settings, codes);
#endif
  size_t invalid = 0;
  for (size_t i = 0; i < count; ++i) {
    uint32_t code = 0;
    const bool valid =
        (names[i] != nullptr || lengths[i] == 0) &&
        GeneralUtf8({names[i] != nullptr ? names[i] : "", lengths[i]}, settings, code);
    invalid += !valid;
    Unpack(valid ? code : 0, codes + 5 * i);
  }
  return invalid;
}

}  // namespace quilmark::library_codes
