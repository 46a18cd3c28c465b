#pragma once
// What a quilmark::Alphabet and a quilmark_alphabet hold, and the UTF-8 conversion every
// coder of the library shares, for the library and the tool built with it.
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "lib/interrupt.h"
#include "lib/utf8_names.h"
#include "quilmark/soundex.hpp"
#include "soundex/soundex.h"
#include "text/alphabet.h"
#include "text/codepage.h"

struct quilmark::Alphabet::Table {
  text::AlphabetTable table;
};

struct quilmark_alphabet {
  quilmark::text::AlphabetTable table;
};

// What a quilmark::Alphabet holds, for the library and the tool built with it.
struct quilmark::AlphabetAccess {
  static const quilmark::text::AlphabetTable& Of(const Alphabet& alphabet) {
    return alphabet.table_->table;
  }
};

namespace quilmark {

// Code page 437 text of a name given in UTF-8: names of up to a line's length go through
// the fast conversion into a buffer here; the rest, and what it leaves, the full way.
struct Cp437Name {
  uint8_t fast[256];
  std::string converted;
  std::string_view text;

  // False for invalid UTF-8.
  bool From(std::string_view utf8,
            const utf8_names::Conversion& conversion = utf8_names::PlainConversion()) {
    size_t length = 0;
    if (utf8.size() <= sizeof fast &&
        utf8_names::ToCp437Fast(*conversion.table, utf8, fast, length)) {
      text = {reinterpret_cast<const char*>(fast), length};
      return true;
    }
    if (interrupt::Set() && utf8.size() > interrupt::PieceBytes)
      return FromInPieces(utf8, conversion, interrupt::PieceBytes);
    if (!text::Utf8ToCp437Typed(utf8, converted, nullptr, conversion.kept)) return false;
    text = converted;
    return true;
  }

  // From, a long name converted PIECE bytes or so at a time with the interrupt check
  // asked before each. A piece ends before a character that is no combining mark, which
  // nothing before it joins, so the pieces convert to what the whole name does.
  bool FromInPieces(std::string_view utf8, const utf8_names::Conversion& conversion, size_t piece) {
    converted.clear();
    converted.reserve(utf8.size());
    std::string part;
    for (size_t at = 0; at < utf8.size();) {
      interrupt::Poll();
      const size_t end = PieceEnd(utf8, at, piece);
      if (!text::Utf8ToCp437Typed(utf8.substr(at, end - at), part, nullptr, conversion.kept))
        return false;
      converted += part;
      at = end;
    }
    text = converted;
    return true;
  }

  // Where the piece of UTF8 from AT ends: after the character, and its marks, that starts
  // at or after PIECE bytes; at the end for what is left, or for invalid UTF-8 there.
  static size_t PieceEnd(std::string_view utf8, size_t at, size_t piece) {
    if (utf8.size() - at <= piece) return utf8.size();
    size_t start = at + piece;
    while (start < utf8.size() && (static_cast<uint8_t>(utf8[start]) & 0xC0) == 0x80) ++start;
    if (start == utf8.size()) return start;
    const int length = text::Utf8CharacterLength(utf8.substr(start));
    return length > 0 ? start + size_t(length) : utf8.size();
  }
  const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(text.data()); }
};

// The C interface's answer for a name it does not read: a LENGTH no name can have, or
// bytes missing; 0 for a name to code.
inline size_t RefusedName(const char* utf8, size_t length) {
  if (length > QUILMARK_MAX_LENGTH) return QUILMARK_TOO_LONG;
  if (utf8 == nullptr && length != 0) return QUILMARK_INVALID_UTF8;
  return 0;
}

// What CONVERT returns, or QUILMARK_NO_MEMORY when it runs out: no exception may cross
// into C.
template <typename Convert>
size_t ConvertedOrError(Convert convert) {
  try {
    return convert();
  } catch (const std::bad_alloc&) {
    return QUILMARK_NO_MEMORY;
  } catch (const std::length_error&) {
    return QUILMARK_TOO_LONG;
  }
}

// The coder settings of the C interface's ALPHABET and OPTIONS.
inline soundex::CoderSettings SettingsOf(const quilmark_alphabet* alphabet, unsigned options) {
  return {(options & QUILMARK_RUSSELL) != 0, (options & QUILMARK_NO_FOLD) == 0,
          alphabet != nullptr ? &alphabet->table : nullptr};
}

}  // namespace quilmark
