// Time per name of the phonetic coders beside Soundex over the census surname list,
// as bench/soundex_bench.cpp times the Soundex coder: the names go through in blocks that
// stay in the cache, and only the coding of each block is timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "census_blocks.h"
#include "quilmark/codes.h"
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
#include "text/alphabet.h"

using namespace quilmark;

namespace {

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Folding on and no alphabet table, made once, as a caller that codes many names makes
// its settings.
constexpr soundex::CoderSettings Settings{false, true, nullptr};

template <typename CodeOne>
void CodeEveryName(benchmark::State& state, CodeOne code_one) {
  soundex::FoldAccents = true;
  text::LoadAlphabetFrom("");
  census_blocks::CodeEveryName<std::string>(state, code_one);
}

void DaitchMokotoff(benchmark::State& state) {
  soundex::DaitchMokotoffCodes codes;
  CodeEveryName(state, [&](const std::string& name) {
    soundex::DaitchMokotoffCode(Bytes(name), name.size(), Settings, codes);
    benchmark::DoNotOptimize(codes);
  });
}

// With the codes joined by "|", as the tool prints them and commons-codec returns them.
void DaitchMokotoffJoined(benchmark::State& state) {
  soundex::DaitchMokotoffCodes codes;
  uint8_t joined[soundex::DaitchMokotoffJoinedMax];
  CodeEveryName(state, [&](const std::string& name) {
    soundex::DaitchMokotoffCode(Bytes(name), name.size(), Settings, codes);
    benchmark::DoNotOptimize(soundex::JoinCodes(codes, joined));
    benchmark::DoNotOptimize(joined);
  });
}

void Cologne(benchmark::State& state) {
  uint8_t out[2 * 256];
  CodeEveryName(state, [&](const std::string& name) {
    const size_t length = std::min(name.size(), sizeof out / 2);
    benchmark::DoNotOptimize(soundex::CologneCode(Bytes(name), length, Settings, out, sizeof out));
    benchmark::DoNotOptimize(out);
  });
}

void RefinedSoundex(benchmark::State& state) {
  uint8_t out[256 + 1];
  CodeEveryName(state, [&](const std::string& name) {
    const size_t length = std::min(name.size(), sizeof out - 1);
    benchmark::DoNotOptimize(
        soundex::RefinedSoundexCode(Bytes(name), length, Settings, out, sizeof out));
    benchmark::DoNotOptimize(out);
  });
}

// A coder of codes of at most MAX characters.
template <size_t (*Code)(const uint8_t*, size_t, const soundex::CoderSettings&, uint8_t*),
          size_t Max>
void Fixed(benchmark::State& state) {
  uint8_t out[Max];
  CodeEveryName(state, [&](const std::string& name) {
    benchmark::DoNotOptimize(Code(Bytes(name), name.size(), Settings, out));
    benchmark::DoNotOptimize(out);
  });
}

void Nysiis(benchmark::State& state) { Fixed<soundex::NysiisCode, soundex::NysiisLength>(state); }

void Caverphone(benchmark::State& state) {
  Fixed<soundex::CaverphoneCode, soundex::CaverphoneLength>(state);
}

void MatchRating(benchmark::State& state) {
  Fixed<soundex::MatchRatingCodex, soundex::MatchRatingLength>(state);
}

void Metaphone(benchmark::State& state) {
  Fixed<soundex::MetaphoneCode, soundex::MetaphoneLength>(state);
}

// Joined as the tool prints them.
void DoubleMetaphone(benchmark::State& state) {
  soundex::DoubleMetaphoneCodes codes;
  uint8_t joined[soundex::DoubleMetaphoneJoinedMax];
  CodeEveryName(state, [&](const std::string& name) {
    soundex::DoubleMetaphoneCode(Bytes(name), name.size(), Settings, codes);
    benchmark::DoNotOptimize(soundex::JoinCodes(codes, joined));
    benchmark::DoNotOptimize(joined);
  });
}

// Beider-Morse in each name type and rule type, its tokens joined by "|" as the tool
// prints them and commons-codec returns them; the languages guessed.
template <soundex::BeiderMorseNameType NameType, soundex::BeiderMorseRuleType RuleType,
          bool WordsApart = false>
void BeiderMorse(benchmark::State& state) {
  soundex::BeiderMorseCoder coder;
  soundex::BeiderMorseSettings settings;
  settings.name_type = NameType;
  settings.rule_type = RuleType;
  settings.words_apart = WordsApart;
  std::string tokens;
  CodeEveryName(state, [&](const std::string& name) {
    coder.Code(name, settings, tokens);
    benchmark::DoNotOptimize(tokens.data());
  });
}

using NameType = soundex::BeiderMorseNameType;
using RuleType = soundex::BeiderMorseRuleType;

BENCHMARK(DaitchMokotoff)->UseManualTime();
BENCHMARK(DaitchMokotoffJoined)->UseManualTime();
BENCHMARK(Cologne)->UseManualTime();
BENCHMARK(RefinedSoundex)->UseManualTime();
BENCHMARK(Nysiis)->UseManualTime();
BENCHMARK(Caverphone)->UseManualTime();
BENCHMARK(MatchRating)->UseManualTime();
BENCHMARK(Metaphone)->UseManualTime();
BENCHMARK(DoubleMetaphone)->UseManualTime();
BENCHMARK(BeiderMorse<NameType::Generic, RuleType::Approx>)
    ->Name("BeiderMorseGenericApprox")
    ->UseManualTime();
BENCHMARK(BeiderMorse<NameType::Generic, RuleType::Exact>)
    ->Name("BeiderMorseGenericExact")
    ->UseManualTime();
BENCHMARK(BeiderMorse<NameType::Ashkenazi, RuleType::Approx>)
    ->Name("BeiderMorseAshkenaziApprox")
    ->UseManualTime();
BENCHMARK(BeiderMorse<NameType::Ashkenazi, RuleType::Exact>)
    ->Name("BeiderMorseAshkenaziExact")
    ->UseManualTime();
BENCHMARK(BeiderMorse<NameType::Sephardic, RuleType::Approx>)
    ->Name("BeiderMorseSephardicApprox")
    ->UseManualTime();
BENCHMARK(BeiderMorse<NameType::Sephardic, RuleType::Exact>)
    ->Name("BeiderMorseSephardicExact")
    ->UseManualTime();
BENCHMARK(BeiderMorse<NameType::Generic, RuleType::Approx, true>)
    ->Name("BeiderMorseGenericApproxWordsApart")
    ->UseManualTime();
BENCHMARK(BeiderMorse<NameType::Ashkenazi, RuleType::Approx, true>)
    ->Name("BeiderMorseAshkenaziApproxWordsApart")
    ->UseManualTime();
BENCHMARK(BeiderMorse<NameType::Sephardic, RuleType::Approx, true>)
    ->Name("BeiderMorseSephardicApproxWordsApart")
    ->UseManualTime();

// Every code of the library's table through its row's coder, as a binding calls it
// (Table/NAME; Table/VARIANT_NAME for a variant): the defaults, an interrupt check set,
// and the room the PostgreSQL extension gives, so that the extension's cost a row can be
// set beside its coder's.
int NeverInterrupted(void*) { return 0; }

void TableCode(benchmark::State& state, const quilmark_code* code, unsigned options) {
  quilmark_settings settings{};
  settings.options = options;
  settings.interrupted = NeverInterrupted;
  std::vector<char> out;
  census_blocks::CodeEveryName<std::string>(state, [&](const std::string& name) {
    const size_t room = code->max_length != 0 ? code->max_length : name.size() + 64;
    if (out.size() < room + 1) out.resize(room + 1);
    benchmark::DoNotOptimize(code->code(&settings, name.data(), name.size(), out.data(), room + 1));
    benchmark::DoNotOptimize(out.data());
  });
}

const bool TableRegistered = [] {
  size_t count;
  const quilmark_code* codes = quilmark_codes(&count);
  for (size_t i = 0; i < count; ++i) {
    const quilmark_code* code = &codes[i];
    benchmark::RegisterBenchmark(("Table/" + std::string(code->name)).c_str(),
                                 [code](benchmark::State& state) { TableCode(state, code, 0); })
        ->UseManualTime();
    if (code->variant != nullptr)
      benchmark::RegisterBenchmark(
          ("Table/" + std::string(code->variant) + "_" + code->name).c_str(),
          [code](benchmark::State& state) { TableCode(state, code, code->variant_options); })
          ->UseManualTime();
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
