// One pass over the name: a table look-up a character, and each digit stored and kept by
// moving on past it only when it differs from the one before (vowels, H, W and Y
// included: their 0 parts equal digits, and is written as any other). Without branches
// on the letters, which are too varied for a predictor. The AVX2 kernel codes a name of
// plain letters, nearly every name, all at once, with no loop at all; other names take
// the pass.
#include "soundex/refined_soundex.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "soundex/accent_folding.h"
#include "soundex/kernels.h"
#include "soundex/name_letters.h"
#include "soundex/page_reads.h"
#include "soundex/short_names.h"

namespace quilmark::soundex {
namespace {

constexpr char ByLetter[] = "01360240043788015936020505";  // A to Z

// Each byte as typed: its letter, as the letter maps read it (upper-cased, and folded as
// Soundex folds accented letters), and that letter's digit; 0 for a byte that is no
// letter. Built at compile time, so that a call pays no look-up of the maps.
struct Typed {
  std::array<uint8_t, 256> letter{}, digit{};
};

constexpr Typed MakeTyped(bool fold) {
  Typed typed;
  for (size_t ch = 0; ch < 256; ++ch) {
    uint8_t c = uint8_t(ch);
    if (c >= 'a' && c <= 'z') c = uint8_t(c - 'a' + 'A');
    if (c > 127) c = fold ? FoldTable[c] : 0;
    if (c < 'A' || c > 'Z') continue;
    typed.letter[ch] = c;
    typed.digit[ch] = uint8_t(ByLetter[c - 'A']);
  }
  return typed;
}

constexpr Typed TypedBy[2] = {MakeTyped(false), MakeTyped(true)};

struct Output {
  uint8_t* out;
  size_t capacity;
  size_t written = 0;
  uint8_t last = 0;   // the digit before
  uint8_t spill = 0;  // where characters past the capacity go

  uint8_t* Slot() { return written < capacity ? out + written : &spill; }
  void PutLetter(uint8_t letter) {
    *Slot() = letter;
    ++written;
  }
  void PutDigit(uint8_t digit) {
    *Slot() = digit;
    written += digit != last;
    last = digit;
  }
};

// Upper-casing through an alphabet table: the letters as the other coders read them.
template <typename Letters>
size_t CodeLetters(Letters letters, Output output) {
  uint8_t letter = letters.Current();
  if (letter == 0) return 0;
  output.PutLetter(letter);
  for (; letter != 0; letters.Skip(1), letter = letters.Current())
    output.PutDigit(uint8_t(ByLetter[letter - 'A']));
  return output.written;
}

// Any name, by the tables of its settings.
[[gnu::noinline]] size_t AnyNameCode(const uint8_t* chars, size_t length,
                                     const CoderSettings& settings, uint8_t* out, size_t capacity) {
  Output output{out, capacity};
  if (TableOf(settings) != nullptr)
    return WithLetters(chars, length, settings, NameReading::Plain,
                       [&](auto letters) { return CodeLetters(letters, output); });
  const std::array<uint8_t, 256>& typed = TypedBy[settings.fold_accents].letter;
  size_t i = 0;
  while (i < length && typed[chars[i]] == 0) ++i;
  if (i == length) return 0;
  if (capacity < RefinedSoundexMaxLength(length)) {  // seldom: a short buffer
    output.PutLetter(typed[chars[i]]);
    for (; i < length; ++i)
      if (const uint8_t letter = typed[chars[i]]; letter != 0)
        output.PutDigit(uint8_t(ByLetter[letter - 'A']));
    return output.written;
  }
  // Room for every digit: plain locals, which stay in registers.
  out[0] = typed[chars[i]];
  size_t written = 1;
  uint8_t last = 0;
  const std::array<uint8_t, 256>& digits = TypedBy[settings.fold_accents].digit;
  for (; i < length; ++i) {
    const uint8_t digit = digits[chars[i]];
    if (digit == 0) continue;  // no letter: seldom
    out[written] = digit;
    written += digit != last;
    last = digit;
  }
  return written;
}

#if defined(QUILMARK_SHORT_NAMES)
// Names of up to fifteen plain letters (A-Z, a-z), all letters at once: every setting
// reads such a name the same way (folding changes only the characters from 80h, an
// alphabet table only those above "z"), so the code is its first letter upper-cased and
// the digits of its letters with each run written once. Sixteen places hold the code
// before the repeats are dropped: the letter, then a digit a letter.
constexpr size_t PlainNameLength = 15;

// The digit of each letter by its low five bits (A is 1), from two tables of sixteen.
struct DigitTables {
  alignas(16) uint8_t low[16] = {}, high[16] = {};
};
constexpr DigitTables MakeDigitTables() {
  DigitTables t;
  for (size_t k = 1; k <= 26; ++k) (k < 16 ? t.low[k] : t.high[k - 16]) = uint8_t(ByLetter[k - 1]);
  return t;
}
constexpr DigitTables Digits = MakeDigitTables();

// Dropping the places not kept, a half of eight at a time: for each mask of the places kept
// in a half, the indices of those places, the low half's in the first eight bytes and the
// high half's (eight on) in the last eight; the rest 80h, which makes 0. Then the high
// half's kept places are joined to the low half's: by how many of those there are, the
// index each place of the code takes from.
struct DropTables {
  alignas(16) uint8_t kept[256][16] = {};
  alignas(16) uint8_t join[9][16] = {};
};
constexpr DropTables MakeDropTables() {
  DropTables t;
  for (unsigned mask = 0; mask < 256; ++mask) {
    unsigned count = 0;
    for (unsigned place = 0; place < 8; ++place)
      if (mask >> place & 1) {
        t.kept[mask][count] = uint8_t(place);
        t.kept[mask][8 + count] = uint8_t(8 + place);
        ++count;
      }
    for (; count < 8; ++count) t.kept[mask][count] = t.kept[mask][8 + count] = 0x80;
  }
  for (unsigned low = 0; low <= 8; ++low)
    for (unsigned place = 0; place < 16; ++place)
      t.join[low][place] = uint8_t(place < low            ? place
                                   : place - low + 8 < 16 ? place - low + 8
                                                          : 0x80);
  return t;
}
constexpr DropTables Drop = MakeDropTables();

// The first place alone: where the letter goes into the code.
alignas(16) constexpr uint8_t FirstPlace[16] = {0xFF};

using L = Lanes16;
using V = L::V;

// Out of line, as the copied name below, so that the common path keeps no frame: a code
// for a buffer too short for a whole register.
[[QUILMARK_SHORT_NAMES_TARGET, gnu::noinline]] size_t CopyCode(V code, size_t length, uint8_t* out,
                                                               size_t capacity) {
  alignas(16) uint8_t whole[16];
  _mm_store_si128(reinterpret_cast<V*>(whole), code);
  if (const size_t n = std::min(length, capacity); n > 0) std::memcpy(out, whole, n);
  return length;
}

// The code of the name of LENGTH (1 to PlainNameLength) characters at CHARS, which NAME
// holds in its first places: by the vector code when they are plain letters, which then
// writes nothing to OUT past the code, else by AnyNameCode.
[[QUILMARK_SHORT_NAMES_TARGET, gnu::always_inline]] inline size_t ShortNameCodeOf(
    V name, const uint8_t* chars, size_t length, const CoderSettings& settings, uint8_t* out,
    size_t capacity) {
  const V upper = L::And(name, L::Splat<0xDF>());
  const V letters = L::And(L::Greater(upper, L::Splat<'A' - 1>()),  // signed: none from 80h
                           L::Greater(L::Splat<'Z' + 1>(), upper));
  if ((~L::Mask(letters) & ((uint32_t(1) << length) - 1)) != 0) [[unlikely]]
    return AnyNameCode(chars, length, settings, out, capacity);

  const V number = L::And(name, L::Splat<0x1F>());  // A is 1
  const V digits =
      L::Pick(L::Lookup(L::Table(Digits.low), number), L::Lookup(L::Table(Digits.high), number),
              L::ShiftBits<3>(number));  // bit 4 to the top
  const V code = L::Or(L::ShiftUp<1>(digits), L::And(upper, L::Table(FirstPlace)));
  // Kept: the letter (no 0 before it) and each digit that differs from the one before,
  // the first from the letter.
  const uint32_t kept =
      ~L::Mask(L::Equal(code, L::ShiftUp<1>(code))) & ((uint32_t(2) << length) - 1);
  const unsigned low = kept & 0xFF, high = kept >> 8;
  const V halves = _mm_blend_epi32(L::Table(Drop.kept[low]), L::Table(Drop.kept[high]), 0b1100);
  const V places = L::Lookup(halves, L::Table(Drop.join[__builtin_popcount(low)]));
  const V dropped = L::Lookup(code, places);
  const size_t code_length = size_t(__builtin_popcount(kept));
  if (capacity < 16) [[unlikely]]
    return CopyCode(dropped, code_length, out, capacity);
  // What lay past the code is written back as it was.
  const V in_code = L::Greater(L::Broadcast(uint8_t(code_length)), L::Numbers());
  auto* to = reinterpret_cast<V*>(out);
  _mm_storeu_si128(to, L::Pick(_mm_loadu_si128(to), dropped, in_code));
  return code_length;
}

// A name too near the end of its page to be read past.
[[QUILMARK_SHORT_NAMES_TARGET, gnu::noinline]] size_t CopiedShortNameCode(
    const uint8_t* chars, size_t length, const CoderSettings& settings, uint8_t* out,
    size_t capacity) {
  alignas(16) uint8_t copy[16] = {};
  std::memcpy(copy, chars, length);
  return ShortNameCodeOf(L::Table(copy), chars, length, settings, out, capacity);
}

// The code of a name of 1 to PlainNameLength characters.
[[QUILMARK_SHORT_NAMES_TARGET]] size_t ShortNameCode(const uint8_t* chars, size_t length,
                                                     const CoderSettings& settings, uint8_t* out,
                                                     size_t capacity) {
  if (!MayReadFrom(chars, 16)) [[unlikely]]
    return CopiedShortNameCode(chars, length, settings, out, capacity);
  return ShortNameCodeOf(L::Load(chars), chars, length, settings, out, capacity);
}
#endif

}  // namespace

size_t RefinedSoundexCode(const uint8_t* chars, size_t length, const CoderSettings& settings,
                          uint8_t* out, size_t capacity) {
#if defined(QUILMARK_SHORT_NAMES)
  if (length - 1 < PlainNameLength && ActiveKernel() == Kernel::Avx2) [[likely]]
    return ShortNameCode(chars, length, settings, out, capacity);
#endif
  return AnyNameCode(chars, length, settings, out, capacity);
}

}  // namespace quilmark::soundex
