// The C interface of the Daitch-Mokotoff and Cologne coders: settings in, the coder
// called, the result copied out as snprintf would.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "quilmark/phonetic.h"
#include "soundex/cologne.h"
#include "soundex/daitch_mokotoff.h"
#include "soundex/soundex.h"

static_assert(QUILMARK_DAITCH_MOKOTOFF_MAX == soundex::DaitchMokotoffJoinedMax);

namespace {

const uint8_t* Bytes(const char* name) { return reinterpret_cast<const uint8_t*>(name); }

// Ends OUT after LENGTH bytes of the code, or after as many as CAPACITY leaves room for.
size_t Terminate(char* out, size_t capacity, size_t length) {
  if (capacity > 0) out[std::min(length, capacity - 1)] = '\0';
  return length;
}

}  // namespace

extern "C" size_t quilmark_daitch_mokotoff(const char* name, size_t length, int fold_accents,
                                           char* out, size_t capacity) {
  soundex::FoldAccents = fold_accents != 0;
  soundex::DaitchMokotoffCodes codes;
  soundex::DaitchMokotoffCode(Bytes(name), name != nullptr ? length : 0, codes);
  uint8_t joined[soundex::DaitchMokotoffJoinedMax];
  const size_t joined_length = soundex::JoinCodes(codes, joined);
  if (capacity > 0) std::memcpy(out, joined, std::min(joined_length, capacity - 1));
  return Terminate(out, capacity, joined_length);
}

extern "C" size_t quilmark_cologne(const char* name, size_t length, int fold_accents, char* out,
                                   size_t capacity) {
  soundex::FoldAccents = fold_accents != 0;
  const size_t room = capacity > 0 ? capacity - 1 : 0;
  const size_t code_length =
      soundex::CologneCode(Bytes(name), name != nullptr ? length : 0, reinterpret_cast<uint8_t*>(out), room);
  return Terminate(out, capacity, code_length);
}
