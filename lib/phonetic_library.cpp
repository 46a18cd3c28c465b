// The C interface of the phonetic coders beside Soundex: UTF-8 and settings in, the row's
// coder called, the result copied out as snprintf would; nothing kept between calls.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "lib/library_alphabet.h"
#include "lib/phonetic_coding.h"
#include "lib/utf8_names.h"

namespace quilmark::phonetic_coding {

namespace {

// Ends OUT after LENGTH bytes of the code, or after as many as CAPACITY leaves room for.
size_t Terminate(char* out, size_t capacity, size_t length) {
  if (capacity > 0) out[std::min(length, capacity - 1)] = '\0';
  return length;
}

// The code of NAME by ROW into OUT, which has room for Room(row, its length) bytes.
size_t CodeInto(const code_rows::Row& row, const Cp437Name& name,
                const soundex::CoderSettings& settings, uint8_t* out) {
  return row.cp437(name.Bytes(), name.text.size(), settings, out);
}

}  // namespace

size_t CodeUtf8(const code_rows::Row& row, const quilmark_alphabet* alphabet, const char* utf8,
                size_t length, unsigned options, char* out, size_t capacity) {
  Cp437Name name;
  size_t answer = RefusedName(utf8, length);
  if (answer == 0) {
    answer = ConvertedOrError([&] {
      return name.From({utf8 != nullptr ? utf8 : "", length}, row.conversion())
                 ? size_t(0)
                 : QUILMARK_INVALID_UTF8;
    });
  }
  if (answer != 0) {
    Terminate(out, capacity, 0);
    return answer;
  }
  const soundex::CoderSettings settings = SettingsOf(alphabet, options);
  const size_t room = code_rows::Room(row, name.text.size());
  // Straight into OUT where the code has room there, else through a buffer of its own.
  if (capacity > room)
    return Terminate(out, capacity, CodeInto(row, name, settings, reinterpret_cast<uint8_t*>(out)));
  uint8_t small[256];
  std::unique_ptr<uint8_t[]> large;
  uint8_t* code = small;
  if (room > sizeof small) {
    const size_t failed = ConvertedOrError([&] {
      large.reset(new uint8_t[room]);
      return size_t(0);
    });
    if (failed != 0) return Terminate(out, capacity, 0), failed;
    code = large.get();
  }
  const size_t n = CodeInto(row, name, settings, code);
  if (capacity > 0) std::memcpy(out, code, std::min(n, capacity - 1));
  return Terminate(out, capacity, n);
}

}  // namespace quilmark::phonetic_coding
