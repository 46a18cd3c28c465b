#pragma once
// Latin letters that code page 437 lacks and that neither decompose nor fall to the base
// letters in codepage.cpp, with the ASCII letters a Latin-to-ASCII transliteration gives
// them: Þ is TH, Ŋ is N, Œ is OE, ẞ is SS. Sorted by code point; one or two letters each.
// ŉ has a compatibility decomposition, but to an apostrophe letter that no rule takes.
#include <cstddef>
#include <string_view>

namespace quilmark::text {

struct LatinLetter {
  char32_t cp;
  std::string_view letters;
};

inline constexpr LatinLetter LatinLetters[] = {
    {0x00DE, "TH"}, {0x00FE, "th"}, {0x0138, "q"},  {0x0149, "n"},  {0x014A, "N"},  {0x014B, "n"},
    {0x0152, "OE"}, {0x0153, "oe"}, {0x0181, "B"},  {0x0182, "B"},  {0x0183, "b"},  {0x0187, "C"},
    {0x0188, "c"},  {0x0189, "D"},  {0x018A, "D"},  {0x018B, "D"},  {0x018C, "d"},  {0x0190, "E"},
    {0x0191, "F"},  {0x0193, "G"},  {0x0195, "hv"}, {0x0196, "I"},  {0x0198, "K"},  {0x0199, "k"},
    {0x019A, "l"},  {0x019D, "N"},  {0x019E, "n"},  {0x01A2, "OI"}, {0x01A3, "oi"}, {0x01A4, "P"},
    {0x01A5, "p"},  {0x01AB, "t"},  {0x01AC, "T"},  {0x01AD, "t"},  {0x01AE, "T"},  {0x01B2, "V"},
    {0x01B3, "Y"},  {0x01B4, "y"},  {0x01E4, "G"},  {0x01E5, "g"},  {0x0221, "d"},  {0x0224, "Z"},
    {0x0225, "z"},  {0x0234, "l"},  {0x0235, "n"},  {0x0236, "t"},  {0x0238, "db"}, {0x0239, "qp"},
    {0x023A, "A"},  {0x023B, "C"},  {0x023C, "c"},  {0x023D, "L"},  {0x023E, "T"},  {0x023F, "s"},
    {0x0240, "z"},  {0x0243, "B"},  {0x0244, "U"},  {0x0246, "E"},  {0x0247, "e"},  {0x0248, "J"},
    {0x0249, "j"},  {0x024C, "R"},  {0x024D, "r"},  {0x024E, "Y"},  {0x024F, "y"},  {0x1E9C, "s"},
    {0x1E9D, "s"},  {0x1E9E, "SS"}, {0x1EFA, "LL"}, {0x1EFB, "ll"}, {0x1EFC, "V"},  {0x1EFD, "v"},
    {0x1EFE, "Y"},  {0x1EFF, "y"},  {0x2C60, "L"},  {0x2C61, "l"},  {0x2C62, "L"},  {0x2C63, "P"},
    {0x2C64, "R"},  {0x2C65, "a"},  {0x2C66, "t"},  {0x2C67, "H"},  {0x2C68, "h"},  {0x2C69, "K"},
    {0x2C6A, "k"},  {0x2C6B, "Z"},  {0x2C6C, "z"},  {0x2C6E, "M"},  {0x2C71, "v"},  {0x2C72, "W"},
    {0x2C73, "w"},  {0x2C74, "v"},  {0x2C78, "e"},  {0x2C7A, "o"},  {0x2C7E, "S"},  {0x2C7F, "Z"},
    {0xA732, "AA"}, {0xA733, "aa"}, {0xA734, "AO"}, {0xA735, "ao"}, {0xA736, "AU"}, {0xA737, "au"},
    {0xA738, "AV"}, {0xA739, "av"}, {0xA73A, "AV"}, {0xA73B, "av"}, {0xA73C, "AY"}, {0xA73D, "ay"},
    {0xA740, "K"},  {0xA741, "k"},  {0xA742, "K"},  {0xA743, "k"},  {0xA744, "K"},  {0xA745, "k"},
    {0xA746, "L"},  {0xA747, "l"},  {0xA748, "L"},  {0xA749, "l"},  {0xA74A, "O"},  {0xA74B, "o"},
    {0xA74C, "O"},  {0xA74D, "o"},  {0xA74E, "OO"}, {0xA74F, "oo"}, {0xA750, "P"},  {0xA751, "p"},
    {0xA752, "P"},  {0xA753, "p"},  {0xA754, "P"},  {0xA755, "p"},  {0xA756, "Q"},  {0xA757, "q"},
    {0xA758, "Q"},  {0xA759, "q"},  {0xA75E, "V"},  {0xA75F, "v"},  {0xA760, "VY"}, {0xA761, "vy"},
    {0xA764, "TH"}, {0xA765, "th"}, {0xA766, "TH"}, {0xA767, "th"}, {0xA771, "d"},  {0xA772, "l"},
    {0xA773, "m"},  {0xA774, "n"},  {0xA775, "r"},  {0xA776, "R"},  {0xA777, "t"},  {0xA779, "D"},
    {0xA77A, "d"},  {0xA77B, "F"},  {0xA77C, "f"},  {0xA786, "T"},  {0xA787, "t"},  {0xA790, "N"},
    {0xA791, "n"},  {0xA792, "C"},  {0xA793, "c"},  {0xA7A0, "G"},  {0xA7A1, "g"},  {0xA7A2, "K"},
    {0xA7A3, "k"},  {0xA7A4, "N"},  {0xA7A5, "n"},  {0xA7A6, "R"},  {0xA7A7, "r"},  {0xA7A8, "S"},
    {0xA7A9, "s"},  {0xA7AA, "H"},
};

}  // namespace quilmark::text
