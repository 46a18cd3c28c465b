// The table of codes: one row a code, from which the tool, the bindings and the database
// extensions offer it. A new code is its coder, a row here and its expected outputs.
#include <array>
#include <cstring>
#include <iterator>

#include "lib/interrupt.h"
#include "quilmark/codes.h"

namespace {

// The settings a caller gave, or the defaults for none.
const quilmark_settings& Given(const quilmark_settings* settings) {
  static constexpr quilmark_settings Defaults{};
  return settings != nullptr ? *settings : Defaults;
}

// CALL's answer with the interrupt check of S set for it, or STOPPED when the check stopped
// it. Only a name of more than LENGTH bytes is read in pieces: a shorter one is coded
// with no check to set, which would cost a short name's coding a good part of its time.
template <typename Answer, typename Call>
Answer Interruptible(const quilmark_settings& s, size_t length, Answer stopped, Call call) {
  if (s.interrupted == nullptr || length <= quilmark::interrupt::PieceBytes) return call();
  const quilmark::interrupt::Scope scope({s.interrupted, s.interrupted_context});
  try {
    const Answer answer = call();
    return quilmark::interrupt::current.stopped ? stopped : answer;
  } catch (const quilmark::interrupt::Interrupted&) {
    return stopped;
  }
}

// A code's answer for a coding that was stopped, OUT left empty.
size_t Stopped(char* out, size_t capacity) {
  if (capacity > 0) out[0] = '\0';
  return QUILMARK_INTERRUPTED;
}

// A coder of the C interface's own form, with its alphabet and options, called as every
// code of the table is.
using CoderWith = size_t (*)(const quilmark_alphabet* alphabet, const char* utf8, size_t length,
                             unsigned options, char* out, size_t capacity);

template <CoderWith With>
size_t Coded(const quilmark_settings* settings, const char* utf8, size_t length, char* out,
             size_t capacity) {
  const quilmark_settings& s = Given(settings);
  const size_t answer = Interruptible(s, length, QUILMARK_INTERRUPTED, [&] {
    return With(s.alphabet, utf8, length, s.options, out, capacity);
  });
  return answer == QUILMARK_INTERRUPTED ? Stopped(out, capacity) : answer;
}

// Soundex in the form of the others: its five bytes written straight to OUT where it has
// room for them.
size_t SoundexInto(const quilmark_settings& s, const char* utf8, size_t length, char* out,
                   size_t capacity) {
  // Without a table the call takes the plain-name path at once.
  if (capacity >= 5)
    return s.alphabet == nullptr ? quilmark_soundex(utf8, length, s.options, out)
                                 : quilmark_soundex_with(s.alphabet, utf8, length, s.options, out);
  char code[5];
  const size_t n = quilmark_soundex_with(s.alphabet, utf8, length, s.options, code);
  if (capacity > 0) {
    const size_t keep = n <= 4 ? (n < capacity ? n : capacity - 1) : 0;
    std::memcpy(out, code, keep);
    out[keep] = '\0';
  }
  return n;
}

size_t SoundexCoded(const quilmark_settings* settings, const char* utf8, size_t length, char* out,
                    size_t capacity) {
  const quilmark_settings& s = Given(settings);
  const size_t answer = Interruptible(s, length, QUILMARK_INTERRUPTED,
                                      [&] { return SoundexInto(s, utf8, length, out, capacity); });
  return answer == QUILMARK_INTERRUPTED ? Stopped(out, capacity) : answer;
}

// Beider-Morse reads the name type, the rule type and the words from the options and
// its languages by name.
size_t BeiderMorseCoded(const quilmark_settings* settings, const char* utf8, size_t length,
                        char* out, size_t capacity) {
  const quilmark_settings& s = Given(settings);
  const char* languages = s.languages != nullptr && *s.languages != '\0' ? s.languages : nullptr;
  const size_t answer = Interruptible(s, length, QUILMARK_INTERRUPTED, [&] {
    return quilmark_beider_morse(utf8, length, s.options, languages, out, capacity);
  });
  return answer == QUILMARK_INTERRUPTED ? Stopped(out, capacity) : answer;
}

using ComparerWith = int (*)(const quilmark_alphabet* alphabet, const char* a, size_t a_length,
                             const char* b, size_t b_length, unsigned options);

template <ComparerWith With>
int Compared(const quilmark_settings* settings, const char* a, size_t a_length, const char* b,
             size_t b_length) {
  const quilmark_settings& s = Given(settings);
  return Interruptible(s, a_length > b_length ? a_length : b_length,
                       QUILMARK_INTERRUPTED_COMPARISON,
                       [&] { return With(s.alphabet, a, a_length, b, b_length, s.options); });
}

// What most codes read: folding and a national table.
constexpr unsigned Letters = QUILMARK_READS_FOLD | QUILMARK_READS_ALPHABET;

// A row names only the fields its code has; the others are null.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
constexpr quilmark_code Codes[] = {
    {.name = "soundex",
     .aliases = "miracode",
     .title = "Soundex/Miracode",
     .description = "a letter and three digits, H and W separating letters as vowels do",
     .example = "Ashcraft",
     .example_code = "A226",
     .max_length = 4,
     .max_codes = 1,
     .separator = 0,
     .reads = Letters | QUILMARK_READS_RUSSELL,
     .code = SoundexCoded,
     .variant = "russell",
     .variant_options = QUILMARK_RUSSELL,
     .variant_title = "Russell-Soundex",
     .variant_example_code = "A261",
     .compare_name = "difference",
     .compare = Compared<quilmark_difference_with>,
     .compare_kind = QUILMARK_COMPARES_COUNT,
     .compare_max = 4,
     .compare_title = "Soundex similarity: the places, 0 to 4, at which the codes agree"},
    {.name = "daitch_mokotoff",
     .aliases = "",
     .title = "Daitch-Mokotoff Soundex",
     .description = "six digits, one code for each way the name may sound",
     .example = "Johnson",
     .example_code = "164600|464600",
     .max_length = QUILMARK_DAITCH_MOKOTOFF_MAX,
     .max_codes = 32,
     .separator = '|',
     .reads = Letters,
     .code = Coded<quilmark_daitch_mokotoff_with>},
    {.name = "cologne",
     .aliases = "",
     .title = "Cologne phonetics",
     .description = "the German code: digits, with no limit on their number",
     .example = "M\xC3\xBCller-L\xC3\xBC"
                "denscheidt",
     .example_code = "65752682",
     .max_length = 0,
     .max_codes = 1,
     .separator = 0,
     .reads = Letters,
     .code = Coded<quilmark_cologne_with>},
    {.name = "refined_soundex",
     .aliases = "",
     .title = "Refined Soundex",
     .description = "the first letter, then a digit for each letter, a run of one digit once",
     .example = "Braz",
     .example_code = "B1905",
     .max_length = 0,
     .max_codes = 1,
     .separator = 0,
     .reads = Letters,
     .code = Coded<quilmark_refined_soundex_with>},
    {.name = "nysiis",
     .aliases = "",
     .title = "NYSIIS",
     .description = "at most six letters, the first the name's own",
     .example = "Macintosh",
     .example_code = "MCANT",
     .max_length = QUILMARK_NYSIIS_MAX,
     .max_codes = 1,
     .separator = 0,
     .reads = Letters,
     .code = Coded<quilmark_nysiis_with>},
    {.name = "caverphone",
     .aliases = "",
     .title = "Caverphone 2",
     .description = "ten characters, padded with 1s",
     .example = "Thompson",
     .example_code = "TMPSN11111",
     .max_length = QUILMARK_CAVERPHONE_MAX,
     .max_codes = 1,
     .separator = 0,
     .reads = Letters,
     .code = Coded<quilmark_caverphone_with>},
    {.name = "match_rating",
     .aliases = "",
     .title = "Match Rating Approach codex",
     .description = "at most six letters, compared by the approach's own similarity rule",
     .example = "Byrne",
     .example_code = "BYRN",
     .max_length = QUILMARK_MATCH_RATING_MAX,
     .max_codes = 1,
     .separator = 0,
     .reads = Letters,
     .code = Coded<quilmark_match_rating_with>,
     .compare_name = "match_rating_similar",
     .compare = Compared<quilmark_match_rating_similar_with>,
     .compare_kind = QUILMARK_COMPARES_TRUTH,
     .compare_max = 1,
     .compare_title = "whether the names sound alike by the Match Rating Approach's rule"},
    {.name = "metaphone",
     .aliases = "",
     .title = "Metaphone",
     .description = "at most four characters, 0 for TH",
     .example = "Thompson",
     .example_code = "0MPS",
     .max_length = QUILMARK_METAPHONE_MAX,
     .max_codes = 1,
     .separator = 0,
     .reads = Letters,
     .code = Coded<quilmark_metaphone_with>},
    {.name = "double_metaphone",
     .aliases = "",
     .title = "Double Metaphone",
     .description = "the primary and the alternate code, four characters each at most",
     .example = "Smith",
     .example_code = "SM0|XMT",
     .max_length = QUILMARK_DOUBLE_METAPHONE_MAX,
     .max_codes = 2,
     .separator = '|',
     .reads = Letters,
     .code = Coded<quilmark_double_metaphone_with>},
    {.name = "beider_morse",
     .aliases = "bmpm",
     .title = "Beider-Morse Phonetic Matching",
     .description = "the ways a name may sound in the languages it is guessed to be of",
     .example = "Schwarz",
     .example_code = "svYrts|svarts|svorts",
     .max_length = 0,
     .max_codes = 0,
     .separator = '|',
     .reads = QUILMARK_READS_NAME_TYPE | QUILMARK_READS_RULE_TYPE | QUILMARK_READS_LANGUAGES |
              QUILMARK_READS_WORDS,
     .code = BeiderMorseCoded},
};
#pragma GCC diagnostic pop

constexpr size_t CodeCount = std::size(Codes);

// Whether the LENGTH bytes at GIVEN name WANTED, hyphens and underscores alike and ASCII
// letters in either case.
bool SameName(const char* given, size_t length, const char* wanted, size_t wanted_length) {
  if (length != wanted_length) return false;
  for (size_t i = 0; i < length; ++i) {
    auto fold = [](char c) {
      if (c == '-') return '_';
      return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    };
    if (fold(given[i]) != fold(wanted[i])) return false;
  }
  return true;
}

// Whether GIVEN is one of the blank-separated names of LIST.
bool InList(const char* given, size_t length, const char* list) {
  for (const char* at = list; *at != '\0';) {
    while (*at == ' ') ++at;
    size_t n = 0;
    while (at[n] != '\0' && at[n] != ' ') ++n;
    if (n > 0 && SameName(given, length, at, n)) return true;
    at += n;
  }
  return false;
}

}  // namespace

extern "C" {

const quilmark_code* quilmark_codes(size_t* count) {
  if (count != nullptr) *count = CodeCount;
  return Codes;
}

const quilmark_code* quilmark_code_named(const char* name, size_t length, unsigned* options) {
  if (options != nullptr) *options = 0;
  if (name == nullptr) return nullptr;
  for (const quilmark_code& code : Codes) {
    if (SameName(name, length, code.name, std::strlen(code.name)) ||
        InList(name, length, code.aliases))
      return &code;
  }
  for (const quilmark_code& code : Codes) {
    if (code.variant != nullptr &&
        SameName(name, length, code.variant, std::strlen(code.variant))) {
      if (options != nullptr) *options = code.variant_options;
      return &code;
    }
  }
  return nullptr;
}

}  // extern "C"
