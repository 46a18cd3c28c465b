// The Beider-Morse coder on any bytes, in every name type, rule type and way of reading
// words, with the languages guessed or named. Checked: a name is refused exactly when it
// is not valid UTF-8; the tokens are distinct, none empty, few and short (the phoneme cap
// and the letter limit bound them); and a coder that has coded other names gives what a
// fresh one gives, so nothing of one name leaks into the next.
#include <set>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "soundex/beider_morse.h"
#include "text/codepage.h"

using namespace quilmark;

namespace {

bool ValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    char32_t cp;
    const int n = text::DecodeUtf8(s.substr(i), cp);
    if (n <= 0) return false;
    i += size_t(n);
  }
  return true;
}

// The languages a fuzzed byte names: none (guessed), one, several.
constexpr std::string_view LanguageLists[] = {
    "", "any", "spanish", "french,hebrew", "polish russian", "english+german"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  soundex::BeiderMorseSettings settings;
  settings.name_type = soundex::BeiderMorseNameType(data[0] % 3);
  settings.rule_type = soundex::BeiderMorseRuleType((data[0] / 3) % 2);
  settings.words_apart = (data[0] / 6) % 2 != 0;
  const std::string_view list = LanguageLists[data[1] % std::size(LanguageLists)];
  // A list with a language the name type lacks is refused whole; then the guess stands.
  soundex::BeiderMorseLanguages(settings.name_type, list, &settings.languages, nullptr);
  const std::string_view name(reinterpret_cast<const char*>(data + 2), size - 2);

  static soundex::BeiderMorseCoder used;  // keeps its room from earlier inputs
  std::string out;
  const bool coded = used.Code(name, settings, out);
  fuzz::Require(coded == ValidUtf8(name), "a name refused though valid UTF-8, or taken though not");
  if (!coded) {
    fuzz::Require(out.empty(), "a refused name with tokens");
    return 0;
  }
  std::set<std::string_view> tokens;
  for (size_t from = 0; from <= out.size() && !out.empty();) {
    const size_t to = std::min(out.find('|', from), out.size());
    const std::string_view token(out.data() + from, to - from);
    fuzz::Require(!token.empty(), "an empty token");
    fuzz::Require(tokens.insert(token).second, "a token given twice");
    fuzz::Require(token.size() <= 8 * soundex::BeiderMorseMaxLetters, "a token too long");
    from = to + 1;
  }
  fuzz::Require(out.size() < (size_t(1) << 22), "tokens beyond any bound");

  soundex::BeiderMorseCoder fresh;
  std::string again;
  fresh.Code(name, settings, again);
  fuzz::Require(again == out, "a coder's earlier names change its tokens");
  return 0;
}
