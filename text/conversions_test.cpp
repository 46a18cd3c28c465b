// Numbers to text and back by the DOS runtime's rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "text/conversions.h"

using namespace quilmark;

namespace {

using text::TextToNumber;

// The rejected rows cover both limits, a missing digit after a sign or "$", a ninth hex digit, and
// blanks anywhere but in front. Their value column is a filler that is not compared.
TEST(TextToNumber, FollowsTheRuntimeRules) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  } cases[] = {
      {"0", true, 0},
      {"  42", true, 42},
      {"-17", true, -17},
      {"+5", true, 5},
      {"$1F", true, 31},
      {"-$10", true, -16},
      {"$FFFFFFFF", true, -1},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999", false, 0},
      {"12 ", false, 0},
      {"-", false, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"1a", false, 0},
      {"$", false, 0},
      {"$123456789", false, 0},
      {" - 1", false, 0},
      {"1.5", false, 0},
  };
  for (const Case& c : cases) {
    // No row expects 12345, so a call that returns true without storing a number fails the
    // comparison below.
    int32_t v = 12345;
    EXPECT_EQ(TextToNumber(c.text, v), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

// INT32_MIN gives the longest text, 11 characters, which fits the buffer of 12.
TEST(NumberToText, DecimalWithSignAndNoPadding) {
  char buf[12];
  struct Case {
    int32_t value;
    const char* text;
  } cases[] = {{0, "0"},
               {7, "7"},
               {-1, "-1"},
               {70000, "70000"},
               {INT32_MAX, "2147483647"},
               {INT32_MIN, "-2147483648"}};
  // The returned length bounds the string, since the buffer holds no terminator and may keep
  // digits from the previous row.
  for (const Case& c : cases) EXPECT_EQ(std::string(buf, text::NumberToText(c.value, buf)), c.text);
}

}  // namespace
