#pragma once
// The letters of a name as the Daitch-Mokotoff and Cologne coders read it: upper-cased
// (through the settings' alphabet table when they name one), accented letters folded to their base
// letters as the Soundex coder folds them, a few letters more that each coder's rules
// name, and everything that is then not a letter left out, so that a name of several
// parts is read as one word.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "soundex/soundex.h"
#include "text/alphabet.h"
#include "text/byte_order.h"

namespace quilmark::soundex {

// A letter (A-Z, or one of the Daitch-Mokotoff chart's own beyond Z) by the byte it
// comes from; 0 for a byte that is left out.
struct LetterMap {
  std::array<uint8_t, 256> typed;        // by the byte as typed: plain upper-casing included
  std::array<uint8_t, 256> upper_cased;  // by the byte that the alphabet table gave
};

// The letters each coder reads beyond those folding gives, whatever folding says.
enum class NameReading : uint8_t {
  // The sharp s as S and Æ as E, as the chart's users transliterate them, and the bytes
  // that stand for the chart's own letters (ChartLetterBytes), as typed.
  DaitchMokotoff,
  Cologne,  // the German umlauts and the sharp s as A, O, U and S, as its rules want
  Plain,    // folding's letters only, as Soundex reads them: the English codes
};

// FOLD: accented letters become their base letters.
const LetterMap& LetterMapFor(bool fold, NameReading reading);

// Reads the letters of a name one after another, with up to eight of them in view.
struct LetterReader {
  const LetterMap* map;
  const uint8_t* next;  // the first byte not yet read
  const uint8_t* end;
  const text::AlphabetTable* table;  // upper-casing above "z" through it; null: none
  // The next eight letters, the nearest in the low byte; 0 bytes past the end.
  uint64_t window;
};

// The next letter from the bytes, or 0 at their end.
inline uint8_t ReadLetter(LetterReader& reader) {
  while (reader.next != reader.end) {
    const uint8_t ch = *reader.next++;
    const uint8_t letter = reader.table != nullptr && ch > 'z'
                               ? reader.map->upper_cased[text::UpperCaseChar(ch, *reader.table)]
                               : reader.map->typed[ch];
    if (letter != 0) return letter;
  }
  return 0;
}

// The table SETTINGS upper-case through, or null when they name none that is loaded.
inline const text::AlphabetTable* TableOf(const CoderSettings& settings) {
  return settings.alphabet != nullptr && settings.alphabet->AlphabetLoaded ? settings.alphabet
                                                                           : nullptr;
}

// Starts reading CHARS with the map for SETTINGS.
LetterReader StartLetters(const uint8_t* chars, size_t length, const CoderSettings& settings,
                          NameReading reading);

// Moves on by COUNT letters (1 to 7).
inline void SkipLetters(LetterReader& reader, unsigned count) {
  reader.window >>= 8 * count;
  for (unsigned k = 8 - count; k < 8; ++k) reader.window |= uint64_t(ReadLetter(reader)) << (8 * k);
}

inline uint8_t CurrentLetter(const LetterReader& reader) { return uint8_t(reader.window); }

// Most names are short: their letters are picked out in one pass into a buffer, and read
// from there eight at a time. Longer names go through a LetterReader.
constexpr size_t ShortName = 64;

struct ShortNameLetters {
  uint8_t letters[ShortName + 8];  // 0 after the last letter, as far as a window reaches
  const uint8_t* at;
};

// For LENGTH up to ShortName.
inline void ReadShortName(const uint8_t* chars, size_t length, const CoderSettings& settings,
                          NameReading reading, ShortNameLetters& out) {
  const LetterMap& map = LetterMapFor(settings.fold_accents, reading);
  const text::AlphabetTable* table = TableOf(settings);
  size_t count = 0;
  if (table == nullptr) {
    for (size_t i = 0; i < length; ++i) {
      out.letters[count] = map.typed[chars[i]];
      count += out.letters[count] != 0;
    }
  } else {
    for (size_t i = 0; i < length; ++i) {
      const uint8_t ch = chars[i];
      out.letters[count] =
          ch > 'z' ? map.upper_cased[text::UpperCaseChar(ch, *table)] : map.typed[ch];
      count += out.letters[count] != 0;
    }
  }
  std::memset(out.letters + count, 0, 8);
  out.at = out.letters;
}

// The letters of LENGTH bytes into OUT, which has room for LENGTH; returns how many. For
// the coders that take a name in pieces.
inline size_t ReadLetters(const uint8_t* chars, size_t length, const CoderSettings& settings,
                          NameReading reading, uint8_t* out) {
  LetterReader reader{&LetterMapFor(settings.fold_accents, reading), chars, chars + length,
                      TableOf(settings), 0};
  size_t count = 0;
  for (uint8_t letter; (letter = ReadLetter(reader)) != 0;) out[count++] = letter;
  return count;
}

// The two ways of reading letters, for coders written once for both.
struct ShortNameSource {
  ShortNameLetters& name;
  uint64_t Window() const { return text::LoadLittle64(name.at); }  // the nearest letter low
  uint8_t Current() const { return *name.at; }
  void Skip(unsigned count) { name.at += count; }
};

struct ReaderSource {
  LetterReader& reader;
  uint64_t Window() const { return reader.window; }
  uint8_t Current() const { return CurrentLetter(reader); }
  void Skip(unsigned count) { SkipLetters(reader, count); }
};

// Calls CODE with the source of the name's letters.
template <typename Code>
auto WithLetters(const uint8_t* chars, size_t length, const CoderSettings& settings,
                 NameReading reading, Code code) {
  if (length <= ShortName) {
    ShortNameLetters letters;
    ReadShortName(chars, length, settings, reading, letters);
    return code(ShortNameSource{letters});
  }
  LetterReader reader = StartLetters(chars, length, settings, reading);
  return code(ReaderSource{reader});
}

}  // namespace quilmark::soundex
