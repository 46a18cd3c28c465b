// The fast conversion must give what the full one gives, or leave the name to it.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lib/utf8_names.h"
#include "soundex/kernels.h"
#include "soundex/short_names.h"
#include "soundex/soundex.h"
#include "text/alphabet.h"
#include "text/codepage.h"

using namespace quilmark;

namespace {

// What the fast conversions give for NAME, checked against the full conversion when they
// take it; false when they leave it.
bool FastAgrees(const std::string& name,
                const utf8_names::Conversion& conversion = utf8_names::PlainConversion()) {
  const utf8_names::Table& table = *conversion.table;
  // Sixteen bytes past the name cover the padded version's 8-byte loads. They are printable, so a
  // run of ASCII goes on past the name's end, and only the comparison with what is left of the
  // name stops it.
  std::string padded = name + std::string(16, 'x');
  // The padded version stores a whole word at the current output position, so its buffer needs
  // room beyond the name's length. The extra bytes also keep the buffers from being empty for an
  // empty name.
  std::vector<uint8_t> out(name.size() + 16), out_padded(name.size() + 16);
  size_t length = 0, padded_length = 0;
  const bool fast = utf8_names::ToCp437Fast(table, name, out.data(), length);
  // The view has the name's length but lies inside the padded string. A name cut short after C3h
  // is followed there by an x, not by a continuation byte.
  const bool fast_padded = utf8_names::ToCp437FastPadded(
      table, std::string_view(padded).substr(0, name.size()), out_padded.data(), padded_length);
  EXPECT_EQ(fast, fast_padded) << testing::PrintToString(name);
  if (!fast) return false;
  std::string full;
  // The full conversion must be given the same kept letters that the table was made with, or the
  // two would differ by rule, as for Ą: 01h with the chart's letters, A without.
  EXPECT_TRUE(text::Utf8ToCp437Typed(name, full, nullptr, conversion.kept))
      << testing::PrintToString(name);
  EXPECT_EQ(std::string(out.begin(), out.begin() + long(length)), full)
      << testing::PrintToString(name);
  EXPECT_EQ(std::string(out_padded.begin(), out_padded.begin() + long(padded_length)), full)
      << testing::PrintToString(name);
  return true;
}

// 80h to 7FFh is the whole two-byte range, 1920 characters. The result for the contexts is ignored
// because leaving a name is allowed; FastAgrees itself fails on a wrong conversion. The context
// ending in U+0308 is there for composition, which the table must refuse.
TEST(Utf8Names, EveryTwoByteCharacterInContextAsTheFullConversion) {
  size_t taken = 0;
  for (unsigned cp = 0x80; cp < 0x800; ++cp) {
    std::string c;
    text::AppendUtf8(c, char32_t(cp));
    for (const std::string& name :
         {c, "a" + c + "b", "Smith" + c, c + c + "\xC3\xA9", c + "\xCC\x88"})
      FastAgrees(name);
    taken += FastAgrees("a" + c);
  }
  // Without this bound, a table with every entry Unsafe would pass, since a name that is left is
  // not compared.
  EXPECT_GT(taken, 1000u);  // the fast path is used
}

TEST(Utf8Names, TheChartLettersConversionKeepsTheChartsLettersFastAsFully) {
  for (unsigned cp = 0x80; cp < 0x800; ++cp) {
    std::string c;
    text::AppendUtf8(c, char32_t(cp));
    for (const std::string& name : {"a" + c, c + "b\xC4\x85", c + "\xCC\xA8"})
      FastAgrees(name, utf8_names::ChartLettersConversion());
  }
  const utf8_names::Table& table = *utf8_names::ChartLettersConversion().table;
  uint8_t out[16];
  size_t length = 0;
  // Ą ę ţ Ț ü, ten bytes, become five: 1 for Ą, 2 for ę, 3 for both T letters, whether cedilla or
  // comma below, and the ordinary code page byte 81h for ü.
  ASSERT_TRUE(
      utf8_names::ToCp437Fast(table, "\xC4\x84\xC4\x99\xC5\xA3\xC8\x9A\xC3\xBC", out, length));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), length), "\x01\x02\x03\x03\x81");
  // The plain table is a separate one, so the same Ą still falls to its base letter here.
  ASSERT_TRUE(utf8_names::ToCp437Fast(utf8_names::TheTable(), "\xC4\x84", out, length));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), length), "A");
}

TEST(Utf8Names, LeavesWhatItCannotVouchFor) {
  // The empty name counts as taken: neither loop runs, and the length is 0.
  const std::string taken[] = {"M\xC3\xBCller", "\xC5\x81ukasz", "\xC5\xA0otra", "O'Brien", "",
                               "Van Dyke"};
  for (const std::string& name : taken) EXPECT_TRUE(FastAgrees(name)) << name;
  // One unfit character leaves the whole name. FCh is above LastLead, a tab is below FirstLead,
  // and the lone C3h is caught by the check for a last byte before its continuation would be read.
  const std::string left[] = {
      "Mu\xCC\x88ller",    // a combining mark, which composition joins to the u
      "\xEF\xAC\x81sher",  // a three-byte character
      "\xF0\x9F\x98\x80",  // a four-byte one
      "Smith\t",           // a control character
      "a\xC2\x85",         // a C1 control character
      "M\xFCller",         // invalid UTF-8
      "\xC3",              // cut short
  };
  for (const std::string& name : left)
    EXPECT_FALSE(FastAgrees(name)) << testing::PrintToString(name);
}

TEST(Utf8Names, GeneratedNamesAsTheFullConversion) {
  const std::string pieces[] = {
      "a",        "Z",        " ",        "-",        "'",        "\xC3\xA9",     "\xC3\x9C",
      "\xC5\x82", "\xC4\x8D", "\xC3\x9F", "\xCC\x81", "\xC2\xA0", "\xE2\x82\xAC", "\x7F",
      "\xC0\x80"};
  std::mt19937 random(7);
  size_t taken = 0;
  for (int n = 0; n < 20000; ++n) {
    std::string name;
    // Three times in four the piece comes from the first ten, otherwise from all fifteen. As a
    // single refused piece loses the name, an even choice would leave too few names to compare.
    for (size_t k = random() % 24; k > 0; --k)
      name += pieces[random() % (random() % 4 ? 10 : std::size(pieces))];
    taken += FastAgrees(name);
  }
  EXPECT_GT(taken, 5000u);
}

#if defined(QUILMARK_SHORT_NAMES)
// Picks the vector width by length: 16 lanes up to 16 bytes, 32 lanes up to 32. NotShort means
// that the name is left to the full conversion. The padded text must have 32 readable bytes from
// its start.
[[QUILMARK_SHORT_NAMES_TARGET]] uint32_t ShortCode(const utf8_names::PlaceTable& places,
                                                   const soundex::ShortNameTables& tables,
                                                   const std::string& padded, size_t length) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(padded.data());
  if (length <= 16) {
    __m128i name;
    if (!utf8_names::ToShortNamePlaces<soundex::Lanes16>(places, bytes, length, name))
      return soundex::NotShort;
    return soundex::ShortNameCharacters<soundex::Lanes16>(tables, name, length);
  }
  __m256i name;
  // The length is tested first because the mask of bytes in the name has 32 bits and cannot
  // describe a longer one.
  if (length > 32 || !utf8_names::ToShortNamePlaces<soundex::Lanes32>(places, bytes, length, name))
    return soundex::NotShort;
  return soundex::ShortNameCharacters<soundex::Lanes32>(tables, name, length);
}

// UTF-8 names through the short-name coder give the code of their full conversion, in
// every setting, or are left to it: every two-byte character in a few places, and names
// made of pieces.
TEST(Utf8Names, ShortNamesCodeAsTheirFullConversion) {
  if (!soundex::KernelAvailable(soundex::Kernel::Avx2)) GTEST_SKIP() << "no AVX2 here";
  // A table that makes é (82h) an S.
  text::AlphabetTable alphabet;
  alphabet.AlphabetFrom = text::AlphabetText("\x82");
  alphabet.AlphabetTo = text::AlphabetText("S");
  alphabet.AlphabetCount = 1;
  alphabet.AlphabetLoaded = true;
  // The lone C3h tests the pairing of leads and continuations: before é it gives leads at bits 0
  // and 1 but a continuation only at bit 2, so the shifted leads do not match and the name is
  // refused.
  const std::string pieces[] = {"a",        "B",        "h",        "W",        " ",
                                "-",        "'",        "\xC3\xA9", "\xC3\x9C", "\xC5\x82",
                                "\xC3\x9F", "\xC3\x87", "\xC2\xB6", "\xCC\x81", "\xE2\x82\xAC",
                                "\x7F",     "\xC0\x80", "\xC3"};
  std::mt19937 random(11);
  size_t taken = 0;
  // Bits 0 and 1 are the two flags and bit 2 the alphabet table: 5 is the first flag with the
  // alphabet, without the second flag.
  for (int settings = 0; settings < 8; ++settings) {
    const soundex::CoderSettings coder{(settings & 1) != 0, (settings & 2) != 0,
                                       settings & 4 ? &alphabet : nullptr};
    // The place table is built from these tables' letters and highest byte, so it must be made
    // again for each setting.
    const soundex::ShortNameTables tables = soundex::ShortNameTablesFor(coder);
    const utf8_names::PlaceTable places =
        utf8_names::MakePlaceTable(utf8_names::TheTable(), tables);
    auto check = [&](const std::string& name) {
      // The filler is lead bytes on purpose: if the coder looked at high bits past the name's
      // length, even a plain ASCII name would be refused or miscoded.
      const uint32_t code = ShortCode(places, tables, name + std::string(32, '\xC3'), name.size());
      if (code == soundex::NotShort) return;
      ++taken;
      std::string full;
      // A failed ASSERT returns from the lambda alone, so the loops go on to the next name.
      ASSERT_TRUE(text::Utf8ToCp437Typed(name, full, nullptr, utf8_names::PlainConversion().kept))
          << testing::PrintToString(name);
      ASSERT_EQ(code, soundex::SoundexCharacters(reinterpret_cast<const uint8_t*>(full.data()),
                                                 full.size(), coder))
          << testing::PrintToString(name) << " settings " << settings;
    };
    for (unsigned cp = 0x80; cp < 0x800; ++cp) {
      std::string c;
      text::AppendUtf8(c, char32_t(cp));
      // B, P and F share a Soundex digit, so the character between them decides whether the digits
      // merge. The other names put it first, where the code's letter comes from, and twice in a
      // row.
      for (const std::string& name : {c, "b" + c + "b", "P" + c + "f", c + "Ross", "Sm" + c + c})
        check(name);
    }
    for (int n = 0; n < 20000; ++n) {
      std::string name;
      // Eleven pieces of three bytes make 33, so a few names may also exceed the 32-byte limit.
      for (size_t k = random() % 12; k > 0; --k)
        name += pieces[random() % (random() % 4 ? 12 : std::size(pieces))];
      check(name);
    }
  }
  // Out of 8 times (1920 x 5 + 20000), or 236800 names.
  EXPECT_GT(taken, 50000u);  // the short-name coder is used
}
#endif

}  // namespace
