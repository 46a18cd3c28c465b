// Time per name of the Daitch-Mokotoff and Cologne coders over the census surname list,
// as bench/soundex_bench.cpp times the Soundex coder: the names go through in blocks that
// stay in the cache, and only the coding of each block is timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "soundex/cologne.h"
#include "soundex/daitch_mokotoff.h"
#include "soundex/soundex.h"
#include "text/alphabet.h"

using namespace quilmark;

namespace {

constexpr size_t BlockSize = 512;

const std::vector<std::string>& Names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    std::ifstream in(SURNAMES_FILE);
    for (std::string line; std::getline(in, line);) list.push_back(line);
    return list;
  }();
  return names;
}

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// CODE_ONE codes one name; the time of the calls alone is reported.
template <typename CodeOne>
void CodeEveryName(benchmark::State& state, CodeOne code_one) {
  soundex::FoldAccents = true;
  text::LoadAlphabetFrom("");
  const auto& names = Names();
  if (names.empty()) {
    state.SkipWithError("no names in " SURNAMES_FILE);
    return;
  }
  std::vector<std::string> block(BlockSize);
  for (auto _ : state) {
    std::chrono::steady_clock::duration coding{};
    for (size_t start = 0; start < names.size(); start += BlockSize) {
      const size_t count = std::min(BlockSize, names.size() - start);
      for (size_t k = 0; k < count; ++k) block[k] = names[start + k];
      const auto begin = std::chrono::steady_clock::now();
      for (size_t k = 0; k < count; ++k) code_one(block[k]);
      coding += std::chrono::steady_clock::now() - begin;
    }
    state.SetIterationTime(std::chrono::duration<double>(coding).count());
  }
  const double coded = double(state.iterations()) * double(names.size());
  state.SetItemsProcessed(int64_t(coded));
  state.counters["ns_per_name"] =
      benchmark::Counter(coded, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void DaitchMokotoff(benchmark::State& state) {
  soundex::DaitchMokotoffCodes codes;
  CodeEveryName(state, [&](const std::string& name) {
    soundex::DaitchMokotoffCode(Bytes(name), name.size(), soundex::ProgramSettings(), codes);
    benchmark::DoNotOptimize(codes);
  });
}

// With the codes joined by "|", as the tool prints them and commons-codec returns them.
void DaitchMokotoffJoined(benchmark::State& state) {
  soundex::DaitchMokotoffCodes codes;
  uint8_t joined[soundex::DaitchMokotoffJoinedMax];
  CodeEveryName(state, [&](const std::string& name) {
    soundex::DaitchMokotoffCode(Bytes(name), name.size(), soundex::ProgramSettings(), codes);
    benchmark::DoNotOptimize(soundex::JoinCodes(codes, joined));
    benchmark::DoNotOptimize(joined);
  });
}

void Cologne(benchmark::State& state) {
  uint8_t out[2 * 256];
  CodeEveryName(state, [&](const std::string& name) {
    const size_t length = std::min(name.size(), sizeof out / 2);
    benchmark::DoNotOptimize(
        soundex::CologneCode(Bytes(name), length, soundex::ProgramSettings(), out, sizeof out));
    benchmark::DoNotOptimize(out);
  });
}

BENCHMARK(DaitchMokotoff)->UseManualTime();
BENCHMARK(DaitchMokotoffJoined)->UseManualTime();
BENCHMARK(Cologne)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
