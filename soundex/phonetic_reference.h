#pragma once
// The Daitch-Mokotoff and Cologne codes worked out step by step, the slow way the rules
// read, on strings: what the tests and fuzz targets hold the fast coders to.
#include <string>
#include <string_view>

namespace quilmark::soundex::reference {

// The codes joined by "|", at most DaitchMokotoffMaxCodes of them; empty for no letter.
std::string DaitchMokotoffCodes(std::string_view name);
// The digits; empty for no letter.
std::string CologneCode(std::string_view name);

}  // namespace quilmark::soundex::reference
