// The C call of the Beider-Morse coder: the UTF-8 name itself to the coder, which reads
// the name's own letters rather than code page 437; its tokens copied out as snprintf
// would.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "lib/interrupt.h"
#include "lib/library_alphabet.h"
#include "quilmark/phonetic.h"
#include "soundex/beider_morse.h"

using namespace quilmark;

namespace {

// Ends OUT after LENGTH bytes, or after as many as CAPACITY leaves room for.
size_t Terminate(char* out, size_t capacity, size_t length) {
  if (capacity > 0) out[std::min(length, capacity - 1)] = '\0';
  return length;
}

size_t CopyOut(char* out, size_t capacity, const uint8_t* code, size_t length) {
  if (capacity > 0) std::memcpy(out, code, std::min(length, capacity - 1));
  return Terminate(out, capacity, length);
}

}  // namespace

extern "C" {

size_t quilmark_beider_morse(const char* utf8, size_t length, unsigned options,
                             const char* languages, char* out, size_t capacity) {
  size_t answer = quilmark::RefusedName(utf8, length);
  soundex::BeiderMorseSettings settings;
  settings.name_type = (options & QUILMARK_ASHKENAZI) != 0 ? soundex::BeiderMorseNameType::Ashkenazi
                       : (options & QUILMARK_SEPHARDIC) != 0
                           ? soundex::BeiderMorseNameType::Sephardic
                           : soundex::BeiderMorseNameType::Generic;
  settings.rule_type = (options & QUILMARK_EXACT) != 0 ? soundex::BeiderMorseRuleType::Exact
                                                       : soundex::BeiderMorseRuleType::Approx;
  settings.words_apart = (options & QUILMARK_WORDS_APART) != 0;
  if (answer == 0 && languages != nullptr &&
      !soundex::BeiderMorseLanguages(settings.name_type, languages, &settings.languages, nullptr))
    answer = QUILMARK_BAD_SETTING;
  if (answer != 0) {
    Terminate(out, capacity, 0);
    return answer;
  }
  // A long name under a caller's interrupt check is read through in pieces, the check
  // asked before each, as the other codes read theirs; the coder then reads at most its
  // first BeiderMorseMaxLetters characters.
  if (quilmark::interrupt::Set() && length > quilmark::interrupt::PieceBytes) {
    const std::string_view name(utf8, length);
    for (size_t at = 0; at < length;
         at = quilmark::Cp437Name::PieceEnd(name, at, quilmark::interrupt::PieceBytes))
      quilmark::interrupt::Poll();
  }
  // The coder's room is kept by each thread from one call to the next.
  std::string tokens;
  answer = quilmark::ConvertedOrError([&] {
    thread_local soundex::BeiderMorseCoder coder;
    return coder.Code({utf8 != nullptr ? utf8 : "", length}, settings, tokens)
               ? size_t(0)
               : QUILMARK_INVALID_UTF8;
  });
  if (answer != 0) {
    Terminate(out, capacity, 0);
    return answer;
  }
  return CopyOut(out, capacity, reinterpret_cast<const uint8_t*>(tokens.data()), tokens.size());
}

}  // extern "C"
