#pragma once
// The optional character translation read from ALPHABET.DAT, applied when names are
// upper-cased.
#include <cstdint>

#include "text/bounded_string.h"

namespace quilmark::text {

using AlphabetText = BoundedString<30>;

struct AlphabetTable {
  AlphabetText AlphabetName{"None loaded"};
  AlphabetText AlphabetFrom;
  AlphabetText AlphabetTo;
  uint8_t AlphabetCount = 0;
  bool AlphabetLoaded = false;
};

// The program's table; the coder library passes tables of its own instead.
extern AlphabetTable Alphabet;
// The program's table back at its starting value: none loaded.
void ResetAlphabet();

// Start-up step: reads ALPHABET.DAT from the current directory, silently.
void LoadAlphabet();
// The same from another file (the command-line tool's --alphabet).
void LoadAlphabetFrom(std::string_view file_name);
// The table in FILE_NAME, or one with AlphabetLoaded false; no module variable changes.
AlphabetTable ReadAlphabetFrom(std::string_view file_name);
// The same from the three lines in TEXT, split as a file's lines are.
AlphabetTable AlphabetFromText(std::string_view text);

// Upper-cases through the table: characters above "z" go through the table when one is
// loaded, all others become upper case the ordinary way. Keeps the length.
Text UpperCaseName(const Text& source);
// The same for one character.
uint8_t UpperCaseChar(uint8_t ch);
// The same through TABLE instead of the program's.
uint8_t UpperCaseChar(uint8_t ch, const AlphabetTable& table);

}  // namespace quilmark::text
