#include "tools/whole_line.h"

#include <algorithm>

#include "lib/utf8_names.h"
#include "soundex/name_letters.h"
#include "text/codepage.h"

namespace quilmark::whole_line {
namespace {

struct TakingRow {
  line_coder::NameCoder code;
  Taking taking;
  soundex::NameReading reading;  // the letters its coder reads
};
constexpr TakingRow Takings[] = {
    {line_coder::CodeRefinedSoundex, Taking::RefinedSoundex, soundex::NameReading::Plain},
    {line_coder::CodeDaitchMokotoff, Taking::DaitchMokotoff, soundex::NameReading::DaitchMokotoff},
    {line_coder::CodeCologne, Taking::Cologne, soundex::NameReading::Cologne},
    {line_coder::CodeMatchRating, Taking::MatchRating, soundex::NameReading::Plain},
    {line_coder::CodeNysiis, Taking::Nysiis, soundex::NameReading::Plain},
    {line_coder::CodeMetaphone, Taking::Metaphone, soundex::NameReading::Plain},
    {line_coder::CodeCaverphone, Taking::Caverphone, soundex::NameReading::Plain},
    {line_coder::CodeDoubleMetaphone, Taking::DoubleMetaphone, soundex::NameReading::Plain},
};

const TakingRow* RowFor(const line_coder::Coding& coding) {
  for (const TakingRow& row : Takings)
    if (row.code == coding.code) return &row;
  return nullptr;
}

Taking TakingFor(const line_coder::Coding& coding) {
  // A code of a name's first characters keeps those, and codes them at the end.
  if (coding.head_characters != 0) return Taking::Head;
  const TakingRow* row = RowFor(coding);
  return row != nullptr ? row->taking : Taking::None;
}

// Refined Soundex is its first letter, then a digit a letter with runs written once: the
// code of a piece, without its letter and less a digit that runs on from the piece
// before, goes on the code so far.
void AddRefinedSoundex(Line& line, std::string_view cp437) {
  std::string_view code = line_coder::CodeOf(*line.coding, cp437, line.piece_code);
  if (code.empty()) return;  // no letter
  const char last = code.back();
  if (line.last_digit != 0) {
    code.remove_prefix(1);
    if (code.front() == line.last_digit) code.remove_prefix(1);
  }
  spill_buffer::Append(line.code, code);
  line.last_digit = last;
}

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

// Codes the code page 437 text CP437, the next of the line.
void CodeText(Line& line, std::string_view cp437) {
  const size_t head_characters = line.coding->head_characters;
  switch (line.taking) {
    case Taking::Head:
      line.head.append(
          cp437.substr(0, head_characters - std::min(head_characters, line.head.size())));
      return;
    case Taking::RefinedSoundex: return AddRefinedSoundex(line, cp437);
    default: break;
  }
  line.letters.resize(cp437.size());
  const size_t count = soundex::ReadLetters(reinterpret_cast<const uint8_t*>(cp437.data()),
                                            cp437.size(), line.coding->soundex,
                                            RowFor(*line.coding)->reading, line.letters.data());
  const uint8_t* letters = line.letters.data();
  switch (line.taking) {
    case Taking::DaitchMokotoff:
      soundex::DaitchMokotoffAdd(line.daitch_mokotoff, letters, count);
      return;
    case Taking::MatchRating: soundex::MatchRatingAdd(line.match_rating, letters, count); return;
    case Taking::Nysiis: soundex::NysiisAdd(line.nysiis, letters, count); return;
    case Taking::Metaphone: soundex::MetaphoneAdd(line.metaphone, letters, count); return;
    case Taking::Caverphone: soundex::CaverphoneAdd(*line.caverphone, letters, count); return;
    case Taking::DoubleMetaphone:
      soundex::DoubleMetaphoneAdd(line.double_metaphone, letters, count);
      return;
    case Taking::Cologne: {
      line.digits.resize(2 * count);
      const size_t digits = soundex::CologneAdd(line.cologne, letters, count, line.digits.data());
      spill_buffer::Append(line.code, {reinterpret_cast<const char*>(line.digits.data()), digits});
      return;
    }
    default: return;
  }
}

// The code once the line has ended, into its buffer: of the head, or the last of what the
// letters streamed give.
void FinishCode(Line& line) {
  const auto append = [&line](const uint8_t* code, size_t n) {
    spill_buffer::Append(line.code, {reinterpret_cast<const char*>(code), n});
  };
  uint8_t code[soundex::DaitchMokotoffJoinedMax + 2];
  switch (line.taking) {
    case Taking::Head: {
      line.head.append(name_stream::Slack, '\0');  // the coder may read past the end
      const std::string_view head =
          std::string_view(line.head).substr(0, line.head.size() - name_stream::Slack);
      spill_buffer::Append(line.code, line_coder::CodeOf(*line.coding, head, line.piece_code));
      return;
    }
    case Taking::DoubleMetaphone: {
      soundex::DoubleMetaphoneCodes codes;
      soundex::DoubleMetaphoneFinish(line.double_metaphone, codes);
      return append(code, soundex::JoinCodes(codes, code));
    }
    case Taking::DaitchMokotoff: {
      soundex::DaitchMokotoffCodes codes;
      soundex::DaitchMokotoffFinish(line.daitch_mokotoff, codes);
      return append(code, soundex::JoinCodes(codes, code));
    }
    case Taking::Cologne: return append(code, soundex::CologneFinish(line.cologne, code));
    case Taking::MatchRating:
      return append(code, soundex::MatchRatingFinish(line.match_rating, code));
    case Taking::Nysiis: return append(code, soundex::NysiisFinish(line.nysiis, code));
    case Taking::Metaphone: return append(code, soundex::MetaphoneFinish(line.metaphone, code));
    case Taking::Caverphone: return append(code, soundex::CaverphoneFinish(*line.caverphone, code));
    default: return;  // coded as the pieces came
  }
}
static_assert(soundex::DaitchMokotoffJoinedMax + 2 >= soundex::MatchRatingLength &&
              soundex::DaitchMokotoffJoinedMax + 2 >= soundex::NysiisLength &&
              soundex::DaitchMokotoffJoinedMax + 2 >= soundex::MetaphoneLength &&
              soundex::DaitchMokotoffJoinedMax + 2 >= soundex::CaverphoneLength &&
              soundex::DaitchMokotoffJoinedMax + 2 >= soundex::DoubleMetaphoneJoinedMax);

// Converts and codes UTF8 (the carry and a piece, or the carry alone at the end), which
// starts at BASE in the line.
line_coder::Fault ConvertAndCode(Line& line, std::string_view utf8, uint64_t base, size_t& bad_at) {
  std::string& converted = line.scratch->converted;
  size_t at = 0;
  // As on a short line: Daitch-Mokotoff keeps the chart's own letters apart.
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

}  // namespace

bool TakesInPieces(const line_coder::Coding& coding) { return TakingFor(coding) != Taking::None; }

void Start(Line& line, const line_coder::Coding& coding, line_coder::Scratch& scratch) {
  spill_buffer::Clear(line.text);
  spill_buffer::Clear(line.code);
  line.coding = &coding;
  line.taking = TakingFor(coding);
  line.scratch = &scratch;
  line.offset = 0;
  line.carry.clear();
  line.daitch_mokotoff = {};
  line.match_rating = {};
  line.nysiis = {};
  line.metaphone = {};
  line.double_metaphone = {};
  if (line.taking == Taking::Caverphone)
    line.caverphone = std::make_unique<soundex::CaverphoneStream>();
  line.last_digit = 0;
  line.head.clear();
  line.cologne = {};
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
