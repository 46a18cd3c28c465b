#include "tools/whole_line.h"

#include <algorithm>

#include "text/codepage.h"

namespace quilmark::whole_line {
namespace {

// A character and its marks longer than this is not held back: past thirty marks the
// conversion skips the rest, so cutting there changes nothing.
constexpr size_t LongestCarry = 256;

// Where the last character of UTF8, with the marks after it, starts; UTF8's size when
// none is held back.
size_t LastCharacterAt(std::string_view utf8) {
  const size_t from = utf8.size() > LongestCarry ? utf8.size() - LongestCarry : 0;
  size_t at = from;
  while (at < utf8.size() && (uint8_t(utf8[at]) & 0xC0) == 0x80) ++at;
  const size_t first = at;
  while (at < utf8.size()) {
    const int length = text::Utf8CharacterLength(utf8.substr(at));
    if (length <= 0) return utf8.size();  // invalid: the conversion says where
    if (at + size_t(length) >= utf8.size()) return at == first && first != 0 ? utf8.size() : at;
    at += size_t(length);
  }
  return utf8.size();
}

// Whether the code page 437 character CH is a letter to the line's code: one with a code.
bool IsLetter(Line& line, uint8_t ch) {
  uint8_t one[1 + name_stream::Slack] = {ch};  // the coder may read past the end
  return !line_coder::CodeOf(*line.coding, {reinterpret_cast<const char*>(one), 1}, line.piece_code)
              .empty();
}

// Codes the code page 437 text CP437, the next of the line: a code of the first
// characters keeps those, and codes them at the end; any other goes to the row's coder of
// names in pieces, and what of the code that settles to its buffer.
void CodeText(Line& line, std::string_view cp437) {
  const size_t head_characters = line.coding->head_characters;
  if (head_characters != 0) {
    // They are counted from the first letter: what comes before it has no code.
    while (line.head.empty() && !cp437.empty() && !IsLetter(line, uint8_t(cp437.front())))
      cp437.remove_prefix(1);
    line.head.append(
        cp437.substr(0, head_characters - std::min(head_characters, line.head.size())));
    return;
  }
  line.settled.clear();
  line.coder->Add(reinterpret_cast<const uint8_t*>(cp437.data()), cp437.size(),
                  line.coding->soundex, line.settled);
  spill_buffer::Append(line.code, line.settled);
}

// The code once the line has ended, into its buffer: of the head, or the last of what the
// row's coder gives.
void FinishCode(Line& line) {
  if (line.coding->head_characters != 0) {
    line.head.append(name_stream::Slack, '\0');  // the coder may read past the end
    const std::string_view head =
        std::string_view(line.head).substr(0, line.head.size() - name_stream::Slack);
    spill_buffer::Append(line.code, line_coder::CodeOf(*line.coding, head, line.piece_code));
    return;
  }
  line.settled.clear();
  line.coder->Finish(line.settled);
  spill_buffer::Append(line.code, line.settled);
}

// Converts and codes UTF8 (the carry and a piece, or the carry alone at the end), which
// starts at BASE in the line.
line_coder::Fault ConvertAndCode(Line& line, std::string_view utf8, uint64_t base, size_t& bad_at) {
  std::string& converted = line.scratch->converted;
  size_t at = 0;
  // As on a short line: with the letters the row's conversion keeps apart.
  if (!text::Utf8ToCp437Typed(utf8, converted, &at, line.coding->conversion->kept)) {
    bad_at = size_t(base + at);
    return line_coder::Fault::Utf8;
  }
  // A coder may read past the end.
  if (converted.capacity() < converted.size() + name_stream::Slack)
    converted.reserve(converted.size() + name_stream::Slack);
  CodeText(line, converted);
  return line_coder::Fault::None;
}

// The row's coder of names in pieces, or null. Those coders give the code at the row's
// own length; under another max_length a long line is held and coded whole, as a row
// without one has it.
code_rows::MakePieceCoder PieceCoder(const line_coder::Coding& coding) {
  return coding.soundex.max_length == 0 ? coding.row->pieces : nullptr;
}

}  // namespace

bool TakesInPieces(const line_coder::Coding& coding) {
  return coding.head_characters != 0 || PieceCoder(coding) != nullptr;
}

void Start(Line& line, const line_coder::Coding& coding, line_coder::Scratch& scratch) {
  spill_buffer::Clear(line.text);
  spill_buffer::Clear(line.code);
  line.coding = &coding;
  line.scratch = &scratch;
  line.offset = 0;
  line.carry.clear();
  line.head.clear();
  line.coder = coding.head_characters == 0 ? PieceCoder(coding)() : nullptr;
}

line_coder::Fault Add(Line& line, std::string_view piece, size_t& bad_at) {
  const line_coder::Coding& coding = *line.coding;
  const uint64_t offset = line.offset;
  line.offset += piece.size();
  const size_t control = name_stream::ControlCharacterAt(piece, coding.utf8);
  if (control != std::string_view::npos) {
    bad_at = size_t(offset + control);
    return line_coder::Fault::Control;
  }
  if (!coding.codes_only || coding.matching) spill_buffer::Append(line.text, piece);
  if (!coding.utf8) {
    CodeText(line, piece);
    return line_coder::Fault::None;
  }
  line.joined.assign(line.carry);
  line.joined.append(piece);
  const std::string_view utf8 = line.joined;
  const size_t keep = LastCharacterAt(utf8);
  const uint64_t base = offset - line.carry.size();
  const line_coder::Fault fault = ConvertAndCode(line, utf8.substr(0, keep), base, bad_at);
  line.carry.assign(utf8.substr(keep));
  return fault;
}

void Abandon(Line& line) {
  spill_buffer::Clear(line.text);
  spill_buffer::Clear(line.code);
}

bool Failed(const Line& line, int& error) {
  error = line.text.error != 0 ? line.text.error : line.code.error;
  return error != 0;
}

bool Finish(Line& line, name_stream::Output& out, int& error) {
  const line_coder::Coding& coding = *line.coding;
  size_t bad_at = 0;
  if (!line.carry.empty()) ConvertAndCode(line, line.carry, 0, bad_at);  // checked in Add
  line.carry.clear();
  FinishCode(line);
  if (Failed(line, error)) return false;
  bool ok = true;
  line.written = !coding.matching;
  if (coding.matching) {
    // Match codes are short: a code too long to stay in memory matches none.
    if (line.code.fd < 0 && coding.matches(coding, line.code.memory)) {
      ok = spill_buffer::WriteTo(line.text, out);
      name_stream::Put(out, '\n');
      line.written = true;
    }
  } else {
    ok = spill_buffer::WriteTo(line.code, out);
    if (coding.codes_only) {
      name_stream::Put(out, '\n');
    } else {
      name_stream::Put(out, '\t');
      ok = ok && spill_buffer::WriteTo(line.text, out);
      name_stream::Put(out, '\n');
    }
  }
  if (!ok) Failed(line, error);
  spill_buffer::Clear(line.text);
  spill_buffer::Clear(line.code);
  return ok;
}

}  // namespace quilmark::whole_line
