#pragma once
// A line too long for the read buffer, coded in bounded memory: each piece is checked as
// it is read. Under a code of a name's first characters (Soundex) those are kept and
// coded at the end; under a code of every letter its letters go to a coder that takes a
// name in pieces (Caverphone, Daitch-Mokotoff, Cologne, Double Metaphone, Match Rating,
// Metaphone, NYSIIS), or the codes of the pieces are joined (Refined Soundex). The line and a long
// code wait in spill buffers until the line has ended and is known valid, so that an
// invalid one can still be left out whole.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "soundex/caverphone.h"
#include "soundex/cologne.h"
#include "soundex/daitch_mokotoff.h"
#include "soundex/double_metaphone.h"
#include "soundex/match_rating.h"
#include "soundex/metaphone.h"
#include "soundex/nysiis.h"
#include "tools/line_coder.h"
#include "tools/name_stream.h"
#include "tools/spill_buffer.h"

namespace quilmark::whole_line {

// How a code takes a line in pieces: by the characters it counts, by joining the codes
// of the pieces, or by a coder of its own that takes the letters as they come; None: held
// whole.
enum class Taking : uint8_t {
  None,
  Head,
  RefinedSoundex,
  DaitchMokotoff,
  Cologne,
  MatchRating,
  Nysiis,
  Metaphone,
  Caverphone,
  DoubleMetaphone,
};

struct Line {
  const line_coder::Coding* coding = nullptr;
  Taking taking{};
  line_coder::Scratch* scratch = nullptr;
  uint64_t offset = 0;  // of the next piece in the line
  // The last character of the piece before, with its marks, converted with the next
  // piece: marks that follow it there compose with it as in the whole line.
  std::string carry;
  std::string joined;
  std::vector<uint8_t> letters, digits;
  soundex::DaitchMokotoffStream daitch_mokotoff;
  soundex::CologneStream cologne;
  soundex::MatchRatingStream match_rating;
  soundex::NysiisStream nysiis;
  soundex::MetaphoneStream metaphone;
  soundex::DoubleMetaphoneStream double_metaphone;
  std::unique_ptr<soundex::CaverphoneStream> caverphone;  // large: only when in use
  char last_digit = 0;            // of a Refined Soundex code so far; 0 before its first letter
  spill_buffer::Buffer text;      // the line as given, when it is to be written
  spill_buffer::Buffer code;      // a Cologne or Refined Soundex code
  std::string head;               // the characters a code of the first ones counts
  line_coder::Buffer piece_code;  // the code of the head, or of one piece
  bool written = false;           // Finish wrote a line (with --match: the line matched)
};

// Whether CODING's code is one this takes a line in pieces for: a code of the first
// characters, or a code of every letter by a coder that takes a name in pieces.
bool TakesInPieces(const line_coder::Coding& coding);

void Start(Line& line, const line_coder::Coding& coding, line_coder::Scratch& scratch);
// Checks PIECE, the next of the line, and codes it. A fault names the offset in the line
// of the first bad byte.
line_coder::Fault Add(Line& line, std::string_view piece, size_t& bad_at);
// Writes the line's output as line_coder::CodeLine would. False when a spill buffer
// failed (its errno in ERROR).
bool Finish(Line& line, name_stream::Output& out, int& error);
// Lets go of what an invalid line kept, its temporary file too.
void Abandon(Line& line);
// Whether a spill buffer failed while the line was taken (its errno in ERROR).
bool Failed(const Line& line, int& error);

}  // namespace quilmark::whole_line
