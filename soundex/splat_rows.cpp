// The rows of repeated bytes that the short-name coder reads its constants from; alone in
// this file so that the code using them cannot see their values (soundex/short_names.h).
#include <array>
#include <cstdint>

#include "soundex/short_names.h"

#if defined(QUILMARK_SHORT_NAMES)
namespace quilmark::soundex {

alignas(32) constinit const std::array<std::array<uint8_t, 32>, 256> SplatRows = [] {
  std::array<std::array<uint8_t, 32>, 256> rows{};
  for (size_t byte = 0; byte < rows.size(); ++byte) rows[byte].fill(uint8_t(byte));
  return rows;
}();

}  // namespace quilmark::soundex
#endif
