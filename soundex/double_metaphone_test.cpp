#include "soundex/double_metaphone.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "soundex/name_letters.h"
#include "soundex/soundex.h"
#include "tests/oracles/phonetic_reference.h"
#include "tests/oracles/phonetic_test_names.h"

using namespace quilmark;

namespace {

using phonetic_test::PhoneticTest;

std::string Codes(const std::string& name) {
  soundex::DoubleMetaphoneCodes codes;
  soundex::DoubleMetaphoneCode(reinterpret_cast<const uint8_t*>(name.data()), name.size(),
                               soundex::ProgramSettings(), codes);
  uint8_t joined[soundex::DoubleMetaphoneJoinedMax];
  return std::string(reinterpret_cast<const char*>(joined), soundex::JoinCodes(codes, joined));
}

class DoubleMetaphoneTest : public PhoneticTest {};

TEST_F(DoubleMetaphoneTest, NamesThatShowTheRules) {
  struct Case {
    std::string name;
    const char* codes;
  } cases[] = {
      {"Smith", "SM0|XMT"},        // S before M; TH as 0 or T
      {"Schmidt", "XMT|SMT"},      // SCH before a consonant
      {"Michael", "MKL|MXL"},      // CHAE
      {"Chemistry", "KMST|KMST"},  // Greek CH
      {"Orchestra", "ARKS|ARKS"},  // ORCHES
      {"Caesar", "SSR|SSR"},
      {"Czerny", "SRN|XRN"},
      {"Focaccia", "FKX|FKX"},
      {"Accident", "AKST|AKST"},  // CC before I
      {"Edge", "AJ|AJ"},          // DGE
      {"Edgar", "ATKR|ATKR"},     // DG otherwise
      {"Hugh", "H|H"},            // GH silent after H
      {"Laugh", "LF|LF"},         // ... as F after U
      {"Agnes", "AKNS|ANS"},      // GN after a first vowel
      {"Gallegos", "KLKS|KKS"},   // Spanish LL: no L in the alternate
      {"Jose", "HS|HS"},          // Spanish J
      {"Raj", "RJ|R"},            // a last J: silent in the alternate
      {"Thomas", "TMS|TMS"},
      {"Wasserman", "ASRM|FSRM"},   // W before a vowel at the start
      {"Arnow", "ARN|ARNF"},        // W at the end after a vowel
      {"Filipowicz", "FLPT|FLPF"},  // WICZ
      {"Witz", "ATS|FFX"},          // ... a first W too
      {"Mangieri", "MNJR|MNKR"},    // GIER not at the end: J or K
      {"Breaux", "PR|PR"},          // French X
      {"Zhao", "J|J"},
      {"Island", "ALNT|ALNT"},  // ISL
      {"Sugar", "XKR|SKR"},
      {"Schermerhorn", "XRMR|SKRM"},
      {"School", "SKL|SKL"},
      {"Artois", "ART|ARTS"},  // French S at the end
      {"Rogier", "RJ|RJR"},    // French R at the end; GIER at the end: J
      {"Dumb", "TM|TM"},       // MB at the end
      {"Xavier", "SF|SFR"},
      {"Tagliaro", "TKLR|TLR"},   // GLI
      {"Van Dyke", "FNTK|FNTK"},  // one word
      {"\x90mile", "AML|AML"},    // É folds to E
      {"A", "A|A"},
  };
  for (const Case& c : cases) EXPECT_EQ(Codes(c.name), c.codes) << c.name;
  for (const char* none : {"", "123", " -'", "\x91"}) EXPECT_EQ(Codes(none), "") << none;
  EXPECT_EQ(Codes("Hy"), "H|H");
  EXPECT_EQ(Codes("A" + std::string(300, 'h') + "b"), "AP|AP");  // silent Hs, however many
}

TEST_F(DoubleMetaphoneTest, FastCoderEqualsTheStepsForMadeUpNames) {
  ExpectSameForMadeUpNames(20261229, Codes, soundex::reference::DoubleMetaphoneCodes);
}

// A name is read past its end only within its page.
TEST_F(DoubleMetaphoneTest, NameAtTheEndOfItsPage) {
  phonetic_test::PageEnd page;
  std::mt19937 random(20261230);
  for (int n = 0; n < 2000; ++n) {
    const std::string name = phonetic_test::MadeUpLetters(random, 20);
    soundex::DoubleMetaphoneCodes codes;
    soundex::DoubleMetaphoneCode(page.Place(name), name.size(), soundex::ProgramSettings(), codes);
    uint8_t joined[soundex::DoubleMetaphoneJoinedMax];
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(joined), soundex::JoinCodes(codes, joined)),
              Codes(name))
        << name;
  }
}

// The name in pieces codes as the whole name does.
std::string CodesInPieces(const std::string& name) {
  return phonetic_test::CodeInPieces<soundex::DoubleMetaphoneStream,
                                     soundex::DoubleMetaphoneJoinedMax>(
      name, soundex::DoubleMetaphoneAdd, [](soundex::DoubleMetaphoneStream& stream, uint8_t* out) {
        soundex::DoubleMetaphoneCodes codes;
        soundex::DoubleMetaphoneFinish(stream, codes);
        return soundex::JoinCodes(codes, out);
      });
}

TEST_F(DoubleMetaphoneTest, ANameInPiecesCodesAsTheWholeName) {
  // The name's start, its end and its Slavo-Germanic letters asked from anywhere in it,
  // names about as long as the first letters kept, and codes that stay short for long.
  std::vector<std::string> names{"",          "1",           "Smith",    "Schmidt",  "Cabrillo",
                                 "Gallegos",  "Dangerfield", "Thomas",   "Michael",  "Czerny",
                                 "Jankowski", "Horowitz",    "Tagliaro", "Wright",   "Ghislane",
                                 "Caesar",    "Chorus",      "McHugh",   "Sugarman", "Bacchus"};
  names.push_back("Ca" + std::string(200, 'a') + "lle" + std::string(100, 'e') + "os");
  names.push_back("Sch" + std::string(300, 'h') + "ert" + std::string(80, 'a') + "wk");
  names.push_back("A" + std::string(150, 'e') + "ll" + std::string(150, 'i') + "cz");
  names.push_back(std::string(100, 'x') + "mb" + std::string(100, 'u') + "ga");
  for (const std::string& name : names) EXPECT_EQ(CodesInPieces(name), Codes(name)) << name;
  ExpectSameForMadeUpNames(20261237, CodesInPieces, soundex::reference::DoubleMetaphoneCodes);
}

TEST_F(DoubleMetaphoneTest, OtherLengths) {
  struct Case {
    std::string name;
    size_t max_length;
    const char* code;
  } cases[] = {
      {"Schwarzenegger", 8, "XRSNKR|XFRTSNKR"},  // each code cut at eight
      {"Schwarzenegger", 0, "XRSN|XFRT"},        // 0: its own four
      {"Smith", 2, "SM|XM"},
      {"Jankelowicz", SIZE_MAX, "JNKLTS|ANKLFX"},
      {"Raj", 6, "RJ|R"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(phonetic_test::UpToCode(soundex::DoubleMetaphoneCodeUpTo, c.name, c.max_length),
              c.code)
        << c.name << " " << c.max_length;
  for (const char* none : {"", "123"})
    EXPECT_EQ(phonetic_test::UpToCode(soundex::DoubleMetaphoneCodeUpTo, none, SIZE_MAX), "")
        << none;
  ExpectSameForMadeUpNames(
      20270107,
      [](const std::string& name) {
        return phonetic_test::AtOtherLengths(name, [](const std::string& n, size_t max_length) {
          return phonetic_test::UpToCode(soundex::DoubleMetaphoneCodeUpTo, n, max_length);
        });
      },
      [](const std::string& name) {
        return phonetic_test::AtOtherLengths(name, soundex::reference::DoubleMetaphoneCodesUpTo);
      });
}

}  // namespace
