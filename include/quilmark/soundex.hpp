// The quilmark Soundex coder for C++ programs: the C interface of quilmark/soundex.h
// with strings, options as a struct, and tables as shared values.
//
//   find_package(quilmark 2 REQUIRED)
//   target_link_libraries(app PRIVATE quilmark::soundex)      (or quilmark::soundex_shared)
//
//   quilmark::Soundex("Ashcraft")                      -> "A226"
//   quilmark::Soundex("Ashcraft", {.russell = true})   -> "A261"
//   quilmark::SoundexUtf8("Šotra")                     -> "S360"
//
// As in C, nothing is kept between calls and any call may run on any thread.
#ifndef QUILMARK_SOUNDEX_HPP
#define QUILMARK_SOUNDEX_HPP

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "soundex.h"

namespace quilmark {

struct AlphabetAccess;  // the library's own

// An alphabet table; copies share one immutable table.
class QUILMARK_API Alphabet {
 public:
  // As quilmark_alphabet_load reads it. No value when FILE_NAME cannot be read or holds
  // no table.
  static std::optional<Alphabet> Load(std::string_view file_name);
  // As quilmark_alphabet_from_text reads it: a table passed as a value.
  static std::optional<Alphabet> FromText(std::string_view text);
  // The table's name line, in code page 437.
  std::string Name() const;

  struct Table;  // the library's own

 private:
  friend struct AlphabetAccess;
  explicit Alphabet(std::shared_ptr<const Table> table) : table_(std::move(table)) {}
  std::shared_ptr<const Table> table_;
};

struct SoundexOptions {
  // false: Soundex/Miracode (H and W separate like vowels); true: Russell-Soundex.
  bool russell = false;
  // Accented letters of code page 437 (ä, é, ñ ...) are coded as their base letters.
  bool fold_accents = true;
  // Names are upper-cased through this table; none: plain upper-casing.
  std::optional<Alphabet> alphabet = std::nullopt;
};

// NAME in code page 437, one byte a character.
QUILMARK_API std::string Soundex(std::string_view name, const SoundexOptions &options);

// NAME in UTF-8, converted to code page 437 as quilmark_soundex does. No value for
// invalid UTF-8.
QUILMARK_API std::optional<std::string> SoundexUtf8(std::string_view name,
                                                    const SoundexOptions &options);

// The same with the default options, which a call then need not make and pass.
QUILMARK_API std::string Soundex(std::string_view name);
QUILMARK_API std::optional<std::string> SoundexUtf8(std::string_view name);

// Soundex similarity of two names in UTF-8, 0-4, as quilmark_difference gives it. No
// value when either is invalid UTF-8.
QUILMARK_API std::optional<int> DifferenceUtf8(std::string_view a, std::string_view b,
                                               const SoundexOptions &options = {});

}  // namespace quilmark

#endif  // QUILMARK_SOUNDEX_HPP
