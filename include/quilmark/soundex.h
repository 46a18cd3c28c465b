#pragma once
// The quilmark Soundex coder for other C++ programs: the very coder that the quilmark
// program and the soundex tool run, behind a header that needs nothing but the
// standard library.
//
//   find_package(quilmark 2 REQUIRED)
//   target_link_libraries(app PRIVATE quilmark::soundex)
//
//   quilmark::Soundex("Ashcraft")                      -> "A226"
//   quilmark::Soundex("Ashcraft", {.russell = true})   -> "A261"
//   quilmark::SoundexUtf8("Šotra")                     -> "S360"
//
// A code is either empty (the name holds no letter) or four characters: a letter A-Z
// and three digits 0-6. Only the first 22 characters of a name count.
//
// The coder keeps its settings and the alphabet table in process-wide state, as the
// program does, so calls must not overlap: from several threads, take a lock around them.
#include <optional>
#include <string>
#include <string_view>

namespace quilmark {

struct SoundexOptions {
  // false: Soundex/Miracode (H and W separate like vowels); true: Russell-Soundex.
  bool russell = false;
  // Accented letters of code page 437 (ä, é, ñ ...) are coded as their base letters.
  bool fold_accents = true;
};

// NAME in code page 437, one byte a character.
std::string Soundex(std::string_view name, const SoundexOptions& options = {});

// NAME in UTF-8, converted to code page 437 as the program converts typed text: composed
// first (u followed by U+0308 is ü), a letter that code page 437 lacks becomes its base
// letter (Š -> S, ł -> l), a ligature, fullwidth letter, small capital or digraph the
// Latin letters it stands for (ﬁ -> fi, Ｓ -> S, Ǆ -> DZ), and any other character it
// lacks is dropped. No value for invalid UTF-8.
std::optional<std::string> SoundexUtf8(std::string_view name, const SoundexOptions& options = {});

// Loads an alphabet table (the ALPHABET.DAT format: a name line, the characters to replace,
// their replacements at the same places) that every later call upper-cases names through.
// The file is read as UTF-8 when its second and third lines are valid UTF-8 with a
// character beyond ASCII, or it starts with a byte order mark; a pair whose character or
// replacement code page 437 lacks is then left out. Otherwise it is code page 437, one
// byte a character. Only the first 30 characters of a line count. Only a regular file is
// read (never a directory, device, FIFO or socket, also not through a link), and no more
// of it than three lines of 255 characters and 1 MiB: lines that have not ended by then
// make no table. False, and no table in use, when FILE_NAME cannot be read or holds no
// table.
bool LoadAlphabet(std::string_view file_name);

}  // namespace quilmark
