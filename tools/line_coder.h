#pragma once
// The soundex tool's coding of lines: each line of a run of whole lines to its code, a tab
// and the line as given, in a buffer of its own. Runs of lines are coded on any thread;
// the caller writes the buffers out in input order.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lib/code_rows.h"
#include "lib/utf8_names.h"
#include "soundex/soundex.h"

namespace quilmark::line_coder {

// Room a code of a fixed greatest length gets in the output, whatever the name.
constexpr size_t MaxCodeLength = code_rows::FixedRoom;

struct Coding;
// Whether the code of a line matches what CODING looks for: by its row's rule.
bool Matches(const Coding& coding, std::string_view code);
using CodeMatcher = bool (*)(const Coding& coding, std::string_view code);

struct Coding {
  // The row of the table whose code is given, and its coder of code page 437 text, the
  // conversion its names take and the room its codes need, as the row has them.
  const code_rows::Row* row = nullptr;
  code_rows::Cp437Coder code = nullptr;
  const utf8_names::Conversion* conversion = &utf8_names::PlainConversion();
  size_t code_room = MaxCodeLength;
  size_t code_room_per_char = 0;
  // The code counts only head_characters code page 437 characters of a name, from its
  // first letter on; 0 when it depends on every letter, so that a line too long to code
  // whole is still coded whole.
  size_t head_characters = 0;
  soundex::CoderSettings soundex;
  bool utf8 = true;  // else code page 437 in and out
  bool codes_only = false;
  bool skip_invalid = false;
  // With match_codes, only the lines whose name has one of them as its code (or, for a
  // code of several joined by "|", as one of those) are written, as they stand.
  bool matching = false;
  std::vector<std::string> match_codes;
  CodeMatcher matches = Matches;
};

// The coding of ROW's code, with the other settings at their defaults.
Coding CodingFor(const code_rows::Row& row);

inline size_t CodeRoom(const Coding& coding, size_t n) {
  return coding.code_room + coding.code_room_per_char * n;
}

// What one thread reuses from line to line: no allocation per name once it has grown.
struct Scratch {
  Scratch();
  ~Scratch();
  // Whether more than one line in eight of the last run of Soundex lines on this thread
  // was longer than sixteen bytes: the short-name coder's loop for the next is chosen by it.
  bool mixed_lengths = false;
  std::string converted;
  std::unique_ptr<uint8_t[]> fast;  // the fast conversion's, with slack
  size_t fast_capacity = 0;
};

// A growing byte buffer with slack after its end for block copies.
struct Buffer {
  std::unique_ptr<uint8_t[]> bytes;
  size_t capacity = 0;
  size_t size = 0;
  // Makes room for N more bytes and the slack.
  void Reserve(size_t n);
};

// What makes a name invalid input: bytes that are not UTF-8 (when reading UTF-8), or a
// control character (a tab, NUL, CR and the like), which would break the output's lines
// and columns.
enum class Fault : uint8_t { None, Utf8, Control };

// The code page 437 text of LINE, which may be read past its end: the line itself when
// it needs no conversion, else converted into SCRATCH. A fault names the offset of the
// first bad byte.
Fault CodePageText(const Coding& coding, Scratch& scratch, std::string_view line,
                   std::string_view& cp437, size_t& bad_at);

// Checks a later PART of a line too long to code whole, which may be read past its end.
Fault CheckPart(const Coding& coding, Scratch& scratch, std::string_view part, size_t& bad_at);

// Appends the code of LINE and its separator (a tab, or the LF with codes only).
void PutCode(const Coding& coding, std::string_view cp437, Buffer& out);
// The code of the name whose text is CP437, in BUFFER.
std::string_view CodeOf(const Coding& coding, std::string_view cp437, Buffer& buffer);

// Appends the line's output, unless it is invalid or does not match.
Fault CodeLine(const Coding& coding, Scratch& scratch, std::string_view line, Buffer& out,
               size_t& bad_at);

struct ChunkResult {
  Buffer out;
  uint64_t lines = 0;         // coded or left out
  uint64_t invalid_line = 0;  // 1-based in the chunk; 0: none. Coding stopped there.
  Fault fault = Fault::None;
  size_t bad_at = 0;
  uint64_t skipped = 0;        // left out with skip_invalid
  uint64_t first_skipped = 0;  // 1-based in the chunk
};

// Codes LINES as name_stream::NextLines gives them, into RESULT (cleared first).
void CodeChunk(const Coding& coding, Scratch& scratch, std::string_view lines, ChunkResult& result);

}  // namespace quilmark::line_coder
