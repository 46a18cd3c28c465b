#include "soundex/beider_morse.h"

#include <gtest/gtest.h>

TEST(BeiderMorse, Smoke) {
  quilmark::soundex::BeiderMorseCoder coder;
  std::string out;
  ASSERT_TRUE(coder.Code("Schwarz", {}, out));
  EXPECT_EQ(out, "");
}
