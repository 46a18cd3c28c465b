// The letter maps are built at compile time, one for each pair of settings; only an
// alphabet table costs a look-up per character above "z".
#include "soundex/name_letters.h"

#include <span>

#include "soundex/accent_folding.h"
#include "soundex/chart_letters.h"
#include "soundex/soundex.h"

namespace quilmark::soundex {
namespace {

struct ByteLetter {
  uint8_t code, letter;
};

// Code page 437: ä Ä ö Ö ü Ü and the sharp s, which shares its code with beta.
constexpr ByteLetter GermanLetters[] = {{132, 'A'}, {142, 'A'}, {148, 'O'}, {153, 'O'},
                                        {129, 'U'}, {154, 'U'}, {225, 'S'}};
// The sharp s, æ and Æ.
constexpr ByteLetter TransliteratedLetters[] = {{225, 'S'}, {145, 'E'}, {146, 'E'}};

constexpr LetterMap MakeLetterMap(bool fold, NameReading reading) {
  LetterMap map{};
  for (size_t ch = 0; ch < 256; ++ch) {
    uint8_t c = uint8_t(ch);
    if (c > 127 && fold) c = FoldTable[c];
    map.upper_cased[ch] = c >= 'A' && c <= 'Z' ? c : 0;
  }
  const bool german = reading == NameReading::Cologne;
  if (reading != NameReading::Plain)
    for (const ByteLetter& b : german ? std::span<const ByteLetter>(GermanLetters)
                                      : std::span<const ByteLetter>(TransliteratedLetters))
      map.upper_cased[b.code] = b.letter;
  map.typed = map.upper_cased;
  for (uint8_t ch = 'a'; ch <= 'z'; ++ch) map.typed[ch] = uint8_t(ch - 'a' + 'A');
  // Only as typed: what an alphabet table gives is a character of code page 437.
  if (reading == NameReading::DaitchMokotoff)
    for (const ChartLetterByte& b : ChartLetterBytes) map.typed[b.byte] = uint8_t(b.letter);
  return map;
}

// By folding, then by the reading.
constexpr LetterMap Maps[2][3] = {
    {MakeLetterMap(false, NameReading::DaitchMokotoff), MakeLetterMap(false, NameReading::Cologne),
     MakeLetterMap(false, NameReading::Plain)},
    {MakeLetterMap(true, NameReading::DaitchMokotoff), MakeLetterMap(true, NameReading::Cologne),
     MakeLetterMap(true, NameReading::Plain)},
};

}  // namespace

const LetterMap& LetterMapFor(bool fold, NameReading reading) {
  return Maps[fold][size_t(reading)];
}

LetterReader StartLetters(const uint8_t* chars, size_t length, const CoderSettings& settings,
                          NameReading reading) {
  LetterReader reader{&LetterMapFor(settings.fold_accents, reading), chars, chars + length,
                      TableOf(settings), 0};
  for (unsigned k = 0; k < 8; ++k) reader.window |= uint64_t(ReadLetter(reader)) << (8 * k);
  return reader;
}

}  // namespace quilmark::soundex
