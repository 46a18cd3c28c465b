// The C interface of the phonetic coders beside Soundex: the conversion of a name that
// every row's coder shares (lib/phonetic_coding.h); nothing kept between calls.
#include "lib/phonetic_coding.h"

namespace quilmark::phonetic_coding {

size_t Converted(const utf8_names::Conversion& conversion, const char* utf8, size_t length,
                 Cp437Name& name, char* out, size_t capacity) {
  size_t answer = RefusedName(utf8, length);
  if (answer == 0) {
    answer = ConvertedOrError([&] {
      return name.From({utf8 != nullptr ? utf8 : "", length}, conversion) ? size_t(0)
                                                                          : QUILMARK_INVALID_UTF8;
    });
  }
  if (answer != 0) Terminate(out, capacity, 0);
  return answer;
}

}  // namespace quilmark::phonetic_coding
