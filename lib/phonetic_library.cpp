// The C interface of the phonetic coders beside Soundex: UTF-8 and settings in, the coder
// called, the result copied out as snprintf would; nothing kept between calls.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "lib/library_alphabet.h"
#include "lib/utf8_names.h"
#include "quilmark/phonetic.h"
#include "soundex/beider_morse.h"
#include "soundex/caverphone.h"
#include "soundex/cologne.h"
#include "soundex/daitch_mokotoff.h"
#include "soundex/double_metaphone.h"
#include "soundex/match_rating.h"
#include "soundex/metaphone.h"
#include "soundex/nysiis.h"
#include "soundex/refined_soundex.h"
#include "soundex/soundex.h"

using namespace quilmark;

static_assert(QUILMARK_DAITCH_MOKOTOFF_MAX == soundex::DaitchMokotoffJoinedMax);
static_assert(QUILMARK_NYSIIS_MAX == soundex::NysiisLength);
static_assert(QUILMARK_CAVERPHONE_MAX == soundex::CaverphoneLength);
static_assert(QUILMARK_MATCH_RATING_MAX == soundex::MatchRatingLength);
static_assert(QUILMARK_METAPHONE_MAX == soundex::MetaphoneLength);
static_assert(QUILMARK_DOUBLE_METAPHONE_MAX == soundex::DoubleMetaphoneJoinedMax);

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

// Copies the LENGTH bytes of a code at CODE to OUT, as far as CAPACITY leaves room, and
// ends it.
size_t CopyOut(char* out, size_t capacity, const uint8_t* code, size_t length) {
  if (capacity > 0) std::memcpy(out, code, std::min(length, capacity - 1));
  return Terminate(out, capacity, length);
}

// A coder that writes at most as much of its code as it is given room for, and returns
// the code's full length, as the Cologne coder does.
using CodeUpTo = size_t (*)(const uint8_t* chars, size_t length,
                            const soundex::CoderSettings& settings, uint8_t* out, size_t capacity);

template <CodeUpTo Code>
size_t CodedUpTo(const quilmark_alphabet* alphabet, const char* utf8, size_t length,
                 unsigned options, char* out, size_t capacity) {
  return WithName(utf8_names::PlainConversion(), alphabet, utf8, length, options, out, capacity,
                  [&](const quilmark::Cp437Name& name, const soundex::CoderSettings& settings) {
                    const size_t room = capacity > 0 ? capacity - 1 : 0;
                    return Terminate(out, capacity,
                                     Code(name.Bytes(), name.text.size(), settings,
                                          reinterpret_cast<uint8_t*>(out), room));
                  });
}

// A coder of codes of at most MAX characters.
using CodeFixed = size_t (*)(const uint8_t* chars, size_t length,
                             const soundex::CoderSettings& settings, uint8_t* out);

template <CodeFixed Code, size_t Max>
size_t CodedFixed(const quilmark_alphabet* alphabet, const char* utf8, size_t length,
                  unsigned options, char* out, size_t capacity) {
  return WithName(utf8_names::PlainConversion(), alphabet, utf8, length, options, out, capacity,
                  [&](const quilmark::Cp437Name& name, const soundex::CoderSettings& settings) {
                    uint8_t code[Max];
                    return CopyOut(out, capacity, code,
                                   Code(name.Bytes(), name.text.size(), settings, code));
                  });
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
                    return CopyOut(out, capacity, joined, soundex::JoinCodes(codes, joined));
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

size_t quilmark_refined_soundex_with(const quilmark_alphabet* alphabet, const char* utf8,
                                     size_t length, unsigned options, char* out, size_t capacity) {
  return CodedUpTo<soundex::RefinedSoundexCode>(alphabet, utf8, length, options, out, capacity);
}

size_t quilmark_refined_soundex(const char* utf8, size_t length, unsigned options, char* out,
                                size_t capacity) {
  return quilmark_refined_soundex_with(nullptr, utf8, length, options, out, capacity);
}

size_t quilmark_nysiis_with(const quilmark_alphabet* alphabet, const char* utf8, size_t length,
                            unsigned options, char* out, size_t capacity) {
  return CodedFixed<soundex::NysiisCode, soundex::NysiisLength>(alphabet, utf8, length, options,
                                                                out, capacity);
}

size_t quilmark_nysiis(const char* utf8, size_t length, unsigned options, char* out,
                       size_t capacity) {
  return quilmark_nysiis_with(nullptr, utf8, length, options, out, capacity);
}

size_t quilmark_caverphone_with(const quilmark_alphabet* alphabet, const char* utf8, size_t length,
                                unsigned options, char* out, size_t capacity) {
  return CodedFixed<soundex::CaverphoneCode, soundex::CaverphoneLength>(alphabet, utf8, length,
                                                                        options, out, capacity);
}

size_t quilmark_caverphone(const char* utf8, size_t length, unsigned options, char* out,
                           size_t capacity) {
  return quilmark_caverphone_with(nullptr, utf8, length, options, out, capacity);
}

size_t quilmark_match_rating_with(const quilmark_alphabet* alphabet, const char* utf8,
                                  size_t length, unsigned options, char* out, size_t capacity) {
  return CodedFixed<soundex::MatchRatingCodex, soundex::MatchRatingLength>(alphabet, utf8, length,
                                                                           options, out, capacity);
}

size_t quilmark_match_rating(const char* utf8, size_t length, unsigned options, char* out,
                             size_t capacity) {
  return quilmark_match_rating_with(nullptr, utf8, length, options, out, capacity);
}

int quilmark_match_rating_similar_with(const quilmark_alphabet* alphabet, const char* utf8_a,
                                       size_t length_a, const char* utf8_b, size_t length_b,
                                       unsigned options) {
  char a[soundex::MatchRatingLength + 1], b[soundex::MatchRatingLength + 1];
  const size_t na = quilmark_match_rating_with(alphabet, utf8_a, length_a, options, a, sizeof a);
  const size_t nb = quilmark_match_rating_with(alphabet, utf8_b, length_b, options, b, sizeof b);
  // Any answer beyond a codex's length is a name that could not be coded: invalid UTF-8,
  // too long, or out of memory.
  if (na > soundex::MatchRatingLength || nb > soundex::MatchRatingLength)
    return QUILMARK_INVALID_SIMILARITY;
  return soundex::MatchRatingSimilar(reinterpret_cast<const uint8_t*>(a), na,
                                     reinterpret_cast<const uint8_t*>(b), nb)
             ? 1
             : 0;
}

int quilmark_match_rating_similar(const char* utf8_a, size_t length_a, const char* utf8_b,
                                  size_t length_b, unsigned options) {
  return quilmark_match_rating_similar_with(nullptr, utf8_a, length_a, utf8_b, length_b, options);
}

size_t quilmark_metaphone_with(const quilmark_alphabet* alphabet, const char* utf8, size_t length,
                               unsigned options, char* out, size_t capacity) {
  return CodedFixed<soundex::MetaphoneCode, soundex::MetaphoneLength>(alphabet, utf8, length,
                                                                      options, out, capacity);
}

size_t quilmark_metaphone(const char* utf8, size_t length, unsigned options, char* out,
                          size_t capacity) {
  return quilmark_metaphone_with(nullptr, utf8, length, options, out, capacity);
}

size_t quilmark_double_metaphone_with(const quilmark_alphabet* alphabet, const char* utf8,
                                      size_t length, unsigned options, char* out, size_t capacity) {
  return WithName(utf8_names::PlainConversion(), alphabet, utf8, length, options, out, capacity,
                  [&](const quilmark::Cp437Name& name, const soundex::CoderSettings& settings) {
                    soundex::DoubleMetaphoneCodes codes;
                    soundex::DoubleMetaphoneCode(name.Bytes(), name.text.size(), settings, codes);
                    uint8_t joined[soundex::DoubleMetaphoneJoinedMax];
                    return CopyOut(out, capacity, joined, soundex::JoinCodes(codes, joined));
                  });
}

size_t quilmark_double_metaphone(const char* utf8, size_t length, unsigned options, char* out,
                                 size_t capacity) {
  return quilmark_double_metaphone_with(nullptr, utf8, length, options, out, capacity);
}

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
