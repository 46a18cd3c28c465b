#include "lib/utf8_names.h"

#include <array>
#include <bit>
#include <cstring>
#include <string>

#include <utf8proc.h>

#include "soundex/chart_letters.h"
#include "text/byte_order.h"
#include "text/codepage.h"

namespace quilmark::utf8_names {

namespace {

// Whether CP may be joined to what stands before it, by its combining class or as the
// second of a canonical composition pair, or holds something that may be (a decomposition
// starting with a combining mark).
bool JoinsBackwards(char32_t cp) {
  const utf8proc_property_t* property = utf8proc_get_property(utf8proc_int32_t(cp));
  if (property->combining_class != 0) return true;
  // UINT16_MAX means no index at all; as it is also above 0x8000, it has to be ruled out first.
  if (property->comb_index != UINT16_MAX && property->comb_index >= 0x8000) return true;
  utf8proc_int32_t parts[8];
  const utf8proc_ssize_t n =
      utf8proc_decompose_char(utf8proc_int32_t(cp), parts, 8, UTF8PROC_COMPAT, nullptr);
  // The count can exceed the room in PARTS or be a negative error, so it is checked before the
  // first part is read. U+00A8 decomposes to a blank and a mark: it starts with the blank, so it
  // does not join.
  return n > 0 && n <= 8 && utf8proc_get_property(parts[0])->combining_class != 0;
}

Table MakeTable(text::KeptLetters kept) {
  Table table;
  std::string converted;
  for (unsigned lead = FirstLead; lead <= LastLead; ++lead) {
    for (unsigned next = 0x80; next <= 0xBF; ++next) {
      // C3h BCh gives 3 << 6 | 3Ch = FCh, the ü; its entry is 1 * 64 + 60 = 124.
      const char32_t cp = char32_t((lead & 0x1F) << 6 | (next & 0x3F));
      const char bytes[2] = {char(lead), char(next)};
      Entry& entry = table.entries[(lead - FirstLead) * 64 + (next - 0x80)];
      const bool control = utf8proc_category(utf8proc_int32_t(cp)) == UTF8PROC_CATEGORY_CC;
      if (control || JoinsBackwards(cp) ||
          !text::Utf8ToCp437Typed({bytes, 2}, converted, nullptr, kept) || converted.size() > 1)
        continue;  // Unsafe
      entry =
          converted.empty() ? Entry{Kind::Dropped, 0} : Entry{Kind::Byte, uint8_t(converted[0])};
    }
  }
  return table;
}

// The two-byte character at P, which has a byte after it: false when it is not one the
// table takes.
inline bool TakeTwoBytes(const Table& table, const uint8_t* p, uint8_t* out, size_t& put) {
  const uint8_t c = p[0];
  if (c < FirstLead || c > LastLead || (p[1] & 0xC0) != 0x80) return false;
  const Entry entry = table.Of(c, p[1]);
  if (entry.kind == Kind::Unsafe) return false;
  // Written even for a dropped character, whose byte the next one then overwrites, as PUT stays.
  // There is room, since the output never gets ahead of the input.
  out[put] = entry.byte;
  put += entry.kind == Kind::Byte;
  return true;
}

constexpr uint64_t EveryByte = 0x0101010101010101ull;
constexpr uint64_t HighBits = EveryByte * 0x80;

// The high bit of each byte of W that is not printable ASCII (below 20h, 7Fh, above).
constexpr uint64_t OutsidePrintable(uint64_t w) {
  // With the high bits cleared no sum carries into the next byte. Adding 60h leaves the high bit
  // clear just for bytes below 20h (1Fh gives 7Fh, 20h gives 80h); adding 1 sets it just for 7Fh.
  const uint64_t low7 = w & ~HighBits;
  return (~(low7 + EveryByte * 0x60) & HighBits) | ((low7 + EveryByte * 0x01) & HighBits) |
         (w & HighBits);
}

}  // namespace

namespace {

constexpr uint8_t ByteOf(char chart_letter) {
  for (const soundex::ChartLetterByte& b : soundex::ChartLetterBytes)
    if (b.letter == chart_letter) return b.byte;
  return 0;
}

// The bytes that stand for the chart's own letters, as a KeptLetter gives them.
constexpr std::string_view OgonekA = "\x01", OgonekE = "\x02", CedillaT = "\x03";
static_assert(uint8_t(OgonekA[0]) == ByteOf(soundex::ChartOgonekA) &&
              uint8_t(OgonekE[0]) == ByteOf(soundex::ChartOgonekE) &&
              uint8_t(CedillaT[0]) == ByteOf(soundex::ChartCedillaT));

// Ə as Azerbaijani names are written in English (Əliyev, Aliyev): every code reads it so.
constexpr text::KeptLetter Schwa[] = {{0x018F, "A"}, {0x0259, "a"}};

// Every code but one whose chart keeps letters of its own: ß, ẞ and Æ as the letters
// English spells them with
// (code page 437 has one byte for ß and β, and names with Æ are as often written AE).
constexpr text::KeptLetter PlainLetters[] = {
    {0x00DF, "SS"}, {0x1E9E, "SS"}, {0x00C6, "AE"}, {0x00E6, "ae"}, Schwa[0], Schwa[1],
};

// A chart's own letters kept, and ß read as S and Æ as E, as that chart's users
// transliterate them (the bytes of the code page are read so).
constexpr text::KeptLetter ChartLetters[] = {
    {0x0104, OgonekA},  {0x0105, OgonekA},  {0x0118, OgonekE},  {0x0119, OgonekE},
    {0x0162, CedillaT}, {0x0163, CedillaT}, {0x021A, CedillaT}, {0x021B, CedillaT},
    Schwa[0],           Schwa[1],
};

}  // namespace

const Table& TheTable() {
  static const Table table = MakeTable(PlainLetters);
  return table;
}

const Conversion& PlainConversion() {
  static const Conversion conversion{&TheTable(), PlainLetters};
  return conversion;
}

const Conversion& ChartLettersConversion() {
  static const Table table = MakeTable(ChartLetters);
  static const Conversion conversion{&table, ChartLetters};
  return conversion;
}

#if defined(QUILMARK_SHORT_NAMES)
PlaceTable MakePlaceTable(const Table& table, const soundex::ShortNameTables& tables) {
  PlaceTable places;
  for (size_t i = 0; i < places.places.size(); ++i) {
    const Entry entry = table.entries[i];
    uint8_t& place = places.places[i];
    if (entry.kind == Kind::Unsafe) {
      place = 0;
    } else if (entry.kind == Kind::Dropped) {
      place = soundex::SkippedPlace;
    } else if (entry.byte < 0x80) {
      place = entry.byte;
    } else if (entry.byte > tables.highest[0]) {
      place = 0;  // for the alphabet table
    } else {
      // A character above 7Fh is a letter, or skipped.
      const uint8_t letter = tables.letter_of[entry.byte];
      place = letter != 0 ? letter : soundex::SkippedPlace;
    }
  }
  return places;
}
#endif

bool ToCp437FastPadded(const Table& table, std::string_view name, uint8_t* out, size_t& length) {
  const auto* p = reinterpret_cast<const uint8_t*>(name.data());
  const size_t n = name.size();
  size_t i = 0, put = 0;
  while (i < n) {
    uint64_t word;
    std::memcpy(&word, p + i, sizeof word);
    std::memcpy(out + put, &word, sizeof word);  // the printable bytes of it stay
    const uint64_t outside = OutsidePrintable(word);
    // Byte 0 of the word is its lowest on a little-endian machine, its highest otherwise.
    const size_t run =
        outside == 0
            ? 8
            : size_t(text::BigEndian ? std::countl_zero(outside) : std::countr_zero(outside)) / 8;
    if (run >= n - i) {
      put += n - i;
      break;
    }
    i += run;
    put += run;
    if (run == 8) continue;
    if (i + 1 == n || !TakeTwoBytes(table, p + i, out, put)) return false;
    i += 2;
  }
  length = put;
  return true;
}

bool ToCp437Fast(const Table& table, std::string_view name, uint8_t* out, size_t& length) {
  const auto* p = reinterpret_cast<const uint8_t*>(name.data());
  const size_t n = name.size();
  size_t put = 0;
  for (size_t i = 0; i < n;) {
    const uint8_t c = p[i];
    if (c >= 0x20 && c < 0x7F) {
      out[put++] = c;
      ++i;
      continue;
    }
    // Control characters and 7Fh come here too and are refused, being below FirstLead.
    if (i + 1 == n || !TakeTwoBytes(table, p + i, out, put)) return false;
    i += 2;
  }
  length = put;
  return true;
}

}  // namespace quilmark::utf8_names
