// ALPHABET.DAT: three lines (table name, characters to replace, their replacements),
// read once at start, in code page 437 or UTF-8. Anything wrong with the file (not a
// regular file, lines that do not end within the read limit, no pair) leaves plain
// upper-casing, silently.
#include "text/alphabet.h"

#include <algorithm>
#include <string>
#include <vector>

#include "text/codepage.h"
#include "text/conversions.h"
#include "text/text_files.h"

namespace quilmark::text {

AlphabetTable Alphabet;

void ResetAlphabet() { Alphabet = {}; }

namespace {

constexpr size_t SignificantLength = AlphabetText::Capacity;
// Room for the significant characters however they are written: a character of UTF-8
// takes up to four bytes, more when it is written decomposed.
constexpr size_t RawLineBytes = 1020;
// What reading may cost: three lines of up to 255 characters of four bytes with their
// line ends, plus an allowance for skipping what lies beyond them. A file whose three
// lines do not end within it (a file without line ends, say) holds no table.
constexpr uint64_t LineAllowance = 255 * 4 + 2;
constexpr uint64_t SkipAllowance = uint64_t(1) << 20;
constexpr uint64_t ReadLimit = 3 * LineAllowance + SkipAllowance;
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

struct RawLine {
  uint8_t bytes[RawLineBytes];
  size_t length = 0;
  std::string_view View() const { return {reinterpret_cast<const char*>(bytes), length}; }
};
using RawLines = RawLine[3];

// False when opening or any read fails; a short file gives empty lines, no failure.
bool ReadFirstLines(std::string_view file_name, RawLines& lines) {
  IOResult();  // a result left over from elsewhere is not ours
  TextFile file;
  AssignText(file, file_name);
  file.byte_limit = ReadLimit;
  OpenTextForReading(file);
  bool failed = IOResult() != 0;
  for (RawLine& line : lines) {
    if (failed) break;  // nothing more to learn, and a closed file is not read
    ReadTextLine(file, line.bytes, RawLineBytes, line.length);
    if (IOResult() != 0) failed = true;
  }
  CloseText(file);
  IOResult();  // a failed close changes nothing
  return !failed;
}

// A NUL never stands in a text file: such a file is binary, not a table.
bool LooksBinary(const RawLines& lines) {
  return std::any_of(std::begin(lines), std::end(lines), [](const RawLine& line) {
    return line.View().find('\0') != std::string_view::npos;
  });
}

// A line cut at RawLineBytes may end in the first bytes of a character. Those lie past
// the characters that count, so they are left out of the judgement.
std::string_view WithoutCutCharacter(std::string_view s) {
  if (s.size() < RawLineBytes) return s;
  size_t lead = s.size();
  while (lead > 0 && s.size() - lead < 3 && (uint8_t(s[lead - 1]) & 0xC0) == 0x80) --lead;
  if (lead == 0) return s;
  char32_t cp;
  return DecodeUtf8(s.substr(lead - 1), cp) < 0 ? s.substr(0, lead - 1) : s;
}

bool BeyondAscii(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return uint8_t(c) >= 0x80; });
}

// A file written on today's systems holds UTF-8; one made on a PC holds code page 437
// bytes. Only the lines of the pairs decide, since a table's name may hold anything: they
// are UTF-8 when both are valid UTF-8 and one holds a character beyond ASCII, or the file
// starts with a byte order mark. Then each pair whose character or replacement code page
// 437 lacks is left out, and the others keep their order; the bytes are never taken as
// code page 437 letters.
bool ReadAsUtf8(const RawLines& lines, AlphabetTable& table) {
  std::string_view name = WithoutCutCharacter(lines[0].View());
  const bool marked = name.starts_with(ByteOrderMark);
  if (marked) name.remove_prefix(ByteOrderMark.size());
  const std::string_view from_line = WithoutCutCharacter(lines[1].View());
  const std::string_view to_line = WithoutCutCharacter(lines[2].View());
  if (!marked && !BeyondAscii(from_line) && !BeyondAscii(to_line)) return false;
  std::vector<int> from, to;
  if (!Utf8ToCp437Characters(from_line, from) || !Utf8ToCp437Characters(to_line, to)) return false;

  std::string converted;
  Utf8ToCp437Typed(name, converted);  // the name is only shown: keep what can be
  table.AlphabetName = converted;
  std::string kept_from, kept_to;
  const size_t pairs = std::min({from.size(), to.size(), SignificantLength});
  for (size_t k = 0; k < pairs; ++k) {
    if (from[k] < 0 || to[k] < 0) continue;
    kept_from += char(from[k]);
    kept_to += char(to[k]);
  }
  table.AlphabetFrom = kept_from;
  table.AlphabetTo = kept_to;
  return true;
}

// The first three lines of TEXT, split as ReadTextLine splits a file's: false when they
// have not ended within the read limit.
bool SplitFirstLines(std::string_view text, RawLines& lines) {
  size_t at = 0;
  for (RawLine& line : lines) {
    if (at >= text.size()) break;  // past the end: empty lines
    size_t end = text.find('\n', at);
    const bool ended = end != std::string_view::npos;
    if (!ended) end = text.size();
    if ((ended ? end + 1 : end) > ReadLimit) return false;
    std::string_view content = text.substr(at, end - at);
    if (ended && content.ends_with('\r')) content.remove_suffix(1);  // CR LF
    line.length = std::min(content.size(), RawLineBytes);
    std::copy_n(content.begin(), line.length, line.bytes);
    at = ended ? end + 1 : end;
  }
  return true;
}

// The table that three lines make, however they were read.
AlphabetTable TableFromLines(const RawLines& lines) {
  if (LooksBinary(lines)) return {};
  AlphabetTable table;
  if (!ReadAsUtf8(lines, table)) {
    table.AlphabetName = lines[0].View();
    table.AlphabetFrom = lines[1].View();
    table.AlphabetTo = lines[2].View();
  }
  // Entries pair up by position; the longer line loses its tail.
  const long count = long(std::min(table.AlphabetFrom.Length(), table.AlphabetTo.Length()));
  table.AlphabetFrom = table.AlphabetFrom.Copy(1, count);
  table.AlphabetTo = table.AlphabetTo.Copy(1, count);
  if (count == 0) return {};
  table.AlphabetCount = uint8_t(count);
  table.AlphabetLoaded = true;
  return table;
}

}  // namespace

AlphabetTable ReadAlphabetFrom(std::string_view file_name) {
  RawLines lines;
  if (!ReadFirstLines(file_name, lines)) return {};
  return TableFromLines(lines);
}

AlphabetTable AlphabetFromText(std::string_view text) {
  RawLines lines;
  if (!SplitFirstLines(text, lines)) return {};
  return TableFromLines(lines);
}

void LoadAlphabetFrom(std::string_view file_name) { Alphabet = ReadAlphabetFrom(file_name); }

void LoadAlphabet() { LoadAlphabetFrom("ALPHABET.DAT"); }

uint8_t UpperCaseChar(uint8_t ch, const AlphabetTable& table) {
  if (ch <= 'z' || !table.AlphabetLoaded) return UpCase(ch);
  // Entries apply in order, each to the result of the ones before it.
  const size_t count = std::min<size_t>(
      {table.AlphabetCount, table.AlphabetFrom.Length(), table.AlphabetTo.Length()});
  for (size_t k = 1; k <= count; ++k)
    if (table.AlphabetFrom.At(k) == ch) ch = table.AlphabetTo.At(k);
  return ch;
}

uint8_t UpperCaseChar(uint8_t ch) { return UpperCaseChar(ch, Alphabet); }

Text UpperCaseName(const Text& source) {
  Text out = source;
  for (size_t i = 1; i <= out.Length(); ++i) out.Set(i, UpperCaseChar(out.At(i)));
  return out;
}

}  // namespace quilmark::text
