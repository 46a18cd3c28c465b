#pragma once
// A fast path for the UTF-8 to code page 437 conversion of names, as the soundex tool and
// the library meet them: ASCII and two-byte characters (the accented Latin letters)
// through a table made once from the conversion itself, platform::Utf8ToCp437Typed, so
// that it gives what that gives whatever rules it comes to have.
//
// The table holds what each two-byte character converts to on its own: one byte or none.
// That is also its share of a longer name only when nothing joins it to its neighbours,
// so the fast path leaves a name to the full conversion when it holds anything else:
// - a character of three or four bytes, invalid UTF-8, or an ASCII control character;
// - a two-byte character that converts to more than one byte, a C1 control character, or
//   one that canonical composition may join to the character before it (a combining mark:
//   a non-zero combining class, or the second of a composition pair). ASCII is never
//   such a second, so a character is never joined to one that the fast path takes.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quilmark::utf8_names {

// What each two-byte character converts to; made on first use.
struct Table;
const Table& TheTable();

// Converts NAME into OUT, which has room for NAME's length; false when the name is not
// one for the fast path (OUT then holds nothing of use).
bool ToCp437Fast(const Table& table, std::string_view name, uint8_t* out, size_t& length);
// The same for a NAME that may be read 8 bytes past its end, into an OUT that may be
// written as far: runs of ASCII go a word at a time.
bool ToCp437FastPadded(const Table& table, std::string_view name, uint8_t* out, size_t& length);

}  // namespace quilmark::utf8_names
