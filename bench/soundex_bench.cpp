// Time per name of the coder over the census surname list: the coder itself, the padded
// and short-name coders that the soundex tool calls, and the public C++ and C interfaces.
//
// The list as texts of 256 bytes is 22 MB; coded in file order it would time the
// memory rather than the coder, which a caller meets with the name it has just read
// at hand. So the names go through in blocks that stay in the cache, and only the
// coding of each block is timed. ListFromMemory shows the other figure.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "census_blocks.h"
#include "quilmark/soundex.hpp"
#include "soundex/short_names.h"
#include "soundex/soundex.h"
#include "text/alphabet.h"

using namespace quilmark;

namespace {

using census_blocks::CountNames;
using census_blocks::Names;

// The program's coder on texts, as the program gives it a name (a block is 128 KB).
void CodeEveryName(benchmark::State& state) {
  census_blocks::CodeEveryName<text::Text>(
      state, [](const text::Text& name) { benchmark::DoNotOptimize(soundex::SoundexCode(name)); });
}

// The census names one after another, each ended by an LF as the tool reads them, with
// slack after the last: where each starts and its length.
struct PaddedNames {
  std::string buffer;
  std::vector<std::pair<size_t, size_t>> places;
  PaddedNames() {
    for (const std::string& n : Names()) {
      places.emplace_back(buffer.size(), n.size());
      buffer += n + "\n";
    }
    buffer.append(64, '\0');
  }
  const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(buffer.data()); }
};

// The padded coder that the soundex tool calls, on names in a padded buffer.
void Padded(benchmark::State& state) {
  const PaddedNames names;
  const soundex::CoderSettings settings{false, true, nullptr};
  for (auto _ : state)
    for (const auto& [at, n] : names.places)
      benchmark::DoNotOptimize(soundex::SoundexCharactersPadded(names.Bytes() + at, n, settings));
  CountNames(state);
}
BENCHMARK(Padded);

#if defined(QUILMARK_SHORT_NAMES)
// The short-name coder that the soundex tool calls first, on the same buffer; the few longer
// names go to the padded coder.
[[QUILMARK_SHORT_NAMES_TARGET]] void CodeShortNames(benchmark::State& state,
                                                    const PaddedNames& names) {
  const soundex::CoderSettings settings{false, true, nullptr};
  const soundex::ShortNameTables tables = soundex::ShortNameTablesFor(settings);
  const uint8_t* bytes = names.Bytes();
  for (auto _ : state) {
    for (const auto& [at, n] : names.places) {
      uint32_t code = soundex::ShortNameCharacters(tables, bytes + at, n);
      if (code == soundex::NotShort)
        code = soundex::SoundexCharactersPadded(bytes + at, n, settings);
      benchmark::DoNotOptimize(code);
    }
  }
}

void ShortNames(benchmark::State& state) {
  if (!soundex::ShortNamesSupported()) {
    state.SkipWithError("no AVX2 here");
    return;
  }
  CodeShortNames(state, PaddedNames());
  CountNames(state);
}
BENCHMARK(ShortNames);
#endif

void Configure(bool russell, bool with_table) {
  soundex::UseRussellSoundex = russell;
  soundex::FoldAccents = true;
  if (!with_table) {
    text::LoadAlphabetFrom("");
    return;
  }
  const auto file = std::filesystem::temp_directory_path() /
                    ("qm_bench_alphabet_" + std::to_string(::getpid()) + ".dat");
  std::ofstream(file, std::ios::binary) << "German\r\n\x81\x84\x94\r\n\x9A\x8E\x99\r\n";
  text::LoadAlphabetFrom(file.string());
  std::filesystem::remove(file);
}

void Miracode(benchmark::State& state) {
  Configure(false, false);
  CodeEveryName(state);
}

void Russell(benchmark::State& state) {
  Configure(true, false);
  CodeEveryName(state);
}

void WithAlphabetTable(benchmark::State& state) {
  Configure(false, true);
  if (!text::Alphabet.AlphabetLoaded) {
    state.SkipWithError("no alphabet table");
    return;
  }
  CodeEveryName(state);
}

// The whole list as one vector of texts, coded in order: mostly the memory's time.
void ListFromMemory(benchmark::State& state) {
  Configure(false, false);
  static const std::vector<text::Text> texts(Names().begin(), Names().end());
  for (auto _ : state)
    for (const text::Text& name : texts) benchmark::DoNotOptimize(soundex::SoundexCode(name));
  CountNames(state);
}

// The public interfaces as a caller uses them: each name from its own string.
const std::vector<std::string>& AccentedNames() {
  static const std::vector<std::string> names = [] {
    const char* accents[] = {"\xC3\xA9", "\xC3\xBC", "\xC5\x82",
                             "\xC5\xA1", "\xC3\xB8", "\xC4\x8D"};
    std::vector<std::string> list;
    size_t i = 0;
    for (const std::string& n : Names()) {
      std::string accented = n;
      accented.replace(1 + i % (n.size() > 1 ? n.size() - 1 : 1), 1,
                       accents[i % std::size(accents)]);
      list.push_back(accented);
      ++i;
    }
    return list;
  }();
  return names;
}

void PublicCpp(benchmark::State& state) {
  for (auto _ : state)
    for (const std::string& name : Names()) benchmark::DoNotOptimize(quilmark::Soundex(name));
  CountNames(state);
}

template <bool Accented>
void PublicUtf8(benchmark::State& state) {
  const auto& names = Accented ? AccentedNames() : Names();
  for (auto _ : state)
    for (const std::string& name : names) benchmark::DoNotOptimize(quilmark::SoundexUtf8(name));
  CountNames(state);
}

template <bool Accented>
void PublicC(benchmark::State& state) {
  const auto& names = Accented ? AccentedNames() : Names();
  char code[5];
  for (auto _ : state)
    for (const std::string& name : names)
      benchmark::DoNotOptimize(quilmark_soundex(name.data(), name.size(), 0, code));
  CountNames(state);
}

// The batch entry over every name at once, as a binding codes a column.
template <bool Accented>
void PublicCMany(benchmark::State& state) {
  const auto& names = Accented ? AccentedNames() : Names();
  std::vector<const char*> pointers;
  std::vector<size_t> lengths;
  for (const std::string& name : names) {
    pointers.push_back(name.data());
    lengths.push_back(name.size());
  }
  std::vector<char> codes(5 * names.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        quilmark_soundex_many(pointers.data(), lengths.data(), names.size(), 0, codes.data()));
    benchmark::ClobberMemory();
  }
  CountNames(state);
}

BENCHMARK(PublicCpp);
BENCHMARK(PublicCMany<false>)->Name("PublicCMany/plain");
BENCHMARK(PublicCMany<true>)->Name("PublicCMany/accented");
BENCHMARK(PublicUtf8<false>)->Name("PublicUtf8/plain");
BENCHMARK(PublicUtf8<true>)->Name("PublicUtf8/accented");
BENCHMARK(PublicC<false>)->Name("PublicC/plain");
BENCHMARK(PublicC<true>)->Name("PublicC/accented");
BENCHMARK(Miracode)->UseManualTime();
BENCHMARK(Russell)->UseManualTime();
BENCHMARK(WithAlphabetTable)->UseManualTime();
BENCHMARK(ListFromMemory);

}  // namespace

BENCHMARK_MAIN();
