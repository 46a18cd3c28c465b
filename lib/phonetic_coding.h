#pragma once
// The C interface's way of coding a name by a row of the table: UTF-8 and settings in,
// the row's coder of code page 437 text called, the result copied out as snprintf would.
// A template on the row's coder and conversion, so that each named call reaches its coder
// directly.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "lib/code_rows.h"
#include "lib/library_alphabet.h"
#include "lib/library_codes.h"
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

// Whether the LENGTH bytes at NAME are all printable ASCII: a word at a time, the last
// word, or a shorter name's bytes, read overlapping, so that no loop runs a byte at a time
// (a branch on each name's length would be mispredicted, names vary so).
inline bool Printable(const uint8_t* name, size_t length) {
  constexpr uint64_t Every = 0x0101010101010101ull;
  // Loaded as values of their own width, so that every byte of the word is one of the
  // name's on a machine of either byte order.
  auto load32 = [name](size_t at) {
    uint32_t v;
    __builtin_memcpy(&v, name + at, sizeof v);
    return uint64_t(v);
  };
  auto load16 = [name](size_t at) {
    uint16_t v;
    __builtin_memcpy(&v, name + at, sizeof v);
    return uint64_t(v);
  };
  uint64_t w;
  if (length >= 8) {
    uint64_t outside = 0;
    for (size_t i = 0; i + 8 < length; i += 8) outside |= library_codes::OutsidePrintable(name + i);
    return (outside | library_codes::OutsidePrintable(name + length - 8)) == 0;
  }
  if (length >= 4) w = load32(0) | load32(length - 4) << 32;
  else if (length >= 2) w = (load16(0) | load16(length - 2) << 16) * (1 + (uint64_t(1) << 32));
  else if (length == 1) w = name[0] * Every;
  else return true;
  uint8_t word[8];
  __builtin_memcpy(word, &w, sizeof word);
  return library_codes::OutsidePrintable(word) == 0;
}

// Whether a name of LENGTH bytes at UTF8 is its own code page 437 text and may go to the
// coder as it is: printable ASCII, which the conversion copies unchanged, of no more
// bytes than the conversion's fast way takes, and apart from OUT, which the coder may
// write before it has read the whole name.
inline bool OwnCp437(const char* utf8, size_t length, const char* out, size_t capacity) {
  if (utf8 == nullptr || length > sizeof(Cp437Name::fast)) return false;
  const auto name = reinterpret_cast<uintptr_t>(utf8), to = reinterpret_cast<uintptr_t>(out);
  if (capacity > 0 && to < name + length && name < to + capacity) return false;
  return Printable(reinterpret_cast<const uint8_t*>(utf8), length);
}

// The code of the LENGTH bytes of UTF-8 at UTF8 by CODE, as quilmark_coder writes it, of
// the length MAX_LENGTH asks of a code with a length setting (0 its own). OUT may be the
// name's buffer: such a name is converted into memory of its own first.
template <code_rows::Cp437Coder Code, const utf8_names::Conversion& (*Conversion)()>
size_t CodeUtf8(const quilmark_alphabet* alphabet, const char* utf8, size_t length,
                unsigned options, char* out, size_t capacity, unsigned max_length = 0) {
  const size_t room = capacity > 0 ? capacity - 1 : 0;
  soundex::CoderSettings settings = SettingsOf(alphabet, options);
  settings.max_length = max_length;
  // A plain name, most of any list, skips the copy the conversion would make of it.
  if (OwnCp437(utf8, length, out, capacity)) [[likely]]
    return Terminate(out, capacity,
                     Code(reinterpret_cast<const uint8_t*>(utf8), length, settings,
                          reinterpret_cast<uint8_t*>(out), room));
  Cp437Name name;
  if (const size_t refused = Converted(Conversion(), utf8, length, name, out, capacity))
    return refused;
  return Terminate(
      out, capacity,
      Code(name.Bytes(), name.text.size(), settings, reinterpret_cast<uint8_t*>(out), room));
}

}  // namespace quilmark::phonetic_coding
