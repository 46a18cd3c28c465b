#pragma once
// The letters of the Daitch-Mokotoff chart beyond A-Z, and the code page 437 bytes that
// stand for them: what the chart's rows, the coders' reading of names and the UTF-8
// conversion that keeps them (utf8_names::ChartLettersConversion) agree on.
#include <cstddef>
#include <cstdint>

namespace quilmark::soundex {

// The chart's letters beyond A-Z, as its rows write them: the characters after Z, so
// that the chart's alphabet runs from 'A' to ']'.
constexpr char ChartOgonekA = '[';   // Ą
constexpr char ChartOgonekE = '\\';  // Ę
constexpr char ChartCedillaT = ']';  // Ţ and Ț
constexpr uint8_t ChartFirstLetter = 'A', ChartLastLetter = ']';
constexpr size_t ChartLetterCount = ChartLastLetter - ChartFirstLetter + 1;

// The code page 437 bytes that stand for those letters, which code page 437 lacks: the
// UTF-8 conversion for this coder gives them. Below 32, they are bytes that no name
// converted from UTF-8 holds otherwise, and that the soundex tool takes as control
// characters in code page 437 input.
struct ChartLetterByte {
  uint8_t byte;
  char letter;
};
inline constexpr ChartLetterByte ChartLetterBytes[] = {
    {0x01, ChartOgonekA}, {0x02, ChartOgonekE}, {0x03, ChartCedillaT}};

}  // namespace quilmark::soundex
