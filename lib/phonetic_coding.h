#pragma once
// The C interface's way of coding a name by a row of the table: UTF-8 and settings in,
// the row's coder of code page 437 text called, the result copied out as snprintf would.
#include <cstddef>

#include "lib/code_rows.h"
#include "quilmark/soundex.h"

namespace quilmark::phonetic_coding {

// The code of the LENGTH bytes of UTF-8 at UTF8 by ROW's coder, as quilmark_coder writes
// it. OUT may be the name's buffer: the name is converted into memory of its own first.
size_t CodeUtf8(const code_rows::Row& row, const quilmark_alphabet* alphabet, const char* utf8,
                size_t length, unsigned options, char* out, size_t capacity);

}  // namespace quilmark::phonetic_coding
