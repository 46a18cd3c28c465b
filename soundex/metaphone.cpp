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

constexpr size_t TableSize = 26 * 6 * 10 * 8;
static_assert(Before.count == 6 && After.count == 10 && AfterNext.count == 8);
constexpr size_t Key(uint8_t prev, uint8_t c, uint8_t next, uint8_t next2) {
  return ((size_t(c - 'A') * Before.count + Before.of[prev]) * After.count + After.of[next]) *
             AfterNext.count +
         AfterNext.of[next2];
}

// Each letter's part of the key by the letter, for each place it is looked at from: the
// key is their sum, four look-ups and no arithmetic on the classes.
struct KeyParts {
  std::array<uint16_t, 256> letter{}, prev{}, next{}, next2{};
};

constexpr KeyParts Parts = [] {
  KeyParts parts;
  for (size_t ch = 0; ch < 256; ++ch) {
    // No letter (past the last): the silent block after the letters'.
    parts.letter[ch] = ch >= 'A' && ch <= 'Z' ? uint16_t(Key(0, uint8_t(ch), 0, 0)) : TableSize;
    parts.prev[ch] = uint16_t(Key(uint8_t(ch), 'A', 0, 0) - Key(0, 'A', 0, 0));
    parts.next[ch] = uint16_t(Key(0, 'A', uint8_t(ch), 0) - Key(0, 'A', 0, 0));
    parts.next2[ch] = uint16_t(Key(0, 'A', 0, uint8_t(ch)) - Key(0, 'A', 0, 0));
  }
  return parts;
}();

// A Sound as it is stored: its two characters as they go into the code, in the low bytes,
// then its length, then whether the rule took two more letters.
constexpr uint32_t Pack(const Sound& sound) {
  return uint32_t(sound.chars[0]) | uint32_t(sound.chars[1]) << 8 | uint32_t(sound.length) << 16 |
         uint32_t(sound.skip != 0) << 24;
}

constexpr size_t LetterBlock = Before.count * After.count * AfterNext.count;

constexpr std::array<uint32_t, TableSize + LetterBlock> Compile() {
  std::array<uint32_t, TableSize + LetterBlock> table{};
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

constexpr std::array<uint32_t, TableSize + LetterBlock> Table = Compile();

// Out of line, so that it stays a branch: as a conditional move, every letter would wait
// for the look-up of the one before.
[[gnu::noinline]] size_t PastTwoMore(size_t i) { return i + 2; }

// Names of up to this many letters are coded place by place to the last of these; the
// buffer's zeros after the letters reach past it.
constexpr size_t FixedLetters = 8;
static_assert(FixedLetters + 2 < LetterBuffer::Margin);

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

  uint8_t code[2 * FixedLetters + 2];  // room for two characters from each place
  size_t k = 0;
  const auto code_letter = [&](size_t& i) {
    const uint8_t c = s[i], prev = s[ptrdiff_t(i) - 1];
    uint32_t sound =
        Table[Parts.letter[c] + Parts.prev[prev] + Parts.next[s[i + 1]] + Parts.next2[s[i + 2]]];
    sound &= 0u - uint32_t(c == 'C' || prev != c);  // a letter twice is coded once, but C
    std::memcpy(code + k, &sound, 2);               // both characters: one store
    k += (sound >> 16) & 0xFF;
    // Seldom: a branch, so that the next letter need not wait for this one's look-up.
    if (sound >> 24) [[unlikely]]
      i = PastTwoMore(i);
  };
  if (n <= FixedLetters) {
    // Most names: every place up to FixedLetters, those past the last letter (0, silent)
    // too, so that the loop's end is known and not mispredicted where the name ends.
    for (size_t i = 0; i < FixedLetters; ++i) code_letter(i);
  } else {
    for (size_t i = 0; k < MetaphoneLength && i < n; ++i) code_letter(i);
  }
  k = std::min(k, MetaphoneLength);
  std::memcpy(out, code, MetaphoneLength);  // all of OUT: one store, not a call
  return k;
}

}  // namespace quilmark::soundex
