/*
 * Checks padding, stripping and number conversion at their edges: empty texts, texts made only of
 * the stripped character, the extreme widths and unparsable numbers. Tables of cases each run
 * through one loop, which prints the input when a case fails.
 */
#include <gtest/gtest.h>

#include "text/text_utils.h"

using namespace quilmark;

namespace {

using text::Text;

TEST(PadRight, CutsOrFillsToExactlyTheWidth) {
  struct Case {
    const char* text;
    uint8_t width;
    const char* result;
  } cases[] = {
      {"", 4, "0000"}, {"S53", 4, "S530"}, {"S53219", 4, "S532"}, {"abc", 0, ""}, {"", 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(text::PadRight(c.text, c.width, '0'), c.result) << c.text;
  // 255 is the largest width a uint8_t can ask for.
  EXPECT_EQ(text::PadRight("x", 255, '.').Length(), 255u);
}

TEST(StripChar, EachModeRemovesAtItsPlace) {
  struct Case {
    uint8_t mode;
    const char* text;
    const char* result;
  } cases[] = {
      {'L', "--a-b--", "a-b--"}, {'R', "--a-b--", "--a-b"},
      {'B', "--a-b--", "a-b"},   {'A', "--a-b--", "ab"},
      {'A', "-----", ""},        {'A', "", ""},
      {'L', "-----", ""},        {'R', "-", ""},
      {'B', "a", "a"},           {'l', "--a-", "a-"},
      {'r', "--a-", "--a"},      {'b', "--a-", "a"},
      {'a', "-a-a-", "aa"},      {'X', "--a--", "--a--"},
      {'-', "--a--", "--a--"},
  };
  // A uint8_t streams as a character, so a failure shows the mode as its letter.
  for (const Case& c : cases)
    EXPECT_EQ(text::StripChar(c.mode, '-', c.text), c.result) << c.mode << " on " << c.text;
}

TEST(NumberText, ConvertsThroughThePlatformRules) {
  EXPECT_EQ(text::LongToText(0), "0");
  // Written as a subtraction because 2147483648 alone does not fit an int.
  EXPECT_EQ(text::LongToText(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(text::LongToText(70000), "70000");

  // Leading blanks and $ for hexadecimal parse, $1F being 16 + 15; a trailing blank fails the
  // whole text.
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {{"", 0}, {"42", 42}, {"  -17", -17}, {"$1F", 31}, {"12 ", 0}, {"-", 0}, {"x", 0}};
  for (const Case& c : cases) EXPECT_EQ(text::TextToLong(c.text), c.value) << '"' << c.text << '"';

  // 70000 - 65536 = 4464.
  EXPECT_EQ(text::TextToWord("70000"), 4464);  // low 16 bits, no range check
  EXPECT_EQ(text::TextToWord("-1"), 65535);
  EXPECT_EQ(text::TextToWord("12 "), 0);
}

}  // namespace
