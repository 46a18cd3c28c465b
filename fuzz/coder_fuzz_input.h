#pragma once
// The input of the Daitch-Mokotoff and Cologne fuzz targets. The first byte: bit 0
// folding, bit 1 an alphabet table, whose length and pairs come next. The rest is the name.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "soundex/soundex.h"
#include "text/alphabet.h"

namespace fuzz {

// Sets the coder settings from DATA and returns the name; false for empty input.
inline bool TakeSettingsAndName(const uint8_t* data, size_t size, std::string_view& name) {
  if (size == 0) return false;
  const uint8_t flags = data[0];
  size_t at = 1;
  soundex::FoldAccents = flags & 1;
  text::Alphabet = {};
  if ((flags & 2) && at < size) {
    const size_t wanted = data[at++] % 31;
    const size_t pairs = std::min(wanted, (size - at) / 2);
    const std::string_view bytes(reinterpret_cast<const char*>(data + at), 2 * pairs);
    at += 2 * pairs;
    if (pairs > 0) {
      text::Alphabet.AlphabetName = "fuzz";
      text::Alphabet.AlphabetFrom = bytes.substr(0, pairs);
      text::Alphabet.AlphabetTo = bytes.substr(pairs);
      text::Alphabet.AlphabetCount = uint8_t(pairs);
      text::Alphabet.AlphabetLoaded = true;
    }
  }
  name = std::string_view(reinterpret_cast<const char*>(data + at), size - at);
  return true;
}

}  // namespace fuzz
