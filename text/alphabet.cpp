// ALPHABET.DAT: three lines (table name, characters to replace, their replacements),
// read once at start. Anything wrong with the file leaves plain upper-casing, silently.
#include "text/alphabet.h"

#include <algorithm>
#include <string>

#include "platform/codepage.h"
#include "platform/platform.h"

namespace text {

AlphabetTable Alphabet;

namespace {

constexpr size_t SignificantLength = AlphabetText::Capacity;
// Room for that many characters even when each takes four bytes of UTF-8.
constexpr size_t RawLineBytes = SignificantLength * 4;
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

struct RawLine {
  uint8_t bytes[RawLineBytes];
  size_t length = 0;
  std::string_view View() const { return {reinterpret_cast<const char*>(bytes), length}; }
};
using RawLines = RawLine[3];

// False when opening or any read fails; a short file gives empty lines, no failure.
bool ReadFirstLines(std::string_view file_name, RawLines& lines) {
  platform::IOResult();  // a result left over from elsewhere is not ours
  platform::TextFile file;
  platform::AssignText(file, file_name);
  platform::OpenTextForReading(file);
  bool failed = platform::IOResult() != 0;
  for (RawLine& line : lines) {
    platform::ReadTextLine(file, line.bytes, RawLineBytes, line.length);
    if (platform::IOResult() != 0) failed = true;
  }
  platform::CloseText(file);
  platform::IOResult();  // a failed close changes nothing
  return !failed;
}

// A NUL never stands in a text file: such a file is binary, not a table.
bool LooksBinary(const RawLines& lines) {
  return std::any_of(std::begin(lines), std::end(lines),
                     [](const RawLine& line) { return line.View().find('\0') != std::string_view::npos; });
}

// A line cut at RawLineBytes may end in the first bytes of a character. Those lie past
// the characters that count, so they are left out of the judgement.
std::string_view WithoutCutCharacter(std::string_view s) {
  if (s.size() < RawLineBytes) return s;
  size_t lead = s.size();
  while (lead > 0 && s.size() - lead < 3 && (uint8_t(s[lead - 1]) & 0xC0) == 0x80) --lead;
  if (lead == 0) return s;
  char32_t cp;
  return platform::DecodeUtf8(s.substr(lead - 1), cp) < 0 ? s.substr(0, lead - 1) : s;
}

// A file written on today's systems holds UTF-8; one made on a PC holds code page 437
// bytes. The lines count as UTF-8 only when all three are valid UTF-8 of characters
// that code page 437 holds and something in them is beyond ASCII (a byte order mark
// included); then OUT receives them in code page 437.
bool ConvertedFromUtf8(const RawLines& lines, std::string (&out)[3]) {
  bool beyond_ascii = false;
  for (size_t i = 0; i < 3; ++i) {
    std::string_view s = WithoutCutCharacter(lines[i].View());
    if (i == 0 && s.starts_with(ByteOrderMark)) {
      s.remove_prefix(ByteOrderMark.size());
      beyond_ascii = true;
    }
    if (!platform::Utf8ToCp437Exact(s, out[i])) return false;
    beyond_ascii = beyond_ascii || std::any_of(s.begin(), s.end(), [](char c) { return uint8_t(c) >= 0x80; });
  }
  return beyond_ascii;
}

}  // namespace

AlphabetTable ReadAlphabetFrom(std::string_view file_name) {
  RawLines lines;
  if (!ReadFirstLines(file_name, lines) || LooksBinary(lines)) return {};

  AlphabetTable table;
  std::string converted[3];
  if (ConvertedFromUtf8(lines, converted)) {
    table.AlphabetName = converted[0];
    table.AlphabetFrom = converted[1];
    table.AlphabetTo = converted[2];
  } else {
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

void LoadAlphabetFrom(std::string_view file_name) { Alphabet = ReadAlphabetFrom(file_name); }

void LoadAlphabet() { LoadAlphabetFrom("ALPHABET.DAT"); }

uint8_t UpperCaseChar(uint8_t ch, const AlphabetTable& table) {
  if (ch <= 'z' || !table.AlphabetLoaded) return platform::UpCase(ch);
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

}  // namespace text
