/*
 * The quilmark Soundex coder for other programs: the very coder that the quilmark
 * program and the soundex tool run, behind a header that needs nothing but the standard
 * library. Usable from C and from C++.
 *
 * C++:
 *   find_package(quilmark 2 REQUIRED)
 *   target_link_libraries(app PRIVATE quilmark::soundex)      (or quilmark::soundex_shared)
 *
 *   quilmark::Soundex("Ashcraft")                      -> "A226"
 *   quilmark::Soundex("Ashcraft", {.russell = true})   -> "A261"
 *   quilmark::SoundexUtf8("Šotra")                     -> "S360"
 *
 * C:
 *   cc app.c $(pkg-config --cflags --libs quilmark)
 *
 *   char code[5];
 *   quilmark_soundex("Ashcraft", 8, QUILMARK_RUSSELL, code);   -> 4, code "A261"
 *
 * A code is either empty (the name holds no letter) or four characters: a letter A-Z
 * and three digits 0-6. Only the first 22 characters of a name count.
 *
 * Nothing is kept between calls: every setting comes with the call, an alphabet table is
 * an object the caller loads and passes, and any call may run on any thread at the same
 * time as any other.
 */
#ifndef QUILMARK_SOUNDEX_H
#define QUILMARK_SOUNDEX_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Option bits. */
#define QUILMARK_RUSSELL 1u /* Russell-Soundex instead of Soundex/Miracode */
#define QUILMARK_NO_FOLD 2u /* accented letters are not coded as their base letters */

/* What the coders return for a name that is not valid UTF-8; CODE is then empty. */
#define QUILMARK_INVALID_UTF8 ((size_t)-1)
/* What they return for a LENGTH above QUILMARK_MAX_LENGTH, which no name in memory can
 * have (SIZE_MAX, or a negative length turned unsigned); the name is not read and CODE
 * is empty. */
#define QUILMARK_TOO_LONG ((size_t)-2)
/* What they return when the memory to convert a long name cannot be had; CODE is empty. */
#define QUILMARK_NO_MEMORY ((size_t)-3)
/* The longest name the coders take, far below the answers above: a code's full length
 * never reaches them. */
#define QUILMARK_MAX_LENGTH ((size_t)-1 / 4)

/* An alphabet table read from a file: immutable, usable from any thread. */
typedef struct quilmark_alphabet quilmark_alphabet;

/* Writes the NUL-terminated code of the LENGTH bytes of UTF-8 at UTF8 to CODE and returns
 * its length: 4, or 0 for a name without a letter. UTF-8 is converted as the quilmark
 * program converts typed text: composed first (u followed by U+0308 is ü), a letter that
 * code page 437 lacks becomes its base letter (Š -> S, ł -> l), a ligature, fullwidth
 * letter, small capital or digraph the Latin letters it stands for (ﬁ -> fi, Ｓ -> S,
 * Ǆ -> DZ), and any other character it lacks is dropped. The name is read whole before
 * CODE is written, so CODE may be the name's own buffer. For a name that cannot be coded
 * it returns QUILMARK_INVALID_UTF8, QUILMARK_TOO_LONG or QUILMARK_NO_MEMORY. */
size_t quilmark_soundex(const char *utf8, size_t length, unsigned options, char code[5]);

/* The same with names upper-cased through ALPHABET (NULL: none). */
size_t quilmark_soundex_with(const quilmark_alphabet *alphabet, const char *utf8, size_t length,
                             unsigned options, char code[5]);

/* Reads an alphabet table (the ALPHABET.DAT format: a name line, the characters to
 * replace, their replacements at the same places). The file is read as UTF-8 when its
 * second and third lines are valid UTF-8 with a character beyond ASCII, or it starts with
 * a byte order mark; a pair whose character or replacement code page 437 lacks is then
 * left out. Otherwise it is code page 437, one byte a character. Only the first 30
 * characters of a line count. Only a regular file is read (never a directory, device,
 * FIFO or socket, also not through a link), and no more of it than three lines of 255
 * characters and 1 MiB: lines that have not ended by then make no table. NULL when PATH
 * cannot be read or holds no table. */
quilmark_alphabet *quilmark_alphabet_load(const char *path);
/* Frees a table from quilmark_alphabet_load; NULL is allowed. */
void quilmark_alphabet_free(quilmark_alphabet *alphabet);

#ifdef __cplusplus
} /* extern "C" */

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quilmark {

// An alphabet table read from a file; copies share one immutable table.
class Alphabet {
 public:
  // As quilmark_alphabet_load reads it. No value when FILE_NAME cannot be read or holds
  // no table.
  static std::optional<Alphabet> Load(std::string_view file_name);
  // The table's name line, in code page 437.
  std::string Name() const;

  struct Table;  // the library's own
  const Table &table() const { return *table_; }

 private:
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
std::string Soundex(std::string_view name, const SoundexOptions &options = {});

// NAME in UTF-8, converted to code page 437 as quilmark_soundex does. No value for
// invalid UTF-8.
std::optional<std::string> SoundexUtf8(std::string_view name, const SoundexOptions &options = {});

}  // namespace quilmark
#endif /* __cplusplus */

#endif /* QUILMARK_SOUNDEX_H */
