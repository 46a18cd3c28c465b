#pragma once
// The Daitch-Mokotoff coding chart as data: each row holds letter groups that code alike
// and their codes when the group starts the name, when a vowel follows it, and anywhere
// else. "" codes nothing; "4|5" is a group that may sound two ways and gives the name a
// code for each, in that order. A vowel is a letter that the chart codes 0 or 1 at the
// start of a name (A E I O U, and Y); J is one where it is read as silent, its first way,
// and no vowel where it is read as 4. Read by the coder at compile time and by the
// step-by-step coder of the tests.
#include <cstdint>
#include <string_view>

#include "soundex/chart_letters.h"

namespace quilmark::soundex {

struct DaitchMokotoffRow {
  std::string_view groups;  // separated by blanks
  std::string_view at_start, before_vowel, other;
};

inline constexpr DaitchMokotoffRow DaitchMokotoffChart[] = {
    {"AI AJ AY", "0", "1", ""},
    {"AU", "0", "7", ""},
    {"[", "", "", "6|"},  // Ą, a nasal vowel: 6 or nothing where no vowel follows
    {"A", "0", "", ""},
    {"B", "7", "7", "7"},
    {"CHS", "5", "54", "54"},
    {"CH", "4|5", "4|5", "4|5"},
    {"CK", "5|45", "5|45", "5|45"},
    {"CZ CS CSZ CZS", "4", "4", "4"},
    {"C", "4|5", "4|5", "4|5"},
    {"DRZ DRS", "4", "4", "4"},
    {"DS DSH DSZ", "4", "4", "4"},
    {"DZ DZH DZS", "4", "4", "4"},
    {"D DT", "3", "3", "3"},
    {"EI EJ EY", "0", "1", ""},
    {"EU", "1", "1", ""},
    {"\\", "", "", "6|"},  // Ę
    {"E", "0", "", ""},
    {"F FB", "7", "7", "7"},
    {"G", "5", "5", "5"},
    {"H", "5", "5", ""},
    {"IA IE IO IU", "1", "", ""},
    {"I", "0", "", ""},
    {"J", "1|4", "|4", "|4"},
    {"KS", "5", "54", "54"},
    {"K KH", "5", "5", "5"},
    {"L", "8", "8", "8"},
    // The letters of MN and NM are two sounds, coded apart.
    {"MN NM", "66", "66", "66"},
    {"M N", "6", "6", "6"},
    {"OI OJ OY", "0", "1", ""},
    {"O", "0", "", ""},
    {"P PF PH", "7", "7", "7"},
    {"Q", "5", "5", "5"},
    {"RS RZ", "4|94", "4|94", "4|94"},
    {"R", "9", "9", "9"},
    {"SCHTSCH SCHTSH SCHTCH", "2", "4", "4"},
    {"SCH", "4", "4", "4"},
    {"SHTCH SHCH SHTSH", "2", "4", "4"},
    {"SHT SCHT SCHD", "2", "43", "43"},
    {"SH", "4", "4", "4"},
    {"STCH STSCH SC", "2", "4", "4"},
    {"STRZ STRS STSH", "2", "4", "4"},
    {"ST", "2", "43", "43"},
    {"SZCZ SZCS", "2", "4", "4"},
    {"SZT SHD SZD SD", "2", "43", "43"},
    {"SZ", "4", "4", "4"},
    {"S", "4", "4", "4"},
    {"TCH TTCH TTSCH", "4", "4", "4"},
    {"TH", "3", "3", "3"},
    {"TRZ TRS", "4", "4", "4"},
    {"TSCH TSH", "4", "4", "4"},
    {"TS TTS TTSZ TC", "4", "4", "4"},
    {"TZ TTZ TZS TSZ", "4", "4", "4"},
    {"]", "3|4", "3|4", "3|4"},  // Ţ, Ț: T or TS
    {"T", "3", "3", "3"},
    {"UI UJ UY UE", "0", "1", ""},
    {"U", "0", "", ""},
    {"V", "7", "7", "7"},
    {"W", "7", "7", "7"},
    {"X", "5", "54", "54"},
    {"Y", "1", "", ""},
    {"ZDZ ZDZH ZHDZH", "2", "4", "4"},
    {"ZD ZHD", "2", "43", "43"},
    {"ZH ZS ZSCH ZSH", "4", "4", "4"},
    {"Z", "4", "4", "4"},
};

// A group is matched longest first; a letter without a longer group matches alone.
constexpr size_t DaitchMokotoffLongestGroup = 7;

}  // namespace quilmark::soundex
