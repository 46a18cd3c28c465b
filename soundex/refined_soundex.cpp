// One pass over the name: a table look-up a character, and each digit stored and kept by
// moving on past it only when it differs from the one before (vowels, H, W and Y
// included: their 0 parts equal digits, and is written as any other). Without branches
// on the letters, which are too varied for a predictor.
#include "soundex/refined_soundex.h"

#include <array>

#include "soundex/accent_folding.h"
#include "soundex/name_letters.h"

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

}  // namespace

size_t RefinedSoundexCode(const uint8_t* chars, size_t length, const CoderSettings& settings,
                          uint8_t* out, size_t capacity) {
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

}  // namespace quilmark::soundex
