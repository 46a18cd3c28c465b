#pragma once
// The C interface's way of coding a name by a row of the table: UTF-8 and settings in,
// the row's coder of code page 437 text called, the result copied out as snprintf would.
// A template on the row's coder and conversion, so that each named call reaches its coder
// directly.
#include <algorithm>
#include <cstddef>

#include "lib/code_rows.h"
#include "lib/library_alphabet.h"
#include "quilmark/soundex.h"

namespace quilmark::phonetic_coding {

// Ends OUT after LENGTH bytes of the code, or after as many as CAPACITY leaves room for.
inline size_t Terminate(char* out, size_t capacity, size_t length) {
  if (capacity > 0) out[std::min(length, capacity - 1)] = '\0';
  return length;
}

// The LENGTH bytes of UTF-8 at UTF8 converted into NAME by CONVERSION: 0, or the answer for
// a name that cannot be coded (OUT then ended empty).
size_t Converted(const utf8_names::Conversion& conversion, const char* utf8, size_t length,
                 Cp437Name& name, char* out, size_t capacity);

// The code of the LENGTH bytes of UTF-8 at UTF8 by CODE, as quilmark_coder writes it, of
// the length MAX_LENGTH asks of a code with a length setting (0 its own). OUT may be the
// name's buffer: the name is converted into memory of its own first.
template <code_rows::Cp437Coder Code, const utf8_names::Conversion& (*Conversion)()>
size_t CodeUtf8(const quilmark_alphabet* alphabet, const char* utf8, size_t length,
                unsigned options, char* out, size_t capacity, unsigned max_length = 0) {
  Cp437Name name;
  if (const size_t refused = Converted(Conversion(), utf8, length, name, out, capacity))
    return refused;
  const size_t room = capacity > 0 ? capacity - 1 : 0;
  soundex::CoderSettings settings = SettingsOf(alphabet, options);
  settings.max_length = max_length;
  return Terminate(
      out, capacity,
      Code(name.Bytes(), name.text.size(), settings, reinterpret_cast<uint8_t*>(out), room));
}

}  // namespace quilmark::phonetic_coding
