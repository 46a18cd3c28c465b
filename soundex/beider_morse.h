#pragma once
// Beider-Morse Phonetic Matching: a name to the set of ways it may sound, by the published
// rules of its name type (generic, Ashkenazi or Sephardic), for the languages it is
// guessed to be of or the caller names. Two names match when their sets share a token.
//
//   BeiderMorseCoder coder;
//   std::string tokens;
//   coder.Code("Schwarz", {}, tokens);   // "svYrts|svarts|svorts"
//
// Unlike the codes that read code page 437, the rules read the name's own letters
// (ő, ł, ś, Cyrillic, Greek, Hebrew), so the name comes as UTF-8: it is lower-cased as
// Java's toLowerCase does (İ, the final sigma), composed (NFC) when it holds combining
// marks, and a name that is not valid UTF-8 is refused.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quilmark::soundex {

enum class BeiderMorseNameType : uint8_t { Generic, Ashkenazi, Sephardic };
enum class BeiderMorseRuleType : uint8_t { Approx, Exact };

struct BeiderMorseSettings {
  BeiderMorseNameType name_type = BeiderMorseNameType::Generic;
  BeiderMorseRuleType rule_type = BeiderMorseRuleType::Approx;
  // Each word of a name coded apart and all their tokens given, where by default the
  // words are coded as one text with the blanks between them.
  bool words_apart = false;
  // The languages' bits (BeiderMorseLanguages), or 0 for those the name is guessed to be
  // of.
  uint32_t languages = 0;
};

// The most phonemes a name is followed by while its rules apply: a name whose letters
// could sound more ways keeps the first ones, as the published coder does.
constexpr size_t BeiderMorseMaxPhonemes = 20;
// The most characters of a name that are coded: a longer one (no name is) is coded from
// its first ones once blanks at either end are dropped, so that time and memory stay
// bounded on any input.
constexpr size_t BeiderMorseMaxLetters = 128;

// The languages of LIST (names separated by commas, plus signs or blanks, in either case)
// for NAME_TYPE as bits into *LANGUAGES; false when one is not a language of the name type,
// with it in *UNKNOWN. An empty list gives 0, the languages guessed.
bool BeiderMorseLanguages(BeiderMorseNameType name_type, std::string_view list, uint32_t* languages,
                          std::string_view* unknown);
// The name type's languages, separated by ", " (for messages).
std::string BeiderMorseLanguageNames(BeiderMorseNameType name_type);

// The coder with the room it keeps from one name to the next; one a thread.
class BeiderMorseCoder {
 public:
  BeiderMorseCoder();
  ~BeiderMorseCoder();
  BeiderMorseCoder(BeiderMorseCoder&&) noexcept;
  BeiderMorseCoder& operator=(BeiderMorseCoder&&) noexcept;

  // The tokens of the UTF-8 NAME, joined by "|", into OUT (replaced): for a name of one
  // part, in the published coder's order (by their characters); for several parts (a
  // particle such as "de" coded with and without the next word, or the words apart),
  // each part's tokens in turn, a token given once. Empty for a name without a letter
  // the rules code. False, with OUT empty, for a name that is not valid UTF-8.
  bool Code(std::string_view name, const BeiderMorseSettings& settings, std::string& out);

  struct Room;

 private:
  std::unique_ptr<Room> room_;
};

}  // namespace quilmark::soundex
