// The table of codes: one row a code, from which the library's calls, the tool, the
// bindings and the database extensions offer it. A new code is its coder, a row here and
// its expected outputs.
#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/code_rows.h"
#include "lib/interrupt.h"
#include "lib/library_codes.h"
#include "lib/phonetic_coding.h"
#include "quilmark/codes.h"
#include "soundex/beider_morse.h"
#include "soundex/caverphone.h"
#include "soundex/cologne.h"
#include "soundex/daitch_mokotoff.h"
#include "soundex/double_metaphone.h"
#include "soundex/match_rating.h"
#include "soundex/metaphone.h"
#include "soundex/name_letters.h"
#include "soundex/nysiis.h"
#include "soundex/refined_soundex.h"
#include "soundex/soundex.h"
#include "text/byte_order.h"

namespace quilmark::code_rows {

bool SharesCode(std::string_view code, std::span<const std::string> wanted) {
  for (size_t from = 0; from < code.size();) {
    const size_t to = std::min(code.find('|', from), code.size());
    const std::string_view one = code.substr(from, to - from);
    // An empty part (a Double Metaphone code of silent letters) is no sound to share.
    for (const std::string& w : wanted)
      if (one == w && !one.empty()) return true;
    from = to + 1;
  }
  return false;
}

}  // namespace quilmark::code_rows

namespace {

using namespace quilmark;
using code_rows::Row;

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

// Ends OUT after LENGTH bytes, or after as many as CAPACITY leaves room for.
size_t Terminated(char* out, size_t capacity, size_t length) {
  if (capacity > 0) out[std::min(length, capacity - 1)] = '\0';
  return length;
}

// The name type that OPTIONS choose.
soundex::BeiderMorseNameType BeiderMorseNameTypeOf(unsigned options) {
  return (options & QUILMARK_ASHKENAZI) != 0   ? soundex::BeiderMorseNameType::Ashkenazi
         : (options & QUILMARK_SEPHARDIC) != 0 ? soundex::BeiderMorseNameType::Sephardic
                                               : soundex::BeiderMorseNameType::Generic;
}

// Beider-Morse reads the name's own letters, not code page 437: the UTF-8 name itself to
// its coder, with the name type, the rule type and the words from the options and its
// languages by name; its tokens copied out as snprintf would.
size_t BeiderMorseInto(const quilmark_settings& s, const char* utf8, size_t length, char* out,
                       size_t capacity) {
  size_t answer = quilmark::RefusedName(utf8, length);
  soundex::BeiderMorseSettings settings;
  settings.name_type = BeiderMorseNameTypeOf(s.options);
  settings.rule_type = (s.options & QUILMARK_EXACT) != 0 ? soundex::BeiderMorseRuleType::Exact
                                                         : soundex::BeiderMorseRuleType::Approx;
  settings.words_apart = (s.options & QUILMARK_WORDS_APART) != 0;
  if (answer == 0 && s.languages != nullptr &&
      !soundex::BeiderMorseLanguages(settings.name_type, s.languages, &settings.languages, nullptr))
    answer = QUILMARK_BAD_SETTING;
  if (answer != 0) {
    Terminated(out, capacity, 0);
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
    Terminated(out, capacity, 0);
    return answer;
  }
  if (capacity > 0) std::memcpy(out, tokens.data(), std::min(tokens.size(), capacity - 1));
  return Terminated(out, capacity, tokens.size());
}

bool BeiderMorseLanguagesKnown(unsigned options, std::string_view list, std::string_view* unknown) {
  return soundex::BeiderMorseLanguages(BeiderMorseNameTypeOf(options), list, nullptr, unknown);
}

std::string BeiderMorseLanguageNames(unsigned options) {
  return soundex::BeiderMorseLanguageNames(BeiderMorseNameTypeOf(options));
}

size_t BeiderMorseCoded(const quilmark_settings* settings, const char* utf8, size_t length,
                        char* out, size_t capacity) {
  const quilmark_settings& s = Given(settings);
  const size_t answer = Interruptible(s, length, QUILMARK_INTERRUPTED, [&] {
    return BeiderMorseInto(s, utf8, length, out, capacity);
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

// --- The code page 437 coders, in the one form the rows take --------------------------

// Copies the LENGTH bytes of a code at CODE to OUT, as far as CAPACITY bytes hold them.
size_t CopyOut(const uint8_t* code, size_t length, uint8_t* out, size_t capacity) {
  // OUT may be null with no room: a caller asking only for the length.
  if (const size_t n = std::min(length, capacity); n > 0) std::memcpy(out, code, n);
  return length;
}

size_t SoundexPadded(const uint8_t* name, size_t n, const soundex::CoderSettings& settings,
                     uint8_t* out, size_t capacity) {
  const uint32_t characters = soundex::SoundexCharactersPadded(name, n, settings);
  const size_t length = characters != 0 ? sizeof characters : 0;
  // The first character is the low byte.
  if (capacity >= sizeof characters) [[likely]] {
    text::StoreLittle32(out, characters);
    return length;
  }
  uint8_t code[sizeof characters];
  text::StoreLittle32(code, characters);
  return CopyOut(code, length, out, capacity);
}

// A coder of codes of at most MAX bytes, straight to OUT when it has room for them.
template <size_t (*Code)(const uint8_t*, size_t, const soundex::CoderSettings&, uint8_t*),
          size_t Max>
size_t Fixed(const uint8_t* name, size_t n, const soundex::CoderSettings& settings, uint8_t* out,
             size_t capacity) {
  if (capacity >= Max) [[likely]]
    return Code(name, n, settings, out);
  uint8_t code[Max];
  return CopyOut(code, Code(name, n, settings, code), out, capacity);
}

// A coder of several codes, joined by "|" into at most MAX bytes.
template <typename Codes,
          void (*Code)(const uint8_t*, size_t, const soundex::CoderSettings&, Codes&), size_t Max>
size_t Joined(const uint8_t* name, size_t n, const soundex::CoderSettings& settings, uint8_t* out,
              size_t capacity) {
  Codes codes;
  Code(name, n, settings, codes);
  if (capacity >= Max) [[likely]]
    return soundex::JoinCodes(codes, out);
  uint8_t joined[Max];
  return CopyOut(joined, soundex::JoinCodes(codes, joined), out, capacity);
}

// --match for codexes: alike by the Match Rating Approach's own rule.
bool CodexesAlike(std::string_view code, std::span<const std::string> wanted) {
  const std::string& w = wanted.front();
  return soundex::MatchRatingSimilar(reinterpret_cast<const uint8_t*>(code.data()), code.size(),
                                     reinterpret_cast<const uint8_t*>(w.data()), w.size());
}

// --- The coders of names in pieces, for lines too long to hold ------------------------

void Append(std::string& code, const uint8_t* bytes, size_t n) {
  code.append(reinterpret_cast<const char*>(bytes), n);
}

// A coder whose STATE takes a name's letters, read as READING reads them, a run at a time.
template <typename State, soundex::NameReading Reading = soundex::NameReading::Plain>
class LetterPieces final : public code_rows::PieceCoder {
 public:
  void Add(const uint8_t* cp437, size_t n, const soundex::CoderSettings& settings,
           std::string& code) override {
    letters_.resize(n);
    const size_t count = soundex::ReadLetters(cp437, n, settings, Reading, letters_.data());
    state_.Add(letters_.data(), count, code);
  }
  void Finish(std::string& code) override { state_.Finish(code); }

 private:
  std::vector<uint8_t> letters_;
  State state_;
};

template <typename Coder>
std::unique_ptr<code_rows::PieceCoder> MakePieces() {
  return std::make_unique<Coder>();
}

// A code of at most MAX characters, given whole at the end.
template <typename Stream, auto AddTo, auto FinishOf, size_t Max>
struct FixedStream {
  Stream stream;
  void Add(const uint8_t* letters, size_t count, std::string&) { AddTo(stream, letters, count); }
  void Finish(std::string& code) {
    uint8_t out[Max];
    Append(code, out, FinishOf(stream, out));
  }
};

// Codes joined by "|" into at most MAX bytes, given whole at the end.
template <typename Stream, typename Codes, auto AddTo, auto FinishOf, size_t Max>
struct JoinedStream {
  Stream stream;
  void Add(const uint8_t* letters, size_t count, std::string&) { AddTo(stream, letters, count); }
  void Finish(std::string& code) {
    Codes codes;
    FinishOf(stream, codes);
    uint8_t joined[Max];
    Append(code, joined, soundex::JoinCodes(codes, joined));
  }
};

// Cologne's digits, of no limit, go out as the letters settle them.
struct CologneDigits {
  soundex::CologneStream stream;
  std::vector<uint8_t> digits;
  void Add(const uint8_t* letters, size_t count, std::string& code) {
    digits.resize(2 * count);
    Append(code, digits.data(), soundex::CologneAdd(stream, letters, count, digits.data()));
  }
  void Finish(std::string& code) {
    uint8_t last[2];
    Append(code, last, soundex::CologneFinish(stream, last));
  }
};

// Refined Soundex is its first letter, then a digit a letter with runs written once: the
// code of a piece, without its letter and less a digit that runs on from the piece
// before, goes on the code so far.
class RefinedSoundexPieces final : public code_rows::PieceCoder {
 public:
  void Add(const uint8_t* cp437, size_t n, const soundex::CoderSettings& settings,
           std::string& code) override {
    piece_.resize(soundex::RefinedSoundexMaxLength(n));
    const size_t length =
        soundex::RefinedSoundexCode(cp437, n, settings, piece_.data(), piece_.size());
    if (length == 0) return;  // no letter
    std::string_view digits(reinterpret_cast<const char*>(piece_.data()), length);
    const char last = digits.back();
    if (last_digit_ != 0) {
      digits.remove_prefix(1);
      if (!digits.empty() && digits.front() == last_digit_) digits.remove_prefix(1);
    }
    code.append(digits);
    last_digit_ = last;
  }
  void Finish(std::string&) override {}

 private:
  std::vector<uint8_t> piece_;
  char last_digit_ = 0;  // of the code so far; 0 before its first letter
};

// What most codes read: folding and a national table.
constexpr unsigned Letters = QUILMARK_READS_FOLD | QUILMARK_READS_ALPHABET;

// A row of the table: the public record's fields, then the library's own (code_rows::Row).
// A row without a coder of its own (code) is coded by the coder of code page 437 text
// (cp437), through the conversion of UTF-8.
struct Entry {
  const char* name;
  const char* aliases;
  const char* title;
  const char* description;
  const char* example;
  const char* example_code;
  size_t max_length;
  unsigned max_codes;
  char separator;
  unsigned reads;
  quilmark_coder code = nullptr;
  code_rows::Cp437Coder cp437 = nullptr;
  const utf8_names::Conversion& (*conversion)() = utf8_names::PlainConversion;
  size_t room = 0;
  size_t room_per_char = 0;
  size_t head_characters = 0;
  code_rows::MakePieceCoder pieces = nullptr;
  code_rows::CodesAlike alike = code_rows::SharesCode;
  bool short_names = false;
  const char* help_note = nullptr;
  bool (*languages_known)(unsigned, std::string_view, std::string_view*) = nullptr;
  std::string (*language_names)(unsigned) = nullptr;
  const char* variant = nullptr;
  unsigned variant_options = 0;
  const char* variant_title = nullptr;
  const char* variant_example_code = nullptr;
  const char* compare_name = nullptr;
  quilmark_comparer compare = nullptr;
  int compare_kind = QUILMARK_COMPARES_NONE;
  int compare_max = 0;
  const char* compare_title = nullptr;
  const char* variant_aliases = nullptr;
};

// A row names only the fields its code has; the others are null.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
constexpr Entry Entries[] = {
    {.name = "soundex",
     .aliases = "miracode simplified_soundex",
     .title = "Soundex/Miracode",
     .description = "a letter and three digits, H and W separating letters as vowels do",
     .example = "Ashcraft",
     .example_code = "A226",
     .max_length = 4,
     .max_codes = 1,
     .separator = 0,
     .reads = Letters | QUILMARK_READS_RUSSELL,
     .code = SoundexCoded,
     .cp437 = SoundexPadded,
     .room = code_rows::FixedRoom,
     .head_characters = soundex::NameText::Capacity,
     .short_names = true,
     .variant = "russell",
     .variant_options = QUILMARK_RUSSELL,
     .variant_title = "Russell-Soundex",
     .variant_example_code = "A261",
     .compare_name = "difference",
     .compare = Compared<quilmark_difference_with>,
     .compare_kind = QUILMARK_COMPARES_COUNT,
     .compare_max = 4,
     .compare_title = "Soundex similarity: the places, 0 to 4, at which the codes agree",
     .variant_aliases = "american american_soundex"},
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
     .cp437 = Joined<soundex::DaitchMokotoffCodes, soundex::DaitchMokotoffCode,
                     soundex::DaitchMokotoffJoinedMax>,
     .conversion = utf8_names::ChartLettersConversion,
     .room = soundex::DaitchMokotoffJoinedMax,
     .pieces = MakePieces<
         LetterPieces<JoinedStream<soundex::DaitchMokotoffStream, soundex::DaitchMokotoffCodes,
                                   soundex::DaitchMokotoffAdd, soundex::DaitchMokotoffFinish,
                                   soundex::DaitchMokotoffJoinedMax>,
                      soundex::NameReading::DaitchMokotoff>>,
     .help_note =
         "Daitch-Mokotoff reads \xC3\x9F as S, \xC3\x86 as E, and \xC4\x84, \xC4\x98, \xC5\xA2 and "
         "\xC8\x9A by its chart's own\n"
         "rows for them."},
    {.name = "cologne",
     .aliases = "koelner_phonetik kolner_phonetik cologne_phonetic",
     .title = "Cologne phonetics",
     .description = "the German code: digits, with no limit on their number",
     .example = "M\xC3\xBCller-L\xC3\xBC"
                "denscheidt",
     .example_code = "65752682",
     .max_length = 0,
     .max_codes = 1,
     .separator = 0,
     .reads = Letters,
     .cp437 = soundex::CologneCode,
     .room_per_char = soundex::CologneMaxLength(1),
     .pieces = MakePieces<LetterPieces<CologneDigits, soundex::NameReading::Cologne>>},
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
     .cp437 = soundex::RefinedSoundexCode,
     .room = 1,
     .room_per_char = 1,
     .pieces = MakePieces<RefinedSoundexPieces>},
    {.name = "nysiis",
     .aliases = "",
     .title = "NYSIIS",
     .description = "at most six letters, the first the name's own",
     .example = "Macintosh",
     .example_code = "MCANT",
     .max_length = QUILMARK_NYSIIS_MAX,
     .max_codes = 1,
     .separator = 0,
     .reads = Letters | QUILMARK_READS_MAX_LENGTH,
     .cp437 = soundex::NysiisCodeUpTo,
     .room = code_rows::FixedRoom,
     .room_per_char = 1,  // a longer key: at most a letter for each
     .pieces = MakePieces<LetterPieces<FixedStream<soundex::NysiisStream, soundex::NysiisAdd,
                                                   soundex::NysiisFinish, code_rows::FixedRoom>>>},
    {.name = "caverphone",
     .aliases = "caverphone2",
     .title = "Caverphone 2",
     .description = "ten characters, padded with 1s",
     .example = "Thompson",
     .example_code = "TMPSN11111",
     .max_length = QUILMARK_CAVERPHONE_MAX,
     .max_codes = 1,
     .separator = 0,
     .reads = Letters,
     .cp437 = Fixed<soundex::CaverphoneCode, soundex::CaverphoneLength>,
     .room = code_rows::FixedRoom,
     .pieces =
         MakePieces<LetterPieces<FixedStream<soundex::CaverphoneStream, soundex::CaverphoneAdd,
                                             soundex::CaverphoneFinish, code_rows::FixedRoom>>>},
    {.name = "match_rating",
     .aliases = "mra match_rating_approach",
     .title = "Match Rating Approach codex",
     .description = "at most six letters, compared by the approach's own similarity rule",
     .example = "Byrne",
     .example_code = "BYRN",
     .max_length = QUILMARK_MATCH_RATING_MAX,
     .max_codes = 1,
     .separator = 0,
     .reads = Letters,
     .cp437 = Fixed<soundex::MatchRatingCodex, soundex::MatchRatingLength>,
     .room = code_rows::FixedRoom,
     .pieces =
         MakePieces<LetterPieces<FixedStream<soundex::MatchRatingStream, soundex::MatchRatingAdd,
                                             soundex::MatchRatingFinish, code_rows::FixedRoom>>>,
     .alike = CodexesAlike,
     .help_note = "With --match, Match Rating codexes match by the approach's own rule, not\n"
                  "by equal codes.",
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
     .reads = Letters | QUILMARK_READS_MAX_LENGTH,
     .cp437 = soundex::MetaphoneCodeUpTo,
     .room = code_rows::FixedRoom,
     .room_per_char = 2,  // a longer code: at most two characters for each letter (X: KS)
     .pieces =
         MakePieces<LetterPieces<FixedStream<soundex::MetaphoneStream, soundex::MetaphoneAdd,
                                             soundex::MetaphoneFinish, code_rows::FixedRoom>>>},
    {.name = "double_metaphone",
     .aliases = "",
     .title = "Double Metaphone",
     .description = "the primary and the alternate code, four characters each at most",
     .example = "Smith",
     .example_code = "SM0|XMT",
     .max_length = QUILMARK_DOUBLE_METAPHONE_MAX,
     .max_codes = 2,
     .separator = '|',
     .reads = Letters | QUILMARK_READS_MAX_LENGTH,
     .cp437 = soundex::DoubleMetaphoneCodeUpTo,
     .room = code_rows::FixedRoom,
     .room_per_char = 4,  // longer codes: two of two characters at most for each letter
     .pieces = MakePieces<LetterPieces<JoinedStream<
         soundex::DoubleMetaphoneStream, soundex::DoubleMetaphoneCodes, soundex::DoubleMetaphoneAdd,
         soundex::DoubleMetaphoneFinish, soundex::DoubleMetaphoneJoinedMax>>>},
    // Beider-Morse reads the name's own letters, not code page 437: no coder of that text.
    // The soundex tool codes its UTF-8 lines through its public coder.
    {.name = "beider_morse",
     .aliases = "bmpm",
     .title = "Beider-Morse Phonetic Matching",
     .description = "the ways a name may sound in the languages it is guessed to be of",
     .example = "Cohen",
     .example_code = "kYin|koin",
     .max_length = 0,
     .max_codes = 0,
     .separator = '|',
     .reads = QUILMARK_READS_NAME_TYPE | QUILMARK_READS_RULE_TYPE | QUILMARK_READS_LANGUAGES |
              QUILMARK_READS_WORDS,
     .code = BeiderMorseCoded,
     .help_note = "Beider-Morse reads the names' own letters (\xC5\x91, \xC5\x82, Cyrillic, Greek, "
                  "Hebrew),\n"
                  "with no alphabet table or folding, on one thread; --name-type, --rule-type,\n"
                  "--languages and --words-apart choose its rules.",
     .languages_known = BeiderMorseLanguagesKnown,
     .language_names = BeiderMorseLanguageNames},
};
#pragma GCC diagnostic pop

constexpr size_t CodeCount = std::size(Entries);

// The rows' coders of code page 437 text, each through the conversion of its row.
template <size_t Index>
size_t Coded(const quilmark_settings* settings, const char* utf8, size_t length, char* out,
             size_t capacity);

template <size_t... Index>
constexpr std::array<quilmark_code, CodeCount> PublicRows(std::index_sequence<Index...>) {
  return {quilmark_code{.name = Entries[Index].name,
                        .aliases = Entries[Index].aliases,
                        .title = Entries[Index].title,
                        .description = Entries[Index].description,
                        .example = Entries[Index].example,
                        .example_code = Entries[Index].example_code,
                        .max_length = Entries[Index].max_length,
                        .max_codes = Entries[Index].max_codes,
                        .separator = Entries[Index].separator,
                        .reads = Entries[Index].reads,
                        .code = Entries[Index].code != nullptr ? Entries[Index].code : Coded<Index>,
                        .variant = Entries[Index].variant,
                        .variant_options = Entries[Index].variant_options,
                        .variant_title = Entries[Index].variant_title,
                        .variant_example_code = Entries[Index].variant_example_code,
                        .compare_name = Entries[Index].compare_name,
                        .compare = Entries[Index].compare,
                        .compare_kind = Entries[Index].compare_kind,
                        .compare_max = Entries[Index].compare_max,
                        .compare_title = Entries[Index].compare_title,
                        .variant_aliases = Entries[Index].variant_aliases}...};
}
constexpr std::array<quilmark_code, CodeCount> Codes =
    PublicRows(std::make_index_sequence<CodeCount>());

template <size_t... Index>
constexpr std::array<Row, CodeCount> OwnRows(std::index_sequence<Index...>) {
  return {Row{.code = &Codes[Index],
              .cp437 = Entries[Index].cp437,
              .conversion = Entries[Index].conversion,
              .room = Entries[Index].room,
              .room_per_char = Entries[Index].room_per_char,
              .head_characters = Entries[Index].head_characters,
              .pieces = Entries[Index].pieces,
              .alike = Entries[Index].alike,
              .short_names = Entries[Index].short_names,
              .help_note = Entries[Index].help_note,
              .languages_known = Entries[Index].languages_known,
              .language_names = Entries[Index].language_names}...};
}
constexpr std::array<Row, CodeCount> TableRows = OwnRows(std::make_index_sequence<CodeCount>());

template <size_t Index>
size_t Coded(const quilmark_settings* settings, const char* utf8, size_t length, char* out,
             size_t capacity) {
  const quilmark_settings& s = Given(settings);
  const size_t answer = Interruptible(s, length, QUILMARK_INTERRUPTED, [&] {
    return phonetic_coding::CodeUtf8<TableRows[Index].cp437, TableRows[Index].conversion>(
        s.alphabet, utf8, length, s.options, out, capacity, s.max_length);
  });
  return answer == QUILMARK_INTERRUPTED ? Stopped(out, capacity) : answer;
}

static_assert(QUILMARK_DAITCH_MOKOTOFF_MAX == soundex::DaitchMokotoffJoinedMax);
static_assert(QUILMARK_NYSIIS_MAX == soundex::NysiisLength);
static_assert(QUILMARK_CAVERPHONE_MAX == soundex::CaverphoneLength);
static_assert(QUILMARK_MATCH_RATING_MAX == soundex::MatchRatingLength);
static_assert(QUILMARK_METAPHONE_MAX == soundex::MetaphoneLength);
static_assert(QUILMARK_DOUBLE_METAPHONE_MAX == soundex::DoubleMetaphoneJoinedMax);

// Every row of code page 437 text has room for its longest code. Beider-Morse, which
// reads the UTF-8 itself, gives no room: told so by that, since GCC cannot evaluate a
// comparison of its coder unoptimised.
static_assert([] {
  for (const Entry& e : Entries) {
    if (e.room == 0 && e.room_per_char == 0 && e.max_length == 0 && e.max_codes == 0) continue;
    if (e.max_length != 0 && e.room_per_char == 0 && e.room < e.max_length) return false;
    if (e.max_length == 0 && e.room_per_char == 0) return false;
  }
  return true;
}());

// The index of the row named NAME, for the named calls below.
constexpr size_t IndexOf(std::string_view name) {
  for (size_t i = 0; i < CodeCount; ++i)
    if (Entries[i].name == name) return i;
  return CodeCount;
}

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

// Whether GIVEN is one of the blank-separated names of LIST (none when null).
bool InList(const char* given, size_t length, const char* list) {
  if (list == nullptr) return false;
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
  return Codes.data();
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
        (SameName(name, length, code.variant, std::strlen(code.variant)) ||
         InList(name, length, code.variant_aliases))) {
      if (options != nullptr) *options = code.variant_options;
      return &code;
    }
  }
  return nullptr;
}

// The named calls of the C interface (quilmark/phonetic.h): the row of each name, coded
// as the table codes it, with an alphabet and options in the place of settings.
#define QUILMARK_NAMED_CODE(NAME)                                                                \
  size_t quilmark_##NAME##_with(const quilmark_alphabet* alphabet, const char* utf8,             \
                                size_t length, unsigned options, char* out, size_t capacity) {   \
    constexpr const Row& row = TableRows[IndexOf(#NAME)];                                        \
    return phonetic_coding::CodeUtf8<row.cp437, row.conversion>(alphabet, utf8, length, options, \
                                                                out, capacity);                  \
  }                                                                                              \
  size_t quilmark_##NAME(const char* utf8, size_t length, unsigned options, char* out,           \
                         size_t capacity) {                                                      \
    return quilmark_##NAME##_with(nullptr, utf8, length, options, out, capacity);                \
  }

QUILMARK_NAMED_CODE(daitch_mokotoff)
QUILMARK_NAMED_CODE(cologne)
QUILMARK_NAMED_CODE(refined_soundex)
QUILMARK_NAMED_CODE(nysiis)
QUILMARK_NAMED_CODE(caverphone)
QUILMARK_NAMED_CODE(match_rating)
QUILMARK_NAMED_CODE(metaphone)
QUILMARK_NAMED_CODE(double_metaphone)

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

size_t quilmark_beider_morse(const char* utf8, size_t length, unsigned options,
                             const char* languages, char* out, size_t capacity) {
  quilmark_settings settings{};
  settings.options = options;
  settings.languages = languages;
  return BeiderMorseInto(settings, utf8, length, out, capacity);
}

int quilmark_match_rating_similar(const char* utf8_a, size_t length_a, const char* utf8_b,
                                  size_t length_b, unsigned options) {
  return quilmark_match_rating_similar_with(nullptr, utf8_a, length_a, utf8_b, length_b, options);
}

// The longest name read where it lies in a column.
constexpr size_t PlainLength = 32;

size_t quilmark_code_many(const quilmark_code* code, const quilmark_settings* settings,
                          const char* const* names, const size_t* lengths, size_t count, char* out,
                          size_t capacity, size_t* results) {
  const quilmark_settings& s = Given(settings);
  const size_t index = size_t(code - Codes.data());
  // The fast way is Coded's own, without its checks a name: a short name (never read in
  // pieces) converted by the fast conversion, coded by the row's coder of code page 437
  // text. Everything else, a row with a coder of its own, or settings that coder does not
  // take, goes to the row's public coder.
  const bool fast = index < CodeCount && Entries[index].code == nullptr && s.max_length == 0 &&
                    (s.languages == nullptr || *s.languages == '\0');
  const Row& row = TableRows[fast ? index : 0];
  const utf8_names::Table& table = *row.conversion().table;
  const soundex::CoderSettings coder_settings = SettingsOf(s.alphabet, s.options);
  // A name of as many bytes as Cp437Name converts the fast way, and the 32 a coder may
  // read past it.
  uint8_t name[256 + 32] = {};
  size_t used = 0;
  for (size_t i = 0; i < count; ++i) {
    const size_t room = capacity - used;
    const auto* const bytes = reinterpret_cast<const uint8_t*>(names[i]);
    size_t length, converted = 0;
    // Printable ASCII, nearly every name, is its own code page 437 text: read where it
    // lies, as the soundex tool reads its lines, when the coder may read the 32 bytes
    // past it there.
    if (fast && lengths[i] - 1 < PlainLength && bytes != nullptr &&
        soundex::MayReadFrom(bytes, PlainLength + 32) &&
        library_codes::PrintablePadded(bytes, lengths[i])) [[likely]] {
      length = row.cp437(bytes, lengths[i], coder_settings, reinterpret_cast<uint8_t*>(out) + used,
                         room);
    } else if (fast && lengths[i] <= 256 && names[i] != nullptr &&
               utf8_names::ToCp437Fast(table, {names[i], lengths[i]}, name, converted)) {
      length =
          row.cp437(name, converted, coder_settings, reinterpret_cast<uint8_t*>(out) + used, room);
    } else {
      length = code->code(settings, names[i], lengths[i], out + used, room);
      if (length >= QUILMARK_INTERRUPTED) {
        results[i] = length;
        continue;
      }
    }
    results[i] = length;
    if (length >= room) return i;
    used += length;
  }
  return count;
}

}  // extern "C"

namespace quilmark::code_rows {

std::span<const Row> Rows() { return TableRows; }

const Row& RowOf(const quilmark_code& code) { return TableRows[size_t(&code - Codes.data())]; }

}  // namespace quilmark::code_rows
