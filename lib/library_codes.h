#pragma once
// The library's Soundex codes at the speed of the soundex tool: a name of up to 32 bytes
// goes to the short-name coder (lib/short_codes.h), and only the names that coder leaves
// take the conversion to code page 437 and the general coder. The choice is made inline,
// so that a call of the library reaches the coder in one call.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "soundex/short_names.h"
#include "soundex/soundex.h"
#include "text/byte_order.h"

namespace quilmark::library_codes {

// The general way: NAME converted to code page 437 (false for invalid UTF-8), then the
// coder; or NAME in code page 437 straight to the coder.
bool GeneralUtf8(std::string_view name, const soundex::CoderSettings& settings, uint32_t& code);
uint32_t GeneralCp437(std::string_view name, const soundex::CoderSettings& settings);

#if defined(QUILMARK_SHORT_NAMES)
// The short-name coder's code of the N bytes at NAME (null when N is 0), in UTF-8 or in code
// page 437, with the coding short_codes::CodingIndex gives; soundex::NotShort for a name it
// leaves to the general way. Only where soundex::ShortNamesSupported().
uint32_t ShortUtf8(const char* name, size_t n, unsigned coding);
uint32_t ShortCp437(const char* name, size_t n, unsigned coding);
#endif

// The packed code of NAME (the first character in the low byte, 0 for a name without a
// letter), in UTF-8; false for invalid UTF-8.
bool SoundexUtf8(std::string_view name, const soundex::CoderSettings& settings, uint32_t& code);
// The same for a NAME in code page 437.
uint32_t SoundexCp437(std::string_view name, const soundex::CoderSettings& settings);

// The codes of COUNT names in UTF-8, each into 5 bytes of CODES: the code and a NUL, or
// only the NUL for a name without a letter or an invalid one. Returns how many were
// invalid.
size_t SoundexUtf8Many(const char* const* names, const size_t* lengths, size_t count,
                       const soundex::CoderSettings& settings, char* codes);

// The code's characters and a NUL into CODE; returns the length, 4 or 0.
inline size_t Unpack(uint32_t characters, char* code) {
  static_assert(soundex::CodeText::Capacity == 4);
  text::StoreLittle32(code, characters);  // the first character is the low byte
  code[4] = '\0';
  if (characters == 0) code[0] = '\0';
  return characters != 0 ? 4 : 0;
}

}  // namespace quilmark::library_codes
