#include "soundex/nysiis.h"

#include <gtest/gtest.h>

#include <string>

#include "soundex/soundex.h"
#include "tests/oracles/phonetic_reference.h"
#include "tests/oracles/phonetic_test_names.h"

using namespace quilmark;

namespace {

using phonetic_test::PhoneticTest;

std::string Code(const std::string& name) {
  uint8_t out[soundex::NysiisLength];
  const size_t length = soundex::NysiisCode(reinterpret_cast<const uint8_t*>(name.data()),
                                            name.size(), soundex::ProgramSettings(), out);
  EXPECT_LE(length, soundex::NysiisLength);
  return std::string(out, out + length);
}

class NysiisTest : public PhoneticTest {};

TEST_F(NysiisTest, NamesThatShowTheRules) {
  struct Case {
    std::string name;
    const char* code;
  } cases[] = {
      {"Macintosh", "MCANT"},  // MAC at the start; a last S goes
      {"Knight", "NAGT"},      // KN at the start
      {"Kelly", "CALY"},       // K at the start
      {"Phillips", "FALAP"},   // PH at the start
      {"Pfister", "FASTAR"},   // PF at the start
      {"Schmidt", "SNAD"},     // SCH at the start; DT at the end
      {"Lee", "LY"},           // EE at the end
      {"Dent", "DAD"},         // NT at the end
      {"Heard", "HAD"},        // RD at the end; H between vowels stays
      {"Evans", "EVAN"},       // a first vowel stays as it is
      {"Devere", "DAFAR"},     // EV inside
      {"Mahew", "MAH"},        // W after a vowel
      {"Hawaii", "H"},         // a last A goes
      {"Frazier", "FRASAR"},   // Z to S; cut to six letters
      {"Kaufman", "CAFNAN"},   // M to N
      {"Jay", "JY"},           // a last AY is Y
      {"Van Dyke", "VANDYC"},  // one word
      {"Ash", "A"},            // the first letter stays, though it is a last A
      {"Aas", "A"},           {"\x90vans", "EVAN"},  // É folds to E
  };
  for (const Case& c : cases) EXPECT_EQ(Code(c.name), c.code) << c.name;
  for (const char* none : {"", "123", " -'", "\x91"}) EXPECT_EQ(Code(none), "") << none;
  EXPECT_EQ(Code(std::string(300, 'b') + "ee"), "BY");  // the last letters of a long name
}

TEST_F(NysiisTest, FastCoderEqualsTheStepsForMadeUpNames) {
  ExpectSameForMadeUpNames(20261225, Code, soundex::reference::NysiisCode);
}

}  // namespace
