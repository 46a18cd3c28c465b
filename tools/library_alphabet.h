#pragma once
// What a quilmark::Alphabet holds, for the library and the tool built with it.
#include "quilmark/soundex.h"
#include "text/alphabet.h"

struct quilmark::Alphabet::Table {
  text::AlphabetTable table;
};
