// The rules of a letter read at most the letter before it and the two after it, and
// whether it is the first (which has no letter before it). Each letter is coded by a
// table compiled from them, indexed by the letter and by what the rules can tell of its
// neighbours, so that a letter costs look-ups rather than branches, which the
// letters of names are too varied to predict. The letters are in their own buffer, with
// no letter (0) on either side; a first letter that is silent is made the no-letter
// before the rest.
#include "soundex/metaphone.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <string_view>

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

// What a letter codes as: up to two characters, and how many letters after it the rule
// took along.
struct Sound {
  uint8_t length = 0;
  uint8_t chars[2] = {};
  uint8_t skip = 0;
};

constexpr Sound Of(uint8_t a, uint8_t b = 0) { return {uint8_t(b != 0 ? 2 : 1), {a, b}, 0}; }
constexpr Sound Silent{};

// The rules for letter C between PREV and NEXT, NEXT2 (0: no letter there). A letter the
// same as the one before is passed over before these are asked, but C.
constexpr Sound SoundOf(uint8_t prev, uint8_t c, uint8_t next, uint8_t next2, bool first) {
  switch (c) {
    case 'A':
    case 'E':
    case 'I':
    case 'O':
    case 'U': return first ? Of(c) : Silent;                       // only a first vowel
    case 'B': return prev == 'M' && next == 0 ? Silent : Of('B');  // MB at the end
    case 'C':
      if (prev == 'S' && IsFrontVowel(next)) return Silent;  // SCE, SCI, SCY
      if (next == 'I' && next2 == 'A') return Of('X');
      if (IsFrontVowel(next)) return Of('S');
      if (prev == 'S' && next == 'H') return Of('K');  // SCH
      if (next == 'H') return Of(first && IsVowel(next2) ? 'K' : 'X');
      return Of('K');
    case 'D':
      if (next == 'G' && IsFrontVowel(next2)) return {1, {'J', 0}, 2};  // DGE, DGI, DGY
      return Of('T');
    case 'G':
      if (next == 'H' && !IsVowel(next2)) return Silent;  // GH at the end or before a consonant
      if (!first && next == 'N') return Silent;           // GN, GNED
      return Of(IsFrontVowel(next) ? 'J' : 'K');
    case 'H':
      if (next == 0 || SilencesH(prev) || !IsVowel(next)) return Silent;
      return Of('H');
    case 'F':
    case 'J':
    case 'L':
    case 'M':
    case 'N':
    case 'R': return Of(c);
    case 'K': return prev == 'C' ? Silent : Of('K');  // CK
    case 'P': return Of(next == 'H' ? 'F' : 'P');
    case 'Q': return Of('K');
    case 'S': return Of(next == 'H' || (next == 'I' && (next2 == 'O' || next2 == 'A')) ? 'X' : 'S');
    case 'T':
      if (next == 'I' && (next2 == 'A' || next2 == 'O')) return Of('X');
      if (next == 'C' && next2 == 'H') return Silent;  // TCH
      return Of(next == 'H' ? '0' : 'T');
    case 'V': return Of('F');
    case 'W':
    case 'Y': return IsVowel(next) ? Of(c) : Silent;  // silent but before a vowel
    case 'X': return Of('K', 'S');
    case 'Z': return Of('S');
    default: return Silent;
  }
}

// The neighbours as classes of letters the rules cannot tell apart there: 0 is always no
// letter. Each with a letter of each class to ask the rules with.
struct Classes {
  std::array<uint8_t, 256> of{};
  uint8_t example[12] = {};
  size_t count = 0;
};

constexpr Classes MakeClasses(std::initializer_list<std::string_view> groups) {
  Classes classes;
  classes.count = 1;  // class 0: no letter
  for (std::string_view group : groups) {
    for (char c : group) classes.of[uint8_t(c)] = uint8_t(classes.count);
    classes.example[classes.count++] = uint8_t(group[0]);
  }
  // The letters no rule names there: one class of their own, after the others.
  const uint8_t other = uint8_t(classes.count++);
  for (uint8_t c = 'A'; c <= 'Z'; ++c)
    if (classes.of[c] == 0) {
      classes.of[c] = other;
      if (classes.example[other] == 0) classes.example[other] = c;
    }
  return classes;
}

constexpr Classes Before = MakeClasses({"S", "M", "C", "PTG"});
constexpr Classes After = MakeClasses({"H", "N", "G", "C", "I", "E", "Y", "AOU"});
constexpr Classes AfterNext = MakeClasses({"A", "O", "EI", "U", "Y", "H"});

// A Sound packed in 16 bits: two 5-bit characters (by their place in Characters, 0 for
// none), their count, and whether the rule took two more letters.
constexpr std::string_view Characters("\0BFHJKLMNPRSTWXY0AEIOU", 23);
constexpr std::array<uint8_t, 256> IndexOf = [] {
  std::array<uint8_t, 256> index{};
  for (size_t k = 0; k < Characters.size(); ++k) index[uint8_t(Characters[k])] = uint8_t(k);
  return index;
}();
constexpr uint16_t Index(uint8_t ch) { return IndexOf[ch]; }

constexpr uint16_t Pack(const Sound& sound) {
  return uint16_t(Index(sound.chars[0]) | Index(sound.chars[1]) << 5 | sound.length << 10 |
                  (sound.skip != 0) << 12);
}

constexpr size_t TableSize = 26 * 6 * 10 * 8;
static_assert(Before.count == 6 && After.count == 10 && AfterNext.count == 8);
constexpr size_t Key(uint8_t prev, uint8_t c, uint8_t next, uint8_t next2) {
  return ((size_t(c - 'A') * Before.count + Before.of[prev]) * After.count + After.of[next]) *
             AfterNext.count +
         AfterNext.of[next2];
}

constexpr std::array<uint16_t, TableSize> Compile() {
  std::array<uint16_t, TableSize> table{};
  for (uint8_t c = 'A'; c <= 'Z'; ++c)
    for (size_t p = 0; p < Before.count; ++p)  // no letter before: the first
      for (size_t a = 0; a < After.count; ++a)
        for (size_t b = 0; b < AfterNext.count; ++b) {
          const uint8_t prev = Before.example[p], next = After.example[a],
                        next2 = a == 0 ? 0 : AfterNext.example[b];
          table[Key(prev, c, next, next2)] = Pack(SoundOf(prev, c, next, next2, p == 0));
        }
  return table;
}

constexpr std::array<uint16_t, TableSize> Table = Compile();

constexpr std::array<uint8_t, 32> Unpacked = [] {
  std::array<uint8_t, 32> chars{};
  for (size_t k = 0; k < Characters.size(); ++k) chars[k] = uint8_t(Characters[k]);
  return chars;
}();

// Out of line, so that it stays a branch: as a conditional move, every letter would wait
// for the look-up of the one before.
[[gnu::noinline]] size_t PastTwoMore(size_t i) { return i + 2; }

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

  uint8_t code[MetaphoneLength + 2];  // room for two characters past the last
  size_t k = 0;
  for (size_t i = 0; k < MetaphoneLength && i < n; ++i) {
    const uint8_t c = s[i], prev = s[ptrdiff_t(i) - 1];
    if (c != 'C' && prev == c) continue;  // a letter twice is coded once, but C
    const uint16_t sound = Table[Key(prev, c, s[i + 1], s[i + 2])];
    code[k] = Unpacked[sound & 31];
    code[k + 1] = Unpacked[(sound >> 5) & 31];
    k += (sound >> 10) & 3;
    // Seldom: a branch, so that the next letter need not wait for this one's look-up.
    if (sound & (1 << 12)) [[unlikely]]
      i = PastTwoMore(i);
  }
  k = std::min(k, MetaphoneLength);
  std::memcpy(out, code, MetaphoneLength);  // all of OUT: one store, not a call
  return k;
}

}  // namespace quilmark::soundex
