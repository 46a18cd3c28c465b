/*
 * Codes a name by rewriting a string of digits in passes, and checks the shape of a finished code.
 * Digits 8 and 9 are only working marks: 8 goes before equal digits are merged, 9 after, so 9
 * keeps its neighbours apart.
 */
#include "tests/oracles/reference_coder.h"

#include <string>
#include <utility>

#include "text/alphabet.h"
#include "text/text_utils.h"

namespace quilmark::soundex::test {

using text::Text;

// The steps written out one by one, each through the text utilities.
CodeText ReferenceCode(const Text& typed) {
  const Text whole = text::UpperCaseName(typed);
  auto folded = [](uint8_t ch) {
    if (ch > 127) FoldAccent(ch);
    return ch;
  };
  auto is_letter = [](uint8_t ch) { return ch >= 'A' && ch <= 'Z'; };
  auto code_of = [](uint8_t ch) -> uint8_t {
    const std::pair<std::string_view, uint8_t> groups[] = {
        {"BFPV", '1'}, {"CGJKQSXZ", '2'}, {"DT", '3'},       {"L", '4'},
        {"MN", '5'},   {"R", '6'},        {"AEIOUY -_", '9'}};
    // For ASHC, 8 gives 9282, then 92 and A200; 9 gives 9292 and A220.
    if (ch == 'H' || ch == 'W') return UseRussellSoundex ? '8' : '9';
    for (const auto& [members, digit] : groups)
      if (ch != 0 && members.find(char(ch)) != std::string_view::npos) return digit;
    return 0;
  };

  size_t start = 1;
  while (start <= whole.Length() && !is_letter(folded(whole.At(start)))) ++start;
  if (start > whole.Length()) return {};
  // The 22 characters that count, from the first letter on.
  const Text name = whole.Copy(start, 22);
  const size_t first = 1;
  Text code;
  for (size_t i = first; i <= name.Length(); ++i)
    if (uint8_t c = code_of(folded(name.At(i)))) code.Append(c);
  // Stops at 2 because place 1 belongs to the first letter, which may itself be an 8.
  for (size_t i = code.Length(); i >= 2; --i)
    if (code.At(i) == '8') code.Delete(long(i), 1);
  for (char digit = '1'; digit <= '6'; ++digit)
    while (size_t at = code.Pos(std::string(2, digit))) code.Delete(long(at), 1);
  // Set only after merging, so the first letter's digit absorbs an equal one: PFISTER goes
  // 1192396, 192396, P92396, P236.
  code.Set(1, folded(name.At(first)));
  return text::PadRight(text::StripChar('A', '9', code), 4, '0');
}

bool WellFormed(std::string_view code) {
  if (code.empty()) return true;
  if (code.size() != 4 || code[0] < 'A' || code[0] > 'Z') return false;
  for (size_t i = 1; i < 4; ++i) {
    if (code[i] < '0' || code[i] > '6') return false;
    // Rejects S010, where a digit follows a padding zero.
    if (code[i - 1] == '0' && code[i] != '0') return false;
  }
  return true;
}

}  // namespace quilmark::soundex::test
