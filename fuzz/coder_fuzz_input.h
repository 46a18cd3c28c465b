#pragma once
// How the coder fuzz targets read an alphabet table from their input: a length byte,
// then that many characters to replace and as many replacements (as far as the input
// goes). And the input of the Daitch-Mokotoff and Cologne targets: the first byte, bit 0
// folding and bit 1 a table; the rest is the name.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "soundex/soundex.h"
#include "text/alphabet.h"

namespace quilmark::fuzz {

// Sets the alphabet table from DATA at AT, which moves past it.
inline void TakeAlphabetTable(const uint8_t* data, size_t size, size_t& at) {
  if (at >= size) return;
  const size_t wanted = data[at++] % 31;
  const size_t pairs = std::min(wanted, (size - at) / 2);
  const std::string_view bytes(reinterpret_cast<const char*>(data + at), 2 * pairs);
  at += 2 * pairs;
  if (pairs == 0) return;
  text::Alphabet.AlphabetName = "fuzz";
  text::Alphabet.AlphabetFrom = bytes.substr(0, pairs);
  text::Alphabet.AlphabetTo = bytes.substr(pairs);
  text::Alphabet.AlphabetCount = uint8_t(pairs);
  text::Alphabet.AlphabetLoaded = true;
}

// Sets the coder settings from DATA and returns the name; false for empty input.
inline bool TakeSettingsAndName(const uint8_t* data, size_t size, std::string_view& name) {
  if (size == 0) return false;
  const uint8_t flags = data[0];
  size_t at = 1;
  soundex::FoldAccents = flags & 1;
  text::Alphabet = {};
  if (flags & 2) TakeAlphabetTable(data, size, at);
  name = std::string_view(reinterpret_cast<const char*>(data + at), size - at);
  return true;
}

}  // namespace quilmark::fuzz
