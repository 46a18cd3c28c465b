// The letters in their own buffer, with no letter (0) on either side, so that the rules
// look back and ahead without bounds checks; a first letter that is silent is made the
// no-letter before the rest.
#include "soundex/metaphone.h"

#include <algorithm>
#include <cstring>

#include "soundex/letter_buffer.h"

namespace quilmark::soundex {
namespace {

constexpr bool IsVowel(uint8_t ch) {
  return ch == 'A' || ch == 'E' || ch == 'I' || ch == 'O' || ch == 'U';
}
constexpr bool IsFrontVowel(uint8_t ch) { return ch == 'E' || ch == 'I' || ch == 'Y'; }
// The letters after which H is silent.
constexpr bool SilencesH(uint8_t ch) {
  return ch == 'C' || ch == 'S' || ch == 'P' || ch == 'T' || ch == 'G';
}

inline bool At(const uint8_t* s, size_t i, const char* letters) {
  return std::memcmp(s + i, letters, std::strlen(letters)) == 0;  // the zeros end a match
}

}  // namespace

size_t MetaphoneCode(const uint8_t* chars, size_t length, const CoderSettings& settings,
                     uint8_t* out) {
  LetterBuffer buffer;
  ReadLetters(chars, length, settings, buffer);
  uint8_t* s = buffer.letters;
  size_t n = buffer.count;
  if (n == 0) return 0;
  if (n == 1) {
    out[0] = s[0];
    return 1;
  }
  // The first letters: KN, GN, PN, AE and WR lose the first; WH is W; X is S.
  auto drop_first = [&] {
    *s++ = 0;
    --n;
  };
  switch (s[0]) {
    case 'K':
    case 'G':
    case 'P':
      if (s[1] == 'N') drop_first();
      break;
    case 'A':
      if (s[1] == 'E') drop_first();
      break;
    case 'W':
      if (s[1] == 'R') {
        drop_first();
      } else if (s[1] == 'H') {
        drop_first();
        s[0] = 'W';
      }
      break;
    case 'X': s[0] = 'S'; break;
    default: break;
  }

  uint8_t code[MetaphoneLength + 1];  // X gives two characters
  size_t k = 0;
  auto put = [&](uint8_t ch) { code[k++] = ch; };
  for (size_t i = 0; k < MetaphoneLength && i < n; ++i) {
    const uint8_t c = s[i], prev = s[ptrdiff_t(i) - 1], next = s[i + 1];
    const bool last = i + 1 == n;
    if (c != 'C' && prev == c) continue;  // a letter twice is coded once, but C
    switch (c) {
      case 'A':
      case 'E':
      case 'I':
      case 'O':
      case 'U':
        if (i == 0) put(c);  // only a first vowel
        break;
      case 'B':
        if (!(prev == 'M' && last)) put('B');  // MB at the end
        break;
      case 'C':
        if (prev == 'S' && IsFrontVowel(next)) break;  // SCE, SCI, SCY
        if (At(s, i, "CIA")) put('X');
        else if (IsFrontVowel(next)) put('S');
        else if (prev == 'S' && next == 'H') put('K');  // SCH
        else if (next == 'H') put(i == 0 && n >= 3 && IsVowel(s[2]) ? 'K' : 'X');
        else put('K');
        break;
      case 'D':
        if (next == 'G' && i + 2 != n && IsFrontVowel(s[i + 2])) {  // DGE, DGI, DGY
          put('J');
          i += 2;
        } else {
          put('T');
        }
        break;
      case 'G':
        if (next == 'H' && (i + 2 == n || !IsVowel(s[i + 2])))
          break;                          // GH at the end or
                                          // before a consonant
        if (i > 0 && next == 'N') break;  // GN, GNED
        put(!last && IsFrontVowel(next) ? 'J' : 'K');
        break;
      case 'H':
        if (last || (i > 0 && SilencesH(prev))) break;
        if (IsVowel(next)) put('H');
        break;
      case 'F':
      case 'J':
      case 'L':
      case 'M':
      case 'N':
      case 'R': put(c); break;
      case 'K':
        if (prev != 'C') put('K');  // CK
        break;
      case 'P': put(next == 'H' ? 'F' : 'P'); break;
      case 'Q': put('K'); break;
      case 'S': put(At(s, i, "SH") || At(s, i, "SIO") || At(s, i, "SIA") ? 'X' : 'S'); break;
      case 'T':
        if (At(s, i, "TIA") || At(s, i, "TIO")) put('X');
        else if (At(s, i, "TCH")) break;
        else put(next == 'H' ? '0' : 'T');
        break;
      case 'V': put('F'); break;
      case 'W':
      case 'Y':
        if (IsVowel(next)) put(c);  // silent but before a vowel
        break;
      case 'X':
        put('K');
        put('S');
        break;
      case 'Z': put('S'); break;
      default: break;
    }
  }
  k = std::min(k, MetaphoneLength);
  std::memcpy(out, code, k);
  return k;
}

}  // namespace quilmark::soundex
