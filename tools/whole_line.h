#pragma once
// A line too long for the read buffer, coded in bounded memory: each piece is checked as
// it is read. Under a code of a name's first characters those are kept and coded at the
// end; under a code of every letter the pieces go to the coder of names in pieces its row
// of the table gives. The line and a long code wait in spill buffers until the line has
// ended and is known valid, so that an invalid one can still be left out whole.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "lib/code_rows.h"
#include "tools/line_coder.h"
#include "tools/name_stream.h"
#include "tools/spill_buffer.h"

namespace quilmark::whole_line {

struct Line {
  const line_coder::Coding* coding = nullptr;
  line_coder::Scratch* scratch = nullptr;
  uint64_t offset = 0;  // of the next piece in the line
  // The last character of the piece before, with its marks, converted with the next
  // piece: marks that follow it there compose with it as in the whole line.
  std::string carry;
  std::string joined;
  // Under a code of every letter, the row's coder of names in pieces, and what of the
  // code a piece settled.
  std::unique_ptr<code_rows::PieceCoder> coder;
  std::string settled;
  spill_buffer::Buffer text;      // the line as given, when it is to be written
  spill_buffer::Buffer code;      // the code, however long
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
