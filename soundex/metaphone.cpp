// The rules of a letter read at most the letter before it and the two after it, and
// whether it is the first (which has no letter before it). Each letter is coded by a
// table compiled from them, indexed by the letter and by what the rules can tell of its
// neighbours, so that a letter costs look-ups rather than branches, which the
// letters of names are too varied to predict. Most names are ASCII letters, which are
// coded from two words in registers, every place a look-up, no branch taken but where
// a name leaves that path; the rest from their own buffer, with no letter (0) on either
// side, where a first letter that is silent is made the no-letter before the rest.
#include "soundex/metaphone.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "soundex/letter_buffer.h"
#include "text/byte_order.h"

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
  bool further = false;  // silent instead where the name ends in GNED
};

constexpr Sound Of(uint8_t a, uint8_t b = 0) { return {uint8_t(b != 0 ? 2 : 1), {a, b}, 0}; }
constexpr Sound Further(Sound sound) {
  sound.further = true;
  return sound;
}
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
      if (next == 'I' && next2 == 'A') return Of('X');       // CIA, SCIA too
      if (prev == 'S' && IsFrontVowel(next)) return Silent;  // SCE, SCI, SCY
      if (IsFrontVowel(next)) return Of('S');
      if (prev == 'S' && next == 'H') return Of('K');                 // SCH
      if (next == 'H') return Of(first && next2 == 'R' ? 'K' : 'X');  // CHR at the start
      return Of('K');
    case 'D':
      if (next == 'G' && IsFrontVowel(next2)) return {1, {'J', 0}, 2};  // DGE, DGI, DGY
      return Of('T');
    case 'G':
      if (next == 'H') return Silent;                // GH, wherever it stands
      if (next == 'N' && next2 == 0) return Silent;  // GN at the end
      // GNED at the end is silent too: the letters past NEXT2 tell.
      if (next == 'N' && next2 == 'E') return Further(Of('K'));
      return Of(IsFrontVowel(next) ? 'J' : 'K');
    case 'H': return (first || IsVowel(next)) && !SilencesH(prev) ? Of('H') : Silent;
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
    case 'X': return first ? Of('S') : Of('K', 'S');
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
constexpr Classes AfterNext = MakeClasses({"A", "O", "E", "IY", "H", "R"});

constexpr size_t TableSize = 26 * 6 * 10 * 8;
static_assert(Before.count == 6 && After.count == 10 && AfterNext.count == 8);
constexpr size_t Key(uint8_t prev, uint8_t c, uint8_t next, uint8_t next2) {
  return ((size_t(c - 'A') * Before.count + Before.of[prev]) * After.count + After.of[next]) *
             AfterNext.count +
         AfterNext.of[next2];
}

// A Sound as it is stored: its two characters as they go into the code, in the low bytes,
// then whether the rule took two more letters and whether it asks further, then its
// length in the top byte.
constexpr uint32_t SkipBit = 1u << 16;
constexpr uint32_t FurtherBit = 1u << 17;
constexpr uint32_t Pack(const Sound& sound) {
  return uint32_t(sound.chars[0]) | uint32_t(sound.chars[1]) << 8 |
         (sound.skip != 0 ? SkipBit : 0) | (sound.further ? FurtherBit : 0) |
         uint32_t(sound.length) << 24;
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

// The letters are coded as their place in the alphabet, A 1 to Z 26 (the low five bits
// of either case), 0 for no letter, so that two of them side by side, the first in the
// low byte as a 16-bit load reads them, index a table of their own.
constexpr uint8_t Ascii(uint8_t letter) { return letter == 0 ? 0 : uint8_t(letter | 0x40); }
constexpr size_t Pairs = 27 * 256;
constexpr size_t Pair(uint8_t first, uint8_t second) { return first | size_t(second) << 8; }

// The key is the part of a letter and the one before it plus the part of the two after
// it. A letter twice, but C, is coded once: as no letter, the silent block after the
// letters'.
constexpr std::array<uint16_t, Pairs> LetterParts = [] {
  std::array<uint16_t, Pairs> parts{};
  for (uint8_t prev = 0; prev <= 26; ++prev)
    for (uint8_t c = 0; c <= 26; ++c)
      parts[Pair(prev, c)] = c == 0 || (prev == c && Ascii(c) != 'C')
                                 ? uint16_t(TableSize)
                                 : uint16_t(Key(Ascii(prev), Ascii(c), 0, 0));
  return parts;
}();

constexpr std::array<uint16_t, Pairs> NextParts = [] {
  std::array<uint16_t, Pairs> parts{};
  for (uint8_t next = 0; next <= 26; ++next)
    for (uint8_t next2 = 0; next2 <= 26; ++next2)
      parts[Pair(next, next2)] =
          uint16_t(Key(0, 'A', Ascii(next), Ascii(next2)) - Key(0, 'A', 0, 0));
  return parts;
}();

// The first two letters for which the first letters' own rules apply (KN, GN, PN, AE
// and WR lose the first; WH is W), and a name of fewer than two letters.
constexpr std::array<bool, Pairs> OwnStart = [] {
  std::array<bool, Pairs> own{};
  for (uint8_t a = 0; a <= 26; ++a)
    for (uint8_t b = 0; b <= 26; ++b) {
      const uint8_t x = Ascii(a), y = Ascii(b);
      own[Pair(a, b)] = a == 0 || b == 0 || ((x == 'K' || x == 'G' || x == 'P') && y == 'N') ||
                        (x == 'A' && y == 'E') || (x == 'W' && (y == 'R' || y == 'H'));
    }
  return own;
}();

// Whether the name's first letter is silent before its second (KN, GN, PN, AE, WR, and WH,
// where the H becomes the W that is coded): the whole name and the name in pieces drop it
// alike.
bool SilentFirstLetter(uint8_t* s) {
  switch (s[0]) {
    case 'K':
    case 'G':
    case 'P': return s[1] == 'N';
    case 'A': return s[1] == 'E';
    case 'W':
      if (s[1] == 'R') return true;
      if (s[1] != 'H') return false;
      s[1] = 'W';
      return true;
    default: return false;
  }
}

inline uint16_t PairAt(const uint8_t* s) { return text::LoadLittle16(s); }

// The letters of a name for the rules: in BUFFER, the first letters' own rules applied,
// each letter its place in the alphabet (A 1 to Z 26); returns where they begin, and their
// number in N.
uint8_t* RuleLetters(const uint8_t* chars, size_t length, const CoderSettings& settings,
                     LetterBuffer& buffer, size_t& n) {
  ReadLetters(chars, length, settings, buffer);
  uint8_t* s = buffer.letters;
  n = buffer.count;
  if (n == 0) return s;
  auto drop_first = [&] {
    *s++ = 0;
    --n;
  };
  if (SilentFirstLetter(s)) drop_first();
  for (size_t i = 0; i < n; ++i) s[i] &= 31;
  return s;
}

// The sound of the letter at S[I], or no sound at all (length 0) where the rule asks
// further and the name ends in GNED.
inline uint32_t SoundAt(const uint8_t* s, size_t i) {
  const uint32_t sound =
      Table[size_t(LetterParts[PairAt(s + i - 1)]) + NextParts[PairAt(s + i + 1)]];
  if ((sound & FurtherBit) && s[i + 3] == ('D' & 31) && s[i + 4] == 0) return 0;  // GNED
  return sound;
}

// Codes the place I of S (letters & 31, with S[I - 1] to S[I + 4] readable) into CODE,
// K characters so far; I passes over the letters its rule takes along.
inline void CodePlaceAt(const uint8_t* s, size_t& i, uint8_t* code, size_t& k) {
  const uint32_t sound = SoundAt(s, i);
  text::StoreLittle16(code + k, uint16_t(sound));
  k += sound >> 24;
  if (sound & SkipBit) i += 2;
}

// Any name: its letters in a buffer, the first letters' own rules, and the letters in
// turn until the code is full. Out of line, as few names come here.
[[gnu::noinline]] size_t CodeAnyName(const uint8_t* chars, size_t length,
                                     const CoderSettings& settings, uint8_t* out) {
  LetterBuffer buffer;
  size_t n;
  const uint8_t* s = RuleLetters(chars, length, settings, buffer, n);
  if (n == 0) return 0;
  uint8_t code[MetaphoneLength + 2];  // room for two characters past the last
  size_t k = 0;
  for (size_t i = 0; k < MetaphoneLength && i < n; ++i) CodePlaceAt(s, i, code, k);
  k = std::min(k, MetaphoneLength);
  std::memcpy(out, code, MetaphoneLength);
  return k;
}

// The first letters' own rules, for a stream that holds two letters or more.
void StartStream(MetaphoneStream& stream) {
  uint8_t* s = stream.letters + 1;
  auto drop_first = [&] {
    *s++ = 0;
    ++stream.next;
  };
  if (SilentFirstLetter(s)) drop_first();
  for (size_t i = 1; i < stream.held; ++i) stream.letters[i] &= 31;
  stream.started = true;
}

// Places FixedLetters of a name of ASCII letters, whose letters are coded in LO and HI,
// are coded one by one, with those past the last letter (0, silent) too, so that where
// the name ends costs no branch; so that a letter need not wait for the one before, a
// place whose rule takes two more letters, or asks about letters further on, sends the name
// to CodeAnyName.
constexpr size_t FixedLetters = 8;

// The two letters from place J on (J from -1, the no-letter before the first).
template <int J>
inline uint32_t PairIn(uint64_t lo, uint64_t hi) {
  if constexpr (J < 0) {
    return uint32_t(lo << 8) & 0xFFFF;
  } else if constexpr (J < 7) {
    return uint32_t(lo >> (8 * J)) & 0xFFFF;
  } else if constexpr (J == 7) {
    return uint32_t(lo >> 56) | (uint32_t(hi << 8) & 0xFFFF);
  } else {
    return uint32_t(hi >> (8 * (J - 8))) & 0xFFFF;
  }
}

// Each place stores both its characters at K, one store, and moves K on by its length;
// SOUNDS gathers every sound, for whether any took two more letters or asks further. K and SOUNDS
// are the caller's, so that they stay in registers.
template <int I>
inline void CodePlace(uint64_t lo, uint64_t hi, uint8_t* code, size_t& k, uint32_t& sounds) {
  const uint32_t sound =
      Table[size_t(LetterParts[PairIn<I - 1>(lo, hi)]) + NextParts[PairIn<I + 1>(lo, hi)]];
  text::StoreLittle16(code + k, uint16_t(sound));
  k += sound >> 24;
  sounds |= sound;
}

template <size_t... I>
inline void CodePlaces(uint64_t lo, uint64_t hi, uint8_t* code, size_t& k, uint32_t& sounds,
                       std::index_sequence<I...>) {
  (CodePlace<int(I)>(lo, hi, code, k, sounds), ...);
}

}  // namespace

size_t MetaphoneCode(const uint8_t* chars, size_t length, const CoderSettings& settings,
                     uint8_t* out) {
  uint64_t words[2];
  // Most names: all ASCII letters, their first letters no rule of their own, and their
  // code settled by the first FixedLetters places, with no letter taken along.
  if (length - 1 < AsciiWordsLength && AsciiLetterWords(chars, length, words)) [[likely]] {
    const uint64_t lo = words[0] & 0x1F1F1F1F1F1F1F1F, hi = words[1] & 0x1F1F1F1F1F1F1F1F;
    if (!OwnStart[PairIn<0>(lo, hi)]) [[likely]] {
      uint8_t code[2 * FixedLetters];  // room for two characters from each place
      size_t k = 0;
      uint32_t sounds = 0;
      CodePlaces(lo, hi, code, k, sounds, std::make_index_sequence<FixedLetters>());
      // Or-ed, not a branch each: where the name ends is unpredictable.
      if (((sounds & (SkipBit | FurtherBit)) == 0) &
          ((length <= FixedLetters) | (k >= MetaphoneLength))) [[likely]] {
        std::memcpy(out, code, MetaphoneLength);  // all of OUT: one store, not a call
        return std::min(k, MetaphoneLength);
      }
    }
  }
  return CodeAnyName(chars, length, settings, out);
}

void MetaphoneAdd(MetaphoneStream& stream, const uint8_t* letters, size_t count) {
  uint8_t* s = stream.letters;
  for (size_t c = 0; c < count && stream.count < MetaphoneLength; ++c) {
    if (stream.held == 1 + MetaphoneStream::Capacity) {
      // Only the letter before the place to code, and those from it on, are read again.
      const size_t from = stream.next - 1;
      std::memmove(s, s + from, stream.held - from);
      stream.held -= from;
      stream.next = 1;
    }
    s[stream.held++] = stream.started ? letters[c] & 31 : letters[c];
    if (!stream.started) {
      if (stream.held < 3) continue;
      StartStream(stream);
    }
    // A place is coded once the four letters after it, all its rules read (GNED at the
    // end the furthest), are known.
    while (stream.next + 4 < stream.held && stream.count < MetaphoneLength) {
      size_t i = stream.next;
      CodePlaceAt(s, i, stream.code, stream.count);
      stream.next = i + 1;
    }
  }
}

size_t MetaphoneFinish(MetaphoneStream& stream, uint8_t* out) {
  uint8_t* s = stream.letters;
  if (stream.held == 1) return 0;
  std::memset(s + stream.held, 0, MetaphoneStream::Margin);
  if (!stream.started) StartStream(stream);  // a name of one letter
  while (stream.next < stream.held && stream.count < MetaphoneLength) {
    size_t i = stream.next;
    CodePlaceAt(s, i, stream.code, stream.count);
    stream.next = i + 1;
  }
  std::memcpy(out, stream.code, MetaphoneLength);
  return std::min(stream.count, MetaphoneLength);
}

size_t MetaphoneCodeUpTo(const uint8_t* chars, size_t length, const CoderSettings& settings,
                         uint8_t* out, size_t capacity) {
  const size_t max_length = settings.max_length != 0 ? settings.max_length : MetaphoneLength;
  if (max_length == MetaphoneLength && capacity >= MetaphoneLength)
    return MetaphoneCode(chars, length, settings, out);
  LetterBuffer buffer;
  size_t n;
  const uint8_t* s = RuleLetters(chars, length, settings, buffer, n);
  size_t k = 0;
  for (size_t i = 0; k < max_length && i < n; ++i) {
    const uint32_t sound = SoundAt(s, i);
    // A sound of two characters is cut after the first where it would pass the limit.
    for (size_t c = 0; c < (sound >> 24) && k < max_length; ++c, ++k)
      if (k < capacity) out[k] = uint8_t(sound >> (8 * c));
    if (sound & SkipBit) i += 2;
  }
  return k;
}

}  // namespace quilmark::soundex
