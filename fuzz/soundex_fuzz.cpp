// The coder on any name of up to 255 characters, in both variants, with folding on and
// off, with or without an alphabet table. Checked: the code's form, and that it equals
// the code worked out step by step on a text, the slow way the coding rules read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/coder_fuzz_input.h"
#include "soundex/soundex.h"
#include "text/alphabet.h"

namespace {

using fuzz::Require;
using text::Text;

// Empty, or a letter and three digits 0-6 where a 0 is followed only by further 0s.
void CheckForm(const soundex::CodeText& code) {
  if (code.Empty()) return;
  Require(code.Length() == 4, "a code that is neither empty nor four characters");
  Require(code.At(1) >= 'A' && code.At(1) <= 'Z', "a code that does not start with a letter");
  bool padding = false;
  for (size_t i = 2; i <= 4; ++i) {
    const uint8_t d = code.At(i);
    Require(d >= '0' && d <= '6', "a code character other than a digit 0-6");
    Require(!padding || d == '0', "a digit after the zeros that pad the code");
    padding = padding || d == '0';
  }
}

// The code character of CH once upper-cased; 0 for a character that is skipped.
uint8_t CodeCharOf(uint8_t ch) {
  constexpr std::string_view Codes = "01230120022455012623010202";  // A to Z, 0 a separator
  if (ch >= 'A' && ch <= 'Z') {
    if (ch == 'H' || ch == 'W')
      return soundex::UseRussellSoundex ? soundex::HWMark : soundex::SeparatorMark;
    const uint8_t c = uint8_t(Codes[ch - 'A']);
    return c == '0' ? soundex::SeparatorMark : c;
  }
  if (ch == ' ' || ch == '-' || ch == '_') return soundex::SeparatorMark;
  return 0;
}

void DeleteAll(Text& t, uint8_t ch, size_t from) {
  for (size_t i = from; i <= t.Length();) {
    if (t.At(i) == ch) {
      t.Delete(long(i), 1);
    } else {
      ++i;
    }
  }
}

Text SlowCode(const Text& typed) {
  Text name = text::UpperCaseName(typed.Copy(1, 22));
  for (size_t i = 1; i <= name.Length(); ++i) {
    uint8_t ch = name.At(i);
    if (ch > 127) soundex::FoldAccent(ch);
    name.Set(i, ch);
  }
  size_t first = 1;
  while (first <= name.Length() && !(name.At(first) >= 'A' && name.At(first) <= 'Z')) ++first;
  if (first > name.Length()) return {};

  Text code;
  for (size_t i = first; i <= name.Length(); ++i)
    if (const uint8_t c = CodeCharOf(name.At(i))) code.Append(c);
  DeleteAll(code, soundex::HWMark, 2);
  for (char d = '1'; d <= '6'; ++d) {
    const char pair[] = {d, d};
    while (const size_t at = code.Pos(std::string_view(pair, 2))) code.Delete(long(at), 1);
  }
  code.Set(1, name.At(first));
  DeleteAll(code, soundex::SeparatorMark, 1);
  while (code.Length() < 4) code.Append('0');
  return code.Copy(1, 4);
}

}  // namespace

// The first byte: bit 0 the variant, bit 1 folding, bit 2 an alphabet table, whose
// length and pairs come next. The rest is the name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  size_t at = 1;
  soundex::UseRussellSoundex = flags & 1;
  soundex::FoldAccents = flags & 2;
  text::Alphabet = {};
  if (flags & 4) fuzz::TakeAlphabetTable(data, size, at);
  const Text name(std::string_view(reinterpret_cast<const char*>(data + at), size - at));
  const soundex::CodeText code = soundex::SoundexCode(name);
  CheckForm(code);
  Require(code == SlowCode(name), "the coder and the step-by-step coding differ");
  return 0;
}
