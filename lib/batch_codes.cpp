#include "lib/batch_codes.h"

#if defined(QUILMARK_SHORT_NAMES)

#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "lib/library_codes.h"
#include "lib/short_codes.h"
#include "soundex/page_reads.h"
#include "text/byte_order.h"

namespace quilmark::batch_codes {

namespace {

using V = __m256i;

#define QUILMARK_BATCH_OP [[QUILMARK_SHORT_NAMES_TARGET, gnu::always_inline]] inline

QUILMARK_BATCH_OP V Splat(uint8_t byte) { return _mm256_set1_epi8(char(byte)); }
// Sixteen bytes of a table in each half, as the byte shuffle reads them.
QUILMARK_BATCH_OP V Row(const uint8_t* row) {
  return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(row)));
}

// The names' bytes turned about: from a register a name (the first sixteen in the low half,
// the others in the high), to a register a place, each name at its number within its half.
// Each round interleaves register K with register K + 8, which moves the four bits of a
// register's number one place into the bits of a byte's; four rounds exchange them.
QUILMARK_BATCH_OP void TurnRound(const V (&from)[BatchLength], V (&to)[BatchLength]) {
#pragma GCC unroll 8
  for (size_t k = 0; k < BatchLength / 2; ++k) {
    to[2 * k] = _mm256_unpacklo_epi8(from[k], from[k + BatchLength / 2]);
    to[2 * k + 1] = _mm256_unpackhi_epi8(from[k], from[k + BatchLength / 2]);
  }
}
QUILMARK_BATCH_OP void TurnAbout(V (&v)[BatchLength]) {
  V other[BatchLength];
  TurnRound(v, other);
  TurnRound(other, v);
  TurnRound(v, other);
  TurnRound(other, v);
}

// Each place's number in every byte, to tell the names that reach it by their lengths.
struct PlaceRows {
  alignas(32) uint8_t number[BatchLength][BatchNames];
};
constexpr PlaceRows PlaceNumbers = [] {
  PlaceRows rows{};
  for (size_t k = 0; k < BatchLength; ++k)
    for (size_t n = 0; n < BatchNames; ++n) rows.number[k][n] = uint8_t(k);
  return rows;
}();

// Sixteen bytes that every coding skips, where a batch has no name.
alignas(16) constexpr uint8_t NoName[BatchLength] = {};

}  // namespace

// Each place of the names in turn, all names at once: what the short-name coder finds by
// its masks over one name (the first letter, the code before each place that is not
// skipped, the first three digits that differ from it), found here by carrying it from
// place to place. A digit, once found, stands as its code with the top bit set,
// and FOUND's top bit tells the first letter found: the blends read those bits.
[[QUILMARK_SHORT_NAMES_TARGET]] uint32_t CodeBatch(const short_codes::ShortTables& t,
                                                   const char* const* names, __m256i length,
                                                   uint32_t (&codes)[BatchNames]) {
  V places[BatchLength];
#pragma GCC unroll 16
  for (size_t k = 0; k < BatchLength; ++k)
    places[k] = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(names[k]))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(names[k + 16])), 1);
  TurnAbout(places);

  // The longest, from the lengths as bytes: the greatest of each half, then of its halves.
  __m128i longest_bytes =
      _mm_max_epu8(_mm256_castsi256_si128(length), _mm256_extracti128_si256(length, 1));
  longest_bytes = _mm_max_epu8(longest_bytes, _mm_srli_si128(longest_bytes, 8));
  longest_bytes = _mm_max_epu8(longest_bytes, _mm_srli_si128(longest_bytes, 4));
  longest_bytes = _mm_max_epu8(longest_bytes, _mm_srli_si128(longest_bytes, 2));
  longest_bytes = _mm_max_epu8(longest_bytes, _mm_srli_si128(longest_bytes, 1));
  const size_t longest = std::min(size_t(_mm_cvtsi128_si32(longest_bytes) & 0xFF), BatchLength);

  const V zero = _mm256_setzero_si256();
  // A byte is taken from blank to the coding's highest: less blank, at most the highest less
  // blank, compared unsigned (every byte below blank or from 80h lies above).
  const V lowest = Splat(' ');
  const V most = _mm256_sub_epi8(Row(t.plain_highest), lowest);
  const V separators_row = Row(t.batch_rows[0]), row4 = Row(t.batch_rows[1]),
          row5 = Row(t.batch_rows[2]);
  // The digits' codes 1 to 6 with the top bit set, by the code; 0 for the others.
  const V digit_of =
      _mm256_setr_epi8(0, -127, -126, -125, -124, -123, -122, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -127,
                       -126, -125, -124, -123, -122, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  V beyond = zero, found = zero, letter = zero, before = zero;
  V digit1 = zero, digit2 = zero, digit3 = zero;
#pragma GCC unroll 16
  for (size_t k = 0; k < longest; ++k) {
    const V name = places[k];
    const V in_name = _mm256_cmpgt_epi8(
        length, _mm256_load_si256(reinterpret_cast<const V*>(PlaceNumbers.number[k])));
    beyond = _mm256_max_epu8(beyond, _mm256_and_si256(_mm256_sub_epi8(name, lowest), in_name));
    // The entry by the low four bits, from the row that bits 4 and 6 pick: below 40h the
    // separators (and nothing from 30h), from there the letters.
    const V bit4 = _mm256_slli_epi16(name, 3), bit6 = _mm256_slli_epi16(name, 1);
    const V below_letters =
        _mm256_blendv_epi8(_mm256_shuffle_epi8(separators_row, name), zero, bit4);
    const V letters =
        _mm256_blendv_epi8(_mm256_shuffle_epi8(row4, name), _mm256_shuffle_epi8(row5, name), bit4);
    const V entry = _mm256_and_si256(_mm256_blendv_epi8(below_letters, letters, bit6), in_name);
    const V code = _mm256_and_si256(entry, Splat(7));
    // A digit after the first letter counts when it differs from the code before it; it
    // goes to the first of the three places still empty, as its code with the top bit set.
    const V counted = _mm256_blendv_epi8(
        zero,
        _mm256_andnot_si256(_mm256_cmpeq_epi8(code, before), _mm256_shuffle_epi8(digit_of, code)),
        found);
    digit3 = _mm256_blendv_epi8(digit3, counted, _mm256_andnot_si256(digit3, digit2));
    digit2 = _mm256_blendv_epi8(digit2, counted, _mm256_andnot_si256(digit2, digit1));
    digit1 = _mm256_blendv_epi8(counted, digit1, digit1);
    letter = _mm256_blendv_epi8(letter, name, _mm256_andnot_si256(found, entry));
    found = _mm256_or_si256(found, entry);
    // A skipped place leaves the code before as it was.
    before = _mm256_blendv_epi8(code, before, _mm256_cmpeq_epi8(code, zero));
  }
  const V taken = _mm256_cmpeq_epi8(_mm256_subs_epu8(beyond, most), zero);

  // The codes' four characters, a name to 32 bits; a name without a letter is all 0.
  const V has_letter = _mm256_cmpgt_epi8(zero, found);
  const V zeros = _mm256_and_si256(has_letter, Splat('0'));
  letter = _mm256_and_si256(_mm256_and_si256(letter, has_letter), Splat(0xDF));
  digit1 = _mm256_or_si256(_mm256_and_si256(digit1, Splat(7)), zeros);
  digit2 = _mm256_or_si256(_mm256_and_si256(digit2, Splat(7)), zeros);
  digit3 = _mm256_or_si256(_mm256_and_si256(digit3, Splat(7)), zeros);
  const V letter_first = _mm256_unpacklo_epi8(letter, digit1);
  const V letter_second = _mm256_unpackhi_epi8(letter, digit1);
  const V last_first = _mm256_unpacklo_epi8(digit2, digit3);
  const V last_second = _mm256_unpackhi_epi8(digit2, digit3);
  const V quarter[4] = {_mm256_unpacklo_epi16(letter_first, last_first),
                        _mm256_unpackhi_epi16(letter_first, last_first),
                        _mm256_unpacklo_epi16(letter_second, last_second),
                        _mm256_unpackhi_epi16(letter_second, last_second)};
  V* out = reinterpret_cast<V*>(codes);
  _mm256_store_si256(out, _mm256_permute2x128_si256(quarter[0], quarter[1], 0x20));
  _mm256_store_si256(out + 1, _mm256_permute2x128_si256(quarter[2], quarter[3], 0x20));
  _mm256_store_si256(out + 2, _mm256_permute2x128_si256(quarter[0], quarter[1], 0x31));
  _mm256_store_si256(out + 3, _mm256_permute2x128_si256(quarter[2], quarter[3], 0x31));
  return ~uint32_t(_mm256_movemask_epi8(taken));
}

// The lengths of the batch's names as bytes into LENGTH; nonzero when some name is not for
// the batch.
[[QUILMARK_SHORT_NAMES_TARGET]] static uint32_t BatchLengths(const char* const* names,
                                                             const size_t* lengths,
                                                             __m256i& length) {
  // Four names at a time: a name is taken when it lies within its page for sixteen bytes
  // and not at its start (which also refuses a null name; one at the start of a page is
  // copied), and has at most sixteen bytes (compared unsigned, by the sign bit flipped).
  const V sign = _mm256_set1_epi64x(INT64_MIN);
  const V longest = _mm256_set1_epi64x(int64_t(BatchLength) ^ INT64_MIN);
  const V page = _mm256_set1_epi64x(int64_t(soundex::PageSize - 1));
  const V last_start = _mm256_set1_epi64x(int64_t(soundex::PageSize - BatchLength - 1));
  V refused = _mm256_setzero_si256();
  V four[BatchNames / 4];
#pragma GCC unroll 8
  for (size_t k = 0; k < BatchNames / 4; ++k) {
    const V at = _mm256_loadu_si256(reinterpret_cast<const V*>(names + 4 * k));
    four[k] = _mm256_loadu_si256(reinterpret_cast<const V*>(lengths + 4 * k));
    const V in_page = _mm256_and_si256(_mm256_sub_epi64(at, _mm256_set1_epi64x(1)), page);
    const V refuse = _mm256_or_si256(_mm256_cmpgt_epi64(in_page, last_start),
                                     _mm256_cmpgt_epi64(_mm256_xor_si256(four[k], sign), longest));
    refused = _mm256_or_si256(refused, refuse);
  }
  // The lengths as bytes, for the names taken (the others' bytes are then of no use): packed
  // by halves, which leaves the pairs of names in the order 0 2 4 .. 14 in the low half and
  // 1 3 .. 15 in the high, then interleaved back.
  const V pairs = _mm256_packus_epi16(_mm256_packus_epi32(_mm256_packus_epi32(four[0], four[1]),
                                                          _mm256_packus_epi32(four[2], four[3])),
                                      _mm256_packus_epi32(_mm256_packus_epi32(four[4], four[5]),
                                                          _mm256_packus_epi32(four[6], four[7])));
  const V halves_swapped = _mm256_permute4x64_epi64(pairs, 0x4E);
  length = _mm256_permute2x128_si256(_mm256_unpacklo_epi16(pairs, halves_swapped),
                                     _mm256_unpackhi_epi16(pairs, halves_swapped), 0x20);
  return uint32_t(!_mm256_testz_si256(refused, refused));
}

namespace {

// Where each byte of five codes and their NULs comes from, for each of the five stores of
// sixteen codes: the codes' bytes in order from the sixteen at hand, 80h for a NUL.
alignas(16) constexpr uint8_t CodePlaces[5][16] = {
    {0, 1, 2, 3, 0x80, 4, 5, 6, 7, 0x80, 8, 9, 10, 11, 0x80, 12},
    {1, 2, 3, 0x80, 4, 5, 6, 7, 0x80, 8, 9, 10, 11, 0x80, 12, 13},
    {2, 3, 0x80, 4, 5, 6, 7, 0x80, 8, 9, 10, 11, 0x80, 12, 13, 14},
    {3, 0x80, 4, 5, 6, 7, 0x80, 8, 9, 10, 11, 0x80, 12, 13, 14, 15},
    {0x80, 4, 5, 6, 7, 0x80, 8, 9, 10, 11, 0x80, 12, 13, 14, 15, 0x80}};

// The thirty-two codes and their NULs, five bytes each, in ten stores of sixteen bytes:
// each store's bytes lie within sixteen of the codes' (the last three stores' of a group
// of sixteen codes from two rows put together), and a shuffle puts them in place.
[[QUILMARK_SHORT_NAMES_TARGET]] inline void StoreCodes(const uint32_t (&packed)[BatchNames],
                                                       char* out) {
  const __m128i* in = reinterpret_cast<const __m128i*>(packed);
  __m128i* to = reinterpret_cast<__m128i*>(out);
#pragma GCC unroll 2
  for (size_t group = 0; group < 2; ++group, in += 4, to += 5) {
    const __m128i r0 = _mm_load_si128(in), r1 = _mm_load_si128(in + 1), r2 = _mm_load_si128(in + 2),
                  r3 = _mm_load_si128(in + 3);
    const __m128i rows[5] = {r0, _mm_alignr_epi8(r1, r0, 12), _mm_alignr_epi8(r2, r1, 8),
                             _mm_alignr_epi8(r3, r2, 4), r3};
#pragma GCC unroll 5
    for (size_t k = 0; k < 5; ++k)
      _mm_storeu_si128(
          to + k, _mm_shuffle_epi8(
                      rows[k], _mm_loadu_si128(reinterpret_cast<const __m128i*>(CodePlaces[k]))));
  }
}

// A name of the batch that lies too near the end of its page to be read past, or any name
// where nothing is read past (the sanitizer builds): copied into COPY.
[[gnu::noinline]] const char* Copied(const char* name, size_t n, uint8_t (&copy)[BatchLength]) {
  std::memset(copy, 0, sizeof copy);
  std::memcpy(copy, name, n);
  return reinterpret_cast<const char*>(copy);
}

}  // namespace

[[QUILMARK_SHORT_NAMES_TARGET]] size_t BatchUtf8Many(const char* const* names,
                                                     const size_t* lengths, size_t count,
                                                     const soundex::CoderSettings& settings,
                                                     char* codes) {
  const short_codes::AllTables* all = short_codes::MadeTables.load(std::memory_order_acquire);
  const short_codes::ShortTables& t =
      (all != nullptr ? *all : short_codes::MakeTables())[short_codes::CodingIndex(settings)];
  size_t invalid = 0;
  for (size_t start = 0; start < count;) {
    const size_t batch = std::min(BatchNames, count - start);
    alignas(32) uint32_t packed[BatchNames];
    __m256i length;
    uint32_t others;  // the names left to the short-name coder
    if (batch == BatchNames && soundex::ReadsPastNames &&
        (others = BatchLengths(names + start, lengths + start, length)) == 0) [[likely]] {
      others = CodeBatch(t, names + start, length, packed);
    } else {
      others = 0;
      const char* taken[BatchNames];
      size_t taken_lengths[BatchNames];
      alignas(16) uint8_t copies[BatchNames][BatchLength];
      for (size_t k = 0; k < BatchNames; ++k) {
        const char* name = k < batch ? names[start + k] : nullptr;
        const size_t n = k < batch ? lengths[start + k] : 0;
        taken[k] = name;
        taken_lengths[k] = n;
        if (name != nullptr && n <= BatchLength) {
          if (!soundex::MayReadFrom(name, BatchLength) ||
              (reinterpret_cast<uintptr_t>(name) & (soundex::PageSize - 1)) == 0)
            taken[k] = Copied(name, n, copies[k]);
        } else {
          others |= uint32_t(k < batch) << k;
          taken[k] = reinterpret_cast<const char*>(NoName);
          taken_lengths[k] = 0;
        }
      }
      BatchLengths(taken, taken_lengths, length);
      others |= CodeBatch(t, taken, length, packed);
    }
    const bool give_way = __builtin_popcount(others) > MostLeft;
    for (; others != 0; others &= others - 1) {
      const size_t k = size_t(__builtin_ctz(others));
      invalid += !library_codes::ShortManyOne(t, names[start + k], lengths[start + k], settings,
                                              packed[k]);
    }
    // A code and its NUL in one store of eight bytes, the last three of which the next
    // code overwrites: all but the last code of the whole.
    char* out = codes + 5 * start;
    if (start + batch < count) [[likely]] {
      StoreCodes(packed, out);
    } else {
      for (size_t k = 0; k + 1 < batch; ++k) text::StoreLittle64(out + 5 * k, packed[k]);
      text::StoreLittle32(out + 5 * (batch - 1), packed[batch - 1]);
      out[5 * (batch - 1) + 4] = '\0';
    }
    start += batch;
    if (give_way && start < count) [[unlikely]] {
      const size_t run = std::min(GiveWayBatches * BatchNames, count - start);
      invalid += library_codes::ShortUtf8Many(names + start, lengths + start, run, settings,
                                              codes + 5 * start);
      start += run;
    }
  }
  return invalid;
}

#undef QUILMARK_BATCH_OP

}  // namespace quilmark::batch_codes

#endif
