#pragma once
// The Soundex coder's entry points, one record of them for each kernel: every caller (the
// C and C++ interfaces, the batch, the soundex tool) calls through the record of the
// kernel in use, chosen once, and never asks which kernel that is.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "quilmark/soundex.hpp"
#include "soundex/kernels.h"
#include "soundex/soundex.h"

namespace quilmark::short_codes {
struct ShortTables;
}

namespace quilmark::soundex_kernels {

struct Entry {
  soundex::Kernel kernel;
  // quilmark_soundex_with, and quilmark_soundex with its arguments where its caller put
  // them.
  size_t (*code)(const quilmark_alphabet* alphabet, const char* utf8, size_t length,
                 unsigned options, char code[5]);
  size_t (*code_no_table)(const char* utf8, size_t length, unsigned options, char code[5]);
  // The codes of COUNT names in UTF-8 into 5 bytes each, as quilmark_soundex_many; returns
  // how many were invalid.
  size_t (*code_many)(const char* const* names, const size_t* lengths, size_t count,
                      const soundex::CoderSettings& settings, char* codes);
  // The packed code of a name (the first character in the low byte, 0 for none) in UTF-8,
  // false for invalid UTF-8; and of a name in code page 437.
  bool (*code_utf8)(std::string_view name, const soundex::CoderSettings& settings, uint32_t& code);
  uint32_t (*code_cp437)(std::string_view name, const soundex::CoderSettings& settings);
  // The C++ interface's Soundex and SoundexUtf8 with OPTIONS, and with the defaults (OPTIONS
  // then null).
  std::string (*soundex)(std::string_view name, const SoundexOptions* options);
  std::string (*soundex_default)(std::string_view name, const SoundexOptions* options);
  std::optional<std::string> (*soundex_utf8)(std::string_view name, const SoundexOptions* options);
  std::optional<std::string> (*soundex_utf8_default)(std::string_view name,
                                                     const SoundexOptions* options);
  // The short-name coder's tables of a coding (short_codes::CodingIndex), where this
  // kernel runs that coder; null where it does not.
  const short_codes::ShortTables* (*short_tables)(unsigned coding);
};

// Each kernel's record by the low bits of soundex::kernel_choice::Active's value: the
// portable kernel's, the vector kernel's, then twice the one that chooses on its first
// call (NotChosen).
extern const std::array<Entry, 4> ByKernel;

// The record of the kernel in use: one load to find it, with no test.
inline const Entry& Active() {
  return ByKernel[soundex::kernel_choice::Active.load(std::memory_order_relaxed) & 3];
}

}  // namespace quilmark::soundex_kernels
