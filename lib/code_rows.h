#pragma once
// What the table of codes holds for the library's own programs beside each public row:
// the code page 437 coder the soundex tool runs, the conversion its names take and the
// room its codes need. A row of lib/code_table.cpp gives both halves.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "lib/utf8_names.h"
#include "quilmark/codes.h"
#include "soundex/name_letters.h"
#include "soundex/soundex.h"

namespace quilmark::code_rows {

// Room a code of a fixed greatest length gets, whatever the name.
constexpr size_t FixedRoom = 16;

// The code of the N code page 437 characters at NAME, of which 32 more may be read: as
// much of it as CAPACITY bytes hold written to OUT, and its full length returned. The room
// a row gives (Room) always holds the whole code.
using Cp437Coder = size_t (*)(const uint8_t* name, size_t n, const soundex::CoderSettings& settings,
                              uint8_t* out, size_t capacity);

// Whether the code of a line matches the codes WANTED of the name --match gives.
using CodesAlike = bool (*)(std::string_view code, std::span<const std::string> wanted);

// The code of a name that comes in pieces, such as a line too long to hold, made anew
// for each name. The code may be of any length: what of it is settled goes out as the
// pieces come.
class PieceCoder {
 public:
  virtual ~PieceCoder() = default;
  // Codes the next N code page 437 characters of the name at CP437, of which 32 more may
  // be read, appending to CODE what of the code they settle.
  virtual void Add(const uint8_t* cp437, size_t n, const soundex::CoderSettings& settings,
                   std::string& code) = 0;
  // Appends the rest of the code once the name has ended.
  virtual void Finish(std::string& code) = 0;
};
using MakePieceCoder = std::unique_ptr<PieceCoder> (*)();

struct Row {
  const quilmark_code* code;  // the public row
  Cp437Coder cp437;
  const utf8_names::Conversion& (*conversion)();
  // At most room bytes and room_per_char for each code page 437 character of the name.
  size_t room;
  size_t room_per_char;
  // The code counts only head_characters code page 437 characters of a name, from its
  // first letter on: a line too long to hold is coded by those. 0 when it depends on every
  // letter, so that such a line is still coded whole.
  size_t head_characters;
  // A coder that takes a line too long to hold in pieces, or null: the line is then held
  // whole, unless its head is enough.
  MakePieceCoder pieces;
  CodesAlike alike;
  // Soundex: the short-name coder takes its names where a vector kernel runs.
  bool short_names;
  // What the soundex tool's --help says of the code beyond its row's title, or null.
  const char* help_note;
  // A code that reads QUILMARK_READS_LANGUAGES: whether each language of LIST (names
  // separated by commas, plus signs or blanks, in either case) is one of those OPTIONS (a
  // name type) offer, else the first that is not in *UNKNOWN; and those languages' names,
  // separated by ", ". Null for a code that reads no languages.
  bool (*languages_known)(unsigned options, std::string_view list, std::string_view* unknown);
  std::string (*language_names)(unsigned options);
};

// Every row, in the order of quilmark_codes().
std::span<const Row> Rows();
// The row of a public row of the table.
const Row& RowOf(const quilmark_code& code);

inline size_t Room(const Row& row, size_t n) { return row.room + row.room_per_char * n; }

// Whether one of the codes of CODE, joined by "|", is one of WANTED.
bool SharesCode(std::string_view code, std::span<const std::string> wanted);

}  // namespace quilmark::code_rows
