#pragma once
// The base letters of code page 437's accented letters, as data the coder also builds
// its tables from. Internal to the coder.
#include <array>
#include <cstdint>

namespace quilmark::soundex {

constexpr uint8_t NoBaseLetter = '*';

// Base letter, upper case, of every code page 437 character; "*" for a character
// without one, which the coder skips.
inline constexpr std::array<uint8_t, 256> FoldTable = [] {
  struct Row {
    uint8_t letter;
    uint8_t codes[8];  // ended by 0
  };
  constexpr Row rows[] = {
      {'A', {131, 132, 133, 134, 142, 143, 160}},  // â ä à å Ä Å á
      {'C', {128, 135}},                           // Ç ç
      {'E', {130, 136, 137, 138, 144}},            // é ê ë è É
      {'I', {139, 140, 141, 161}},                 // ï î ì í
      {'N', {164, 165}},                           // ñ Ñ
      {'O', {147, 148, 149, 153, 162}},            // ô ö ò Ö ó
      {'U', {129, 150, 151, 154, 163}},            // ü û ù Ü ú
      {'Y', {152}},                                // ÿ
  };
  std::array<uint8_t, 256> table{};
  table.fill(NoBaseLetter);
  for (const Row& row : rows)
    for (uint8_t code : row.codes)
      if (code != 0) table[code] = row.letter;
  return table;
}();

}  // namespace quilmark::soundex
