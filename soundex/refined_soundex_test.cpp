#include "soundex/refined_soundex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "soundex/phonetic_reference.h"
#include "soundex/phonetic_test_names.h"
#include "soundex/soundex.h"

using namespace quilmark;

namespace {

using phonetic_test::PhoneticTest;

std::string Code(const std::string& name) {
  std::vector<uint8_t> out(soundex::RefinedSoundexMaxLength(name.size()));
  const size_t length =
      soundex::RefinedSoundexCode(reinterpret_cast<const uint8_t*>(name.data()), name.size(),
                                  soundex::ProgramSettings(), out.data(), out.size());
  EXPECT_LE(length, out.size());
  return std::string(out.begin(), out.begin() + long(length));
}

class RefinedSoundexTest : public PhoneticTest {};

TEST_F(RefinedSoundexTest, NamesThatShowTheRules) {
  struct Case {
    std::string name;
    const char* code;
  } cases[] = {
      {"Braz", "B1905"},
      {"Testing", "T6036084"},  // the first letter coded again
      {"The", "T60"},
      {"Jumped", "J408106"},
      {"Lazy", "L7050"},
      {"Dogs", "D6043"},
      {"Caren", "C30908"},
      {"Hayes", "H03"},           // H, W and Y are 0 like vowels
      {"Ashcraft", "A03039026"},  // H parts the 3s of S and C
      {"Lloyd", "L706"},
      {"Bbo", "B10"},            // a run of one digit written once
      {"Van Dyke", "V2086030"},  // one word
      {"\x90mile", "E08070"},    // É folds to E
      {"A", "A0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Code(c.name), c.code) << c.name;
  for (const char* none : {"", "123", " -'", "\x91"}) EXPECT_EQ(Code(none), "") << none;

  std::string long_name;
  for (int k = 0; k < 150; ++k) long_name += "bo";
  EXPECT_EQ(Code(long_name).size(), 301u);  // no length limit

  soundex::FoldAccents = false;
  EXPECT_EQ(Code("\x90mile"), "M8070");  // unfolded, É is no letter
}

TEST_F(RefinedSoundexTest, ShortBufferGetsTheStartAndTheFullLength) {
  const std::string name = "Testing";
  uint8_t out[3] = {};
  EXPECT_EQ(soundex::RefinedSoundexCode(reinterpret_cast<const uint8_t*>(name.data()), name.size(),
                                        soundex::ProgramSettings(), out, 3),
            8u);
  EXPECT_EQ(std::string(out, out + 3), "T60");
}

TEST_F(RefinedSoundexTest, FastCoderEqualsTheStepsForMadeUpNames) {
  ExpectSameForMadeUpNames(20261224, Code, soundex::reference::RefinedSoundexCode);
}

}  // namespace
