// The C interface of the Daitch-Mokotoff and Cologne coders: UTF-8 and settings in, the
// coder called, the result copied out as snprintf would; nothing kept between calls.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "lib/library_alphabet.h"
#include "lib/utf8_names.h"
#include "quilmark/phonetic.h"
#include "soundex/cologne.h"
#include "soundex/daitch_mokotoff.h"
#include "soundex/soundex.h"

using namespace quilmark;

static_assert(QUILMARK_DAITCH_MOKOTOFF_MAX == soundex::DaitchMokotoffJoinedMax);

namespace {

// Ends OUT after LENGTH bytes of the code, or after as many as CAPACITY leaves room for.
size_t Terminate(char* out, size_t capacity, size_t length) {
  if (capacity > 0) out[std::min(length, capacity - 1)] = '\0';
  return length;
}

// Converts the name and calls CODE with its code page 437 text and the settings; the
// checks and the conversion that every coder shares.
// OUT may be the name's buffer: the name is converted into memory of its own before
// anything is written to OUT.
template <typename Code>
size_t WithName(const utf8_names::Conversion& conversion, const quilmark_alphabet* alphabet,
                const char* utf8, size_t length, unsigned options, char* out, size_t capacity,
                Code code) {
  quilmark::Cp437Name name;
  size_t answer = quilmark::RefusedName(utf8, length);
  if (answer == 0) {
    answer = quilmark::ConvertedOrError([&] {
      return name.From({utf8 != nullptr ? utf8 : "", length}, conversion) ? size_t(0)
                                                                          : QUILMARK_INVALID_UTF8;
    });
  }
  if (answer != 0) {
    Terminate(out, capacity, 0);
    return answer;
  }
  return code(name, quilmark::SettingsOf(alphabet, options));
}

}  // namespace

extern "C" {

size_t quilmark_daitch_mokotoff_with(const quilmark_alphabet* alphabet, const char* utf8,
                                     size_t length, unsigned options, char* out, size_t capacity) {
  return WithName(utf8_names::DaitchMokotoffConversion(), alphabet, utf8, length, options, out,
                  capacity,
                  [&](const quilmark::Cp437Name& name, const soundex::CoderSettings& settings) {
                    soundex::DaitchMokotoffCodes codes;
                    soundex::DaitchMokotoffCode(name.Bytes(), name.text.size(), settings, codes);
                    uint8_t joined[soundex::DaitchMokotoffJoinedMax];
                    const size_t joined_length = soundex::JoinCodes(codes, joined);
                    if (capacity > 0)
                      std::memcpy(out, joined, std::min(joined_length, capacity - 1));
                    return Terminate(out, capacity, joined_length);
                  });
}

size_t quilmark_daitch_mokotoff(const char* utf8, size_t length, unsigned options, char* out,
                                size_t capacity) {
  return quilmark_daitch_mokotoff_with(nullptr, utf8, length, options, out, capacity);
}

size_t quilmark_cologne_with(const quilmark_alphabet* alphabet, const char* utf8, size_t length,
                             unsigned options, char* out, size_t capacity) {
  return WithName(utf8_names::PlainConversion(), alphabet, utf8, length, options, out, capacity,
                  [&](const quilmark::Cp437Name& name, const soundex::CoderSettings& settings) {
                    const size_t room = capacity > 0 ? capacity - 1 : 0;
                    const size_t code_length =
                        soundex::CologneCode(name.Bytes(), name.text.size(), settings,
                                             reinterpret_cast<uint8_t*>(out), room);
                    return Terminate(out, capacity, code_length);
                  });
}

size_t quilmark_cologne(const char* utf8, size_t length, unsigned options, char* out,
                        size_t capacity) {
  return quilmark_cologne_with(nullptr, utf8, length, options, out, capacity);
}

}  // extern "C"
