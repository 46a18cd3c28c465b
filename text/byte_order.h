#pragma once
// Bytes read and written as little-endian words, byte 0 the lowest, whatever the machine:
// the word tricks of the coders and the tool count bytes from the low end. On a
// little-endian machine each is a plain load or store, with nothing else for the compiler
// to see; on a big-endian one a load or store and a byte swap.
#include <bit>
#include <cstdint>
#include <cstring>

namespace quilmark::text {

constexpr bool BigEndian = std::endian::native == std::endian::big;
static_assert(BigEndian || std::endian::native == std::endian::little, "a mixed-endian machine");

// W with byte 0 as its lowest on this machine, or back: the same either way.
constexpr uint64_t LittleEndian(uint64_t w) { return BigEndian ? __builtin_bswap64(w) : w; }
constexpr uint32_t LittleEndian(uint32_t w) { return BigEndian ? __builtin_bswap32(w) : w; }
constexpr uint16_t LittleEndian(uint16_t w) { return BigEndian ? __builtin_bswap16(w) : w; }

inline uint64_t LoadLittle64(const void* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  if constexpr (BigEndian) w = __builtin_bswap64(w);
  return w;
}

inline uint32_t LoadLittle32(const void* p) {
  uint32_t w;
  std::memcpy(&w, p, sizeof w);
  if constexpr (BigEndian) w = __builtin_bswap32(w);
  return w;
}

inline uint16_t LoadLittle16(const void* p) {
  uint16_t w;
  std::memcpy(&w, p, sizeof w);
  if constexpr (BigEndian) w = __builtin_bswap16(w);
  return w;
}

inline void StoreLittle64(void* p, uint64_t w) {
  if constexpr (BigEndian) w = __builtin_bswap64(w);
  std::memcpy(p, &w, sizeof w);
}

inline void StoreLittle32(void* p, uint32_t w) {
  if constexpr (BigEndian) w = __builtin_bswap32(w);
  std::memcpy(p, &w, sizeof w);
}

inline void StoreLittle16(void* p, uint16_t w) {
  if constexpr (BigEndian) w = __builtin_bswap16(w);
  std::memcpy(p, &w, sizeof w);
}

}  // namespace quilmark::text
