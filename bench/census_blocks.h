#pragma once
// The census surname list for the coder benchmarks, and the timing they share: the names
// go through in blocks that stay in the cache, and only the coding of each block is timed,
// as a caller codes a name it has just read. SURNAMES_FILE names the list.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace census_blocks {

constexpr size_t BlockSize = 512;

inline const std::vector<std::string>& Names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    std::ifstream in(SURNAMES_FILE);
    for (std::string line; std::getline(in, line);) list.push_back(line);
    return list;
  }();
  return names;
}

// Names per second, and its inverse as ns_per_name, for a run over every name.
inline void CountNames(benchmark::State& state) {
  const double names = double(state.iterations()) * double(Names().size());
  state.SetItemsProcessed(int64_t(names));
  state.counters["ns_per_name"] =
      benchmark::Counter(names, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Every name, made a NAME first (outside the time), coded by CODE_ONE; the time of the
// calls alone is reported. The benchmark is registered with UseManualTime.
template <typename Name, typename CodeOne>
void CodeEveryName(benchmark::State& state, CodeOne code_one) {
  const auto& names = Names();
  if (names.empty()) {
    state.SkipWithError("no names in " SURNAMES_FILE);
    return;
  }
  std::vector<Name> block(BlockSize);
  for (auto _ : state) {
    std::chrono::steady_clock::duration coding{};
    for (size_t start = 0; start < names.size(); start += BlockSize) {
      const size_t count = std::min(BlockSize, names.size() - start);
      for (size_t k = 0; k < count; ++k) block[k] = Name(names[start + k]);
      const auto begin = std::chrono::steady_clock::now();
      for (size_t k = 0; k < count; ++k) code_one(block[k]);
      coding += std::chrono::steady_clock::now() - begin;
    }
    state.SetIterationTime(std::chrono::duration<double>(coding).count());
  }
  CountNames(state);
}

}  // namespace census_blocks
