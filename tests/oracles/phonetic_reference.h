#pragma once
// The Daitch-Mokotoff and Cologne codes, and the codes of english_codes_reference.cpp,
// worked out step by step, the slow way the rules read, on strings: what the tests and
// fuzz targets hold the fast coders to.
#include <string>
#include <string_view>

namespace quilmark::soundex::reference {

// The codes joined by "|", at most DaitchMokotoffMaxCodes of them; empty for no letter.
std::string DaitchMokotoffCodes(std::string_view name);
// The digits; empty for no letter.
std::string CologneCode(std::string_view name);

// Each of these reads the letters as the Daitch-Mokotoff coder does; empty for no letter.
std::string RefinedSoundexCode(std::string_view name);
std::string NysiisCode(std::string_view name);
std::string CaverphoneCode(std::string_view name);
std::string MatchRatingCodex(std::string_view name);
std::string MetaphoneCode(std::string_view name);
// "primary|alternate"; empty for no letter.
std::string DoubleMetaphoneCodes(std::string_view name);
// NYSIIS, Metaphone and Double Metaphone (each of its codes) cut at MAX_LENGTH rather than
// their own lengths.
std::string NysiisCodeUpTo(std::string_view name, size_t max_length);
std::string MetaphoneCodeUpTo(std::string_view name, size_t max_length);
std::string DoubleMetaphoneCodesUpTo(std::string_view name, size_t max_length);
// Whether two codexes are alike by the Match Rating Approach's own rule.
bool MatchRatingSimilar(std::string_view a, std::string_view b);

}  // namespace quilmark::soundex::reference
