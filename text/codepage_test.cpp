#include "text/codepage.h"

#include <gtest/gtest.h>

using namespace quilmark;

namespace quilmark::text {
namespace {

TEST(Codepage, TrickyRowsShowTheirGlyph) {
  struct Row {
    int byte;
    char32_t cp;
  };
  const Row rows[] = {
      {0, 0x0020},   {1, 0x263A},   {4, 0x2666},   {127, 0x2302}, {128, 0x00C7}, {129, 0x00FC},
      {154, 0x00DC}, {160, 0x00E1}, {176, 0x2591}, {196, 0x2500}, {205, 0x2550}, {219, 0x2588},
      {223, 0x2580}, {225, 0x00DF}, {250, 0x00B7}, {254, 0x25A0}, {255, 0x00A0},
  };
  for (const Row& r : rows)
    EXPECT_EQ(Cp437ToUnicode(static_cast<uint8_t>(r.byte)), r.cp) << "byte " << r.byte;
}

TEST(Codepage, EveryByteRoundTrips) {
  for (int b = 1; b < 256; ++b)
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(b))), b) << "byte " << b;
}

TEST(Codepage, ReverseLookupTakesAlternativesAndRejectsControls) {
  struct Row {
    char32_t cp;
    int byte;
  };
  const Row rows[] = {
      {0x03B2, 225}, {0x00DF, 225}, {0x03BC, 230},  {0x00B5, 230}, {0x2211, 228}, {0x03A3, 228},
      {0x2126, 234}, {0x03A9, 234}, {0x2208, 238},  {0x03B5, 238}, {U'A', 'A'},   {U' ', ' '},
      {0x00, -1},    {0x09, -1},    {0x1B, -1},     {0x7F, -1},    {0x80, -1},    {0x0160, -1},
      {0x4E2D, -1},  {0x1F600, -1}, {0x110000, -1},
  };
  for (const Row& r : rows)
    EXPECT_EQ(UnicodeToCp437(r.cp), r.byte) << "U+" << std::hex << static_cast<uint32_t>(r.cp);
}

TEST(Codepage, TypedTextTakesBaseLetters) {
  struct Row {
    const char* in;
    const char* out;
  };
  const Row rows[] = {
      {"ü", "\x81"},
      {"á", "\xA0"},
      {"Á", "A"},
      {"Š", "S"},
      {"ć", "c"},
      {"ř", "r"},
      {"Ő", "O"},
      {"ł", "l"},
      {"Ł", "L"},
      {"ø", "o"},
      {"Ø", "O"},
      {"đ", "d"},
      {"ı", "i"},
      {"ħ", "h"},
      {"β", "\xE1"},
      {"Šotra", "Sotra"},
      {"Müller", "M\x81ller"},
      {"Ǘ", "U"},  // several marks: the first code point is the base
      {"Nguyễn", "Nguyen"},
      {"a中b", "ab"},      // CJK dropped
      {"x😀y", "xy"},       // emoji dropped
      {"a≠b", "ab"},       // decomposes, but not to a letter
      {"a\tb\x1B", "ab"},  // control characters are not text
      {"a←♪☺b", "ab"},     // glyph points must not arrive as Esc, Enter or Ctrl-A
      {"\xC2\xA0", "\xFF"},
      // Latin letters without a decomposition, as a Latin-to-ASCII transliteration
      // writes them: one letter or two.
      {"Þór", "TH\xA2r"},
      {"þorn", "thorn"},
      {"Ðorgeir", "Dorgeir"},
      {"ðe", "de"},
      {"Ŋŋ", "Nn"},
      {"Ŧŧ", "Tt"},
      {"Ħħ", "Hh"},
      {"Đđ", "Dd"},
      {"Ŀŀ", "Ll"},
      {"ŉ", "n"},  // its compatibility form starts with an apostrophe letter
      {"ĸ", "q"},
      {"Œuvre", "OEuvre"},
      {"Straẞe", "StraSSe"},
      {"Ɓello", "Bello"},
      {"Ꝥ", "TH"},
      {"Ɔ", ""},  // open O: no Latin-to-ASCII letter, dropped
  };
  for (const Row& r : rows) {
    std::string out;
    EXPECT_TRUE(Utf8ToCp437Typed(r.in, out)) << r.in;
    EXPECT_EQ(out, r.out) << r.in;
  }
}

// A key is one byte: a letter transliterated as one arrives as that letter, and one
// written as two does not arrive at all.
TEST(Codepage, TypedKeysTakeOneLetterTransliterations) {
  EXPECT_EQ(UnicodeToCp437Typed(U'Ŋ'), 'N');
  EXPECT_EQ(UnicodeToCp437Typed(U'ĸ'), 'q');
  EXPECT_EQ(UnicodeToCp437Typed(U'ð'), 'd');
  EXPECT_EQ(UnicodeToCp437Typed(U'Þ'), -1);
  EXPECT_EQ(UnicodeToCp437Typed(U'Œ'), -1);
}

TEST(Codepage, TypedTextIsComposedAndCompatibilityLettersAreLatin) {
  struct Row {
    const char* what;
    std::string in;
    std::string out;
  };
  const Row rows[] = {
      {"decomposed u umlaut after ASCII", "Mu\xCC\x88ller", "M\x81ller"},
      {"decomposed at the start",
       "U\xCC\x88"
       "ber",
       "\x9A"
       "ber"},
      {"decomposed at the end", "Mu\xCC\x88", "M\x81"},
      {"decomposed S caron takes its base letter", "S\xCC\x8Cotra", "Sotra"},
      {"two marks compose, then the base letter", "a\xCC\x82\xCC\xA3", "a"},
      {"a mark that does not compose is dropped", "q\xCC\x88", "q"},
      {"a mark with no letter is dropped",
       "\xCC\x88"
       "a",
       "a"},
      {"a mark after a control character is dropped", "\t\xCC\x88", ""},
      {"a mark that does not compose leaves the letter", "\xC3\xA9\xCC\x81", "\x82"},
      {"fi ligature", "\xEF\xAC\x81sher", "fisher"},
      {"ffi ligature", "\xEF\xAC\x83", "ffi"},
      {"fullwidth", "\xEF\xBC\xB3\xEF\xBD\x8D\xEF\xBD\x89\xEF\xBD\x94\xEF\xBD\x88", "Smith"},
      {"digraph with caron",
       "\xC7\x84"
       "emal",
       "DZemal"},
      {"title-case digraph", "\xC7\x85", "Dz"},
      {"small capitals", "\xE1\xB4\x80\xCA\x80", "ar"},
      {"mathematical bold", "\xF0\x9D\x90\x80", "A"},
      {"long s", "\xC5\xBF", "s"},
      {"Kelvin sign", "\xE2\x84\xAA", "K"},
      {"circled letters are symbols", "\xE2\x92\xB6", ""},
      {"roman numerals are numbers", "\xE2\x85\xA0", ""},
      {"superscript digits are not letters", "\xC2\xB9", ""},
      {"fullwidth digits are not letters", "\xEF\xBC\x91", ""},
      {"Greek compatibility letters stay out", "\xCF\x90", ""},
  };
  for (const Row& r : rows) {
    std::string out;
    EXPECT_TRUE(Utf8ToCp437Typed(r.in, out)) << r.what;
    EXPECT_EQ(out, r.out) << r.what;
  }
  // Marks beyond thirty are skipped; the letter still composes.
  std::string many = "u";
  for (int i = 0; i < 200; ++i) many += "\xCC\x88";
  std::string out;
  EXPECT_TRUE(Utf8ToCp437Typed(many + "x", out));
  EXPECT_EQ(out, "\x81x");
}

TEST(Codepage, KeptLettersGiveTheirBytesComposedOrNot) {
  const KeptLetter kept[] = {{0x0104, "\x01"}, {0x0105, "\x01"}, {0x021B, "\x03"}, {0x00DF, "SS"}};
  struct Row {
    std::string in;
    std::string out;
  };
  const Row rows[] = {
      {"D\xC4\x85"
       "browski",
       "D\x01"
       "browski"},                         // ą
      {"Da\xCC\xA8", "D\x01"},             // a and a combining ogonek
      {"\xC4\x84\xCC\x81", "\x01"},        // Ą, then a mark that does not compose: dropped
      {"\xC8\x9B", "\x03"},                // ț
      {"\xC8\x9A", "T"},                   // Ț is not among them: its base letter as ever
      {"\xC4\x99", "e"},                   // nor ę
      {"M\xC3\xBCller\x01", "M\x81ller"},  // a byte of theirs typed is still dropped
      {"Stra\xC3\x9F"
       "e",
       "StraSSe"},  // letters for one character
  };
  for (const Row& r : rows) {
    std::string out;
    EXPECT_TRUE(Utf8ToCp437Typed(r.in, out, nullptr, kept)) << r.in;
    EXPECT_EQ(out, r.out) << r.in;
  }
  std::string plain;
  EXPECT_TRUE(Utf8ToCp437Typed("D\xC4\x85", plain));
  EXPECT_EQ(plain, "Da");
}

TEST(Codepage, CharacterLengthTakesTheMarksAfterALetter) {
  struct Row {
    std::string in;
    int length;
  };
  const Row rows[] = {
      {"ab", 1},
      {"u\xCC\x88x", 3},
      {"u\xCC\x88\xCC\x81", 5},
      {"\xC3\xBC"
       "a",
       2},
      {"\xEF\xAC\x81", 3},
      {"u\xCC", -1},  // a mark may be on its way
      {"\xC3", -1},
      {"\x80", 0},
      {"u\x80", 1},  // the invalid byte is the next character's fault
  };
  for (const Row& r : rows)
    EXPECT_EQ(Utf8CharacterLength(r.in), r.length) << testing::PrintToString(r.in);
}

TEST(Codepage, FileCharactersAreComposedAndMarkedWhenMissing) {
  std::vector<int> out;
  EXPECT_TRUE(Utf8ToCp437Characters("u\xCC\x88\xC5\x82\t\xC3\x9C", out));
  EXPECT_EQ(out, (std::vector<int>{0x81, -1, '\t', 0x9A}));
  EXPECT_FALSE(Utf8ToCp437Characters("M\xFCller", out));
  EXPECT_TRUE(Utf8ToCp437Characters("", out));
  EXPECT_TRUE(out.empty());
}

TEST(Codepage, InvalidUtf8StopsTypedConversionAtTheBadByte) {
  struct Row {
    std::string in;
    size_t bad_at;
    std::string before;
  };
  const Row rows[] = {
      {"ab\x80", 2, "ab"},           // lone continuation byte
      {"\xC0\xAF", 0, ""},           // overlong '/'
      {"x\xE0\x80\x80", 1, "x"},     // overlong three-byte form
      {"ü\xED\xA0\x80", 2, "\x81"},  // surrogate U+D800
      {"\xF4\x90\x80\x80z", 0, ""},  // above U+10FFFF
      {"\xF5\x80\x80\x80", 0, ""},   // lead byte that never starts a sequence
      {"Mü\xC3", 3, "M\x81"},        // truncated at the end
      {"a\xE2\x82"
       "b",
       1, "a"},  // truncated inside the text
  };
  for (const Row& r : rows) {
    std::string out = "stale";
    size_t bad_at = 999;
    EXPECT_FALSE(Utf8ToCp437Typed(r.in, out, &bad_at)) << testing::PrintToString(r.in);
    EXPECT_EQ(bad_at, r.bad_at) << testing::PrintToString(r.in);
    EXPECT_EQ(out, r.before) << testing::PrintToString(r.in);
    EXPECT_FALSE(Utf8ToCp437Typed(r.in, out));  // bad_at is optional
  }
}

TEST(Codepage, DecodeTellsCompleteFromIncompleteFromInvalid) {
  struct Row {
    std::string in;
    int len;
    char32_t cp;
  };
  const Row rows[] = {
      {"A", 1, U'A'},
      {"\xC2\x80", 2, 0x80},
      {"\xDF\xBF", 2, 0x7FF},
      {"\xE0\xA0\x80", 3, 0x800},
      {"\xEF\xBF\xBF", 3, 0xFFFF},
      {"\xF0\x90\x80\x80", 4, 0x10000},
      {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
      {"", -1, 0},
      {"\xE2\x82", -1, 0},
      {"\xF0\x9F\x98", -1, 0},
      {"\xE0\x80", 0, 0},  // overlong already on its second byte
      {"\xED\xA0", 0, 0},  // surrogate already on its second byte
      {"\xC3(", 0, 0},
      {"\xC1\xBF", 0, 0},
      {"\xBF", 0, 0},
  };
  for (const Row& r : rows) {
    char32_t cp = 0;
    EXPECT_EQ(DecodeUtf8(r.in, cp), r.len) << testing::PrintToString(r.in);
    if (r.len > 0) {
      EXPECT_EQ(cp, r.cp) << testing::PrintToString(r.in);
      std::string again;
      AppendUtf8(again, cp);
      EXPECT_EQ(again, r.in);
    }
  }
}

TEST(Codepage, AppendUtf8ReplacesWhatIsNoCodePoint) {
  std::string out;
  AppendUtf8(out, 0xD800);
  AppendUtf8(out, 0x110000);
  EXPECT_EQ(out, "\uFFFD\uFFFD");
}

TEST(Codepage, ExactConversionOnlyForTextCodePage437Holds) {
  std::string out;
  EXPECT_TRUE(Utf8ToCp437Exact("Müller\tß\r\n", out));
  EXPECT_EQ(out, "M\x81ller\t\xE1\r\n");
  EXPECT_TRUE(Utf8ToCp437Exact("", out));
  EXPECT_EQ(out, "");
  EXPECT_FALSE(Utf8ToCp437Exact("Šotra", out));      // no base-letter rule for files
  EXPECT_FALSE(Utf8ToCp437Exact("M\xFCller", out));  // code page 437 bytes are not UTF-8
  EXPECT_FALSE(Utf8ToCp437Exact("ab\xC3", out));
}

TEST(Codepage, Cp437ToUtf8ShowsGlyphsForEveryByte) {
  EXPECT_EQ(Cp437ToUtf8(std::string("\x00\x04\x7F", 3)), " ♦⌂");
  EXPECT_EQ(Cp437ToUtf8("M\x81ller \xC9\xCD\xBB \xDF\xFA"), "Müller ╔═╗ ▀·");
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::string back;
  ASSERT_TRUE(Utf8ToCp437Exact(Cp437ToUtf8(all).substr(1), back));  // 0 shows as a blank
  EXPECT_EQ(back, all.substr(1));
}

}  // namespace
}  // namespace quilmark::text
