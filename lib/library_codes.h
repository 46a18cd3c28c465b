#pragma once
// The library's Soundex codes at the speed of the soundex tool, the ways each kernel's
// record (lib/soundex_kernels.h) is made of: with the vector kernel a name of up to 32
// bytes goes to the short-name coder (lib/short_codes.h), with the portable one to the
// padded coder, and only the names they leave take the conversion to code page 437 and the
// general coder.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "soundex/page_reads.h"
#include "soundex/short_names.h"
#include "soundex/soundex.h"
#include "text/byte_order.h"

namespace quilmark::short_codes {
struct ShortTables;
}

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

// The bits of a name's bytes in its first word and in its second, by its length up to 16:
// from tables, since a test of the length would be a branch on it, and names vary too much
// in length to predict one.
inline constexpr auto FirstWordBytes = [] {
  std::array<uint64_t, 17> bytes{};
  for (size_t n = 0; n <= 16; ++n) bytes[n] = n >= 8 ? ~uint64_t(0) : (uint64_t(1) << 8 * n) - 1;
  return bytes;
}();
inline constexpr auto SecondWordBytes = [] {
  std::array<uint64_t, 17> bytes{};
  for (size_t n = 0; n <= 16; ++n) bytes[n] = n <= 8 ? 0 : FirstWordBytes[n - 8];
  return bytes;
}();

// The high bit of each byte of the 8 at P that is not printable ASCII (below blank, 7Fh,
// above).
inline uint64_t OutsidePrintable(const uint8_t* p) {
  constexpr uint64_t High = 0x8080808080808080ull, Every = 0x0101010101010101ull;
  const uint64_t w = text::LoadLittle64(p);  // the bytes of the masks below in name order
  const uint64_t low7 = w & ~High;
  return (~(low7 + Every * 0x60) & High) | ((low7 + Every) & High) | (w & High);
}

// Whether the N bytes at P (at most 16, and 16 readable) are all printable ASCII.
inline bool PrintableShort(const uint8_t* p, size_t n) {
  return ((OutsidePrintable(p) & FirstWordBytes[n]) |
          (OutsidePrintable(p + 8) & SecondWordBytes[n])) == 0;
}

// Whether the N bytes at P (at most 16, and 16 readable) are all ASCII, control
// characters included.
inline bool AsciiShort(const uint8_t* p, size_t n) {
  return (((text::LoadLittle64(p) & FirstWordBytes[n]) |
           (text::LoadLittle64(p + 8) & SecondWordBytes[n])) &
          0x8080808080808080ull) == 0;
}

// The same for N up to 32, and 32 readable.
inline bool PrintablePadded(const uint8_t* p, size_t n) {
#if defined(__SSE2__)
  // Signed bytes: those from 80h on are below blank too. Both halves at once, with no
  // branch on the length.
  const auto outside = [](const uint8_t* at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return uint32_t(_mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20)),
                                                   _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F)))));
  };
  return ((outside(p) | outside(p + 16) << 16) & uint32_t((uint64_t(1) << n) - 1)) == 0;
#else
  if (n <= 16) [[likely]]
    return PrintableShort(p, n);
  return PrintableShort(p, 16) && PrintableShort(p + 16, n - 16);
#endif
}

// The code of a name of N bytes at PADDED (at most soundex::ShortNameLength, and 64 bytes
// readable) that is not plain ASCII, by the fast conversion; false for one it leaves.
bool ConvertedShort(const uint8_t* padded, size_t n, const soundex::CoderSettings& settings,
                    uint32_t& code);

inline bool PortableShortAt(const uint8_t* padded, size_t n, const soundex::CoderSettings& settings,
                            uint32_t& code) {
  // Printable ASCII is its own code page 437 text: straight to the coder.
  if (PrintablePadded(padded, n)) [[likely]] {
    code = soundex::SoundexCharactersPadded(padded, n, settings);
    return true;
  }
  return ConvertedShort(padded, n, settings, code);
}

// The same for a NAME near the end of its page, from a copy.
bool CopiedShort(std::string_view name, const soundex::CoderSettings& settings, uint32_t& code);

// The portable kernel's code of a NAME of at most soundex::ShortNameLength bytes that the
// fast conversion takes (plain ASCII and the two-byte letters): coded where it lies when
// it may be read past, as the coder and the conversion read, else from a copy; false for
// any other name.
inline bool PortableShort(std::string_view name, const soundex::CoderSettings& settings,
                          uint32_t& code) {
  // An empty name's pointer may be the end of its memory, with no byte there to read.
  if (name.empty() || name.size() > soundex::ShortNameLength) return false;
  const auto* p = reinterpret_cast<const uint8_t*>(name.data());
  if (!soundex::MayReadFrom(p, 2 * soundex::ShortNameLength)) [[unlikely]]
    return CopiedShort(name, settings, code);
  return PortableShortAt(p, name.size(), settings, code);
}

// Each kernel's way to the packed code of NAME (the first character in the low byte, 0
// for a name without a letter) in UTF-8, false for invalid UTF-8; and of a NAME in code
// page 437; and of COUNT names in UTF-8, each into 5 bytes of CODES (the code and a NUL,
// or only the NUL for a name without a letter or an invalid one), returning how many
// were invalid. The portable kernel codes short names by PortableShort; the vector kernel
// gives what the short-name coder takes to it.
bool PortableUtf8(std::string_view name, const soundex::CoderSettings& settings, uint32_t& code);
size_t PortableUtf8Many(const char* const* names, const size_t* lengths, size_t count,
                        const soundex::CoderSettings& settings, char* codes);
#if defined(QUILMARK_SHORT_NAMES)
bool ShortOrGeneralUtf8(std::string_view name, const soundex::CoderSettings& settings,
                        uint32_t& code);
uint32_t ShortOrGeneralCp437(std::string_view name, const soundex::CoderSettings& settings);
size_t ShortUtf8Many(const char* const* names, const size_t* lengths, size_t count,
                     const soundex::CoderSettings& settings, char* codes);
// One name as ShortUtf8Many codes it, by the short-name coder tables T of SETTINGS' coding;
// false for an invalid name (CODE then 0).
bool ShortManyOne(const short_codes::ShortTables& t, const char* name, size_t n,
                  const soundex::CoderSettings& settings, uint32_t& code);
#endif

// The code's characters and a NUL into CODE; returns the length, 4 or 0.
inline size_t Unpack(uint32_t characters, char* code) {
  static_assert(soundex::CodeText::Capacity == 4);
  text::StoreLittle32(code, characters);  // the first character is the low byte
  code[4] = '\0';
  if (characters == 0) code[0] = '\0';
  return characters != 0 ? 4 : 0;
}

}  // namespace quilmark::library_codes
