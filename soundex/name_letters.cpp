// The letter maps are built at compile time, one for each pair of settings; only an
// alphabet table costs a look-up per character above "z".
#include "soundex/name_letters.h"

#include "soundex/accent_folding.h"
#include "soundex/soundex.h"

namespace quilmark::soundex {
namespace {

// Code page 437: ä Ä ö Ö ü Ü and the sharp s, which shares its code with beta.
constexpr struct {
  uint8_t code, letter;
} GermanLetters[] = {{132, 'A'}, {142, 'A'}, {148, 'O'}, {153, 'O'},
                     {129, 'U'}, {154, 'U'}, {225, 'S'}};

constexpr LetterMap MakeLetterMap(bool fold, bool german) {
  LetterMap map{};
  for (size_t ch = 0; ch < 256; ++ch) {
    uint8_t c = uint8_t(ch);
    if (c > 127 && fold) c = FoldTable[c];
    map.upper_cased[ch] = c >= 'A' && c <= 'Z' ? c : 0;
  }
  if (german)
    for (const auto& g : GermanLetters) map.upper_cased[g.code] = g.letter;
  map.typed = map.upper_cased;
  for (uint8_t ch = 'a'; ch <= 'z'; ++ch) map.typed[ch] = uint8_t(ch - 'a' + 'A');
  return map;
}

// By folding, then by the German letters.
constexpr LetterMap Maps[2][2] = {
    {MakeLetterMap(false, false), MakeLetterMap(false, true)},
    {MakeLetterMap(true, false), MakeLetterMap(true, true)},
};

}  // namespace

const LetterMap& LetterMapFor(bool fold, bool german) { return Maps[fold][german]; }

LetterReader StartLetters(const uint8_t* chars, size_t length, const CoderSettings& settings,
                          bool german) {
  LetterReader reader{&LetterMapFor(settings.fold_accents, german), chars, chars + length,
                      TableOf(settings), 0};
  for (unsigned k = 0; k < 8; ++k) reader.window |= uint64_t(ReadLetter(reader)) << (8 * k);
  return reader;
}

}  // namespace quilmark::soundex
