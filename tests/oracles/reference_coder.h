#pragma once
// The coding rules worked step by step on a text, slowly and plainly, for the tests
// and the fuzz target to hold the one-pass coder against.
#include <string_view>

#include "soundex/soundex.h"
#include "text/bounded_string.h"

namespace quilmark::soundex::test {

// The code of TYPED under the current FoldAccents, UseRussellSoundex and alphabet table.
CodeText ReferenceCode(const text::Text& typed);

// Empty, or a letter A-Z and three digits 0-6 where a 0 is followed only by further 0s.
bool WellFormed(std::string_view code);

}  // namespace quilmark::soundex::test
