#include "soundex/nysiis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "soundex/name_letters.h"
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

// The name in pieces codes as the whole name does.
std::string CodeInPieces(const std::string& name) {
  return phonetic_test::CodeInPieces<soundex::NysiisStream, soundex::NysiisLength>(
      name, soundex::NysiisAdd, soundex::NysiisFinish);
}

TEST_F(NysiisTest, ANameInPiecesCodesAsTheWholeName) {
  // Names of every length about where the first rules apply, ends that the end rules
  // change, rules that read two letters on, and keys that stay short for long.
  for (const std::string& name :
       std::vector<std::string>{"",
                                "123",
                                "Macintosh",
                                "Knight",
                                "Schmidt",
                                "Phillipson",
                                "Mackenzie",
                                "Bartlett",
                                "Evans",
                                "Schuyler",
                                "Haydee",
                                "Lee",
                                "Brandt",
                                "Kay",
                                "Heward",
                                "Agnieszka",
                                "Ab" + std::string(100, 'a') + "SchEvansHay",
                                std::string(200, 'h') + "ardt",
                                "B" + std::string(150, 'e') + "t" + std::string(150, 'a') + "d",
                                std::string(70, 'x') + "macs"})
    EXPECT_EQ(CodeInPieces(name), Code(name)) << name;
  for (size_t length = 1; length <= 20; ++length)
    for (const char* unit : {"ee", "macsch", "ay", "knphs", "ievdt"}) {
      std::string name;
      while (name.size() < length) name += unit;
      name.resize(length);
      EXPECT_EQ(CodeInPieces(name), Code(name)) << name;
    }
  ExpectSameForMadeUpNames(20261231, CodeInPieces, soundex::reference::NysiisCode);
}

TEST_F(NysiisTest, OtherLengths) {
  struct Case {
    std::string name;
    size_t max_length;
    const char* code;
  } cases[] = {
      {"Frazier", SIZE_MAX, "FRASAR"},
      {"Christensen", 0, "CRASTA"},  // 0: its own six
      {"Macintosh", 3, "MCA"},
      {"Christensen", 6, "CRASTA"},             // the strict form's six
      {"Christensen", SIZE_MAX, "CRASTANSAN"},  // no limit: the whole key
      {"Schwarzenegger", 10, "SWARSANAGA"},
      {"Ash", SIZE_MAX, "A"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(phonetic_test::UpToCode(soundex::NysiisCodeUpTo, c.name, c.max_length), c.code)
        << c.name << " " << c.max_length;
  for (const char* none : {"", "123"})
    EXPECT_EQ(phonetic_test::UpToCode(soundex::NysiisCodeUpTo, none, SIZE_MAX), "") << none;
  ExpectSameForMadeUpNames(
      20270106,
      [](const std::string& name) {
        return phonetic_test::AtOtherLengths(name, [](const std::string& n, size_t max_length) {
          return phonetic_test::UpToCode(soundex::NysiisCodeUpTo, n, max_length);
        });
      },
      [](const std::string& name) {
        return phonetic_test::AtOtherLengths(name, soundex::reference::NysiisCodeUpTo);
      });
}

}  // namespace
