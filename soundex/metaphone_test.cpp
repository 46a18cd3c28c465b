#include "soundex/metaphone.h"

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

std::string Code(const std::string& name) {
  uint8_t out[soundex::MetaphoneLength];
  const size_t length = soundex::MetaphoneCode(reinterpret_cast<const uint8_t*>(name.data()),
                                               name.size(), soundex::ProgramSettings(), out);
  EXPECT_LE(length, soundex::MetaphoneLength);
  return std::string(out, out + length);
}

class MetaphoneTest : public PhoneticTest {};

TEST_F(MetaphoneTest, NamesThatShowTheRules) {
  struct Case {
    std::string name;
    const char* code;
  } cases[] = {
      {"Thompson", "0MPS"},                     // TH is 0; cut to four
      {"Knight", "NT"},                         // KN at the start; GH before a consonant
      {"Wright", "RT"},                         // WR at the start
      {"White", "WT"},                          // WH at the start
      {"Xavier", "SFR"},                        // X at the start; V is F
      {"Aeron", "ERN"},                         // AE at the start
      {"Science", "SNS"},                       // SCI, SCE
      {"School", "SKL"},                        // SCH
      {"Chad", "XT"},                           // CH
      {"Christ", "KRST"},                       // CHR at the start
      {"Church", "XRX"},    {"Dodge", "TJ"},    // DGE
      {"Sign", "SN"},       {"Signed", "SNT"},  // GN, GNED at the end
      {"Signal", "SKNL"},                       // GN elsewhere
      {"Hugh", "H"},                            // GH at the end
      {"Daugherty", "TRT"},                     // GH before a vowel
      {"Fasciano", "FSXN"},                     // SCIA
      {"Hyde", "HT"},                           // H first
      {"Rhythm", "R0M"},     // H after a consonant but C G P S T: before a vowel only
      {"Thumb", "0M"},       // MB at the end
      {"Nation", "NXN"},     // TIO
      {"Wyatt", "YT"},       // W, Y before a vowel
      {"Box", "BKS"},        // X is KS
      {"Phillip", "FLP"},    // PH
      {"Van Dyke", "FNTK"},  // one word
      {"Why", ""},           // every letter silent
      {"Xiong", "SNK"},      // X first is S, not the S of SIO
      {"\x90mile", "EML"},   // É folds to E
  };
  for (const Case& c : cases) EXPECT_EQ(Code(c.name), c.code) << c.name;
  for (const char* none : {"", "123", " -'", "\x91"}) EXPECT_EQ(Code(none), "") << none;
  EXPECT_EQ(Code("L" + std::string(300, 'a') + "mb"), "LM");
}

TEST_F(MetaphoneTest, FastCoderEqualsTheStepsForMadeUpNames) {
  ExpectSameForMadeUpNames(20261228, Code, soundex::reference::MetaphoneCode);
}

// A name is read past its end only within its page.
TEST_F(MetaphoneTest, NameAtTheEndOfItsPage) {
  phonetic_test::PageEnd page;
  std::mt19937 random(20261230);
  for (int n = 0; n < 2000; ++n) {
    const std::string name = phonetic_test::MadeUpLetters(random, 20);
    uint8_t out[soundex::MetaphoneLength];
    const size_t length =
        soundex::MetaphoneCode(page.Place(name), name.size(), soundex::ProgramSettings(), out);
    ASSERT_EQ(std::string(out, out + length), Code(name)) << name;
  }
}

// The name in pieces codes as the whole name does.
std::string CodeInPieces(const std::string& name) {
  return phonetic_test::CodeInPieces<soundex::MetaphoneStream, soundex::MetaphoneLength>(
      name, soundex::MetaphoneAdd, soundex::MetaphoneFinish);
}

TEST_F(MetaphoneTest, ANameInPiecesCodesAsTheWholeName) {
  // The first letters' own rules, names of one and two letters, rules that take letters
  // along, and codes that stay short for long.
  for (const std::string& name :
       std::vector<std::string>{"",
                                "1",
                                "X",
                                "Hy",
                                "Kn",
                                "Knight",
                                "Gnome",
                                "Pneuma",
                                "Aeneas",
                                "Wright",
                                "Whitney",
                                "Xavier",
                                "Thompson",
                                "Schmidt",
                                "Science",
                                "Dumb",
                                "Ghiberti",
                                "Tichner",
                                "A" + std::string(200, 'e') + "Thumb",
                                std::string(100, 'h') + "Wh" + "ight",
                                "Kn" + std::string(80, 'a') + "sch" + std::string(80, 'i') + "tia"})
    EXPECT_EQ(CodeInPieces(name), Code(name)) << name;
  ExpectSameForMadeUpNames(20261233, CodeInPieces, soundex::reference::MetaphoneCode);
}

TEST_F(MetaphoneTest, OtherLengths) {
  struct Case {
    std::string name;
    size_t max_length;
    const char* code;
  } cases[] = {
      {"Thompson", 0, "0MPS"},      // 0: its own four
      {"Thompson", 8, "0MPSN"},     // every sound, fewer than eight
      {"Christensen", 5, "KRSTN"},  // cut at five
      {"Alexander", 3, "ALK"},      // X's KS cut after the K
      {"Alexander", SIZE_MAX, "ALKSNTR"},
      {"Knight", 1, "N"},  // the first letters' own rules still hold
      {"Why", 10, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(phonetic_test::UpToCode(soundex::MetaphoneCodeUpTo, c.name, c.max_length), c.code)
        << c.name << " " << c.max_length;
  for (const char* none : {"", "123"})
    EXPECT_EQ(phonetic_test::UpToCode(soundex::MetaphoneCodeUpTo, none, SIZE_MAX), "") << none;
  ExpectSameForMadeUpNames(
      20270105,
      [](const std::string& name) {
        return phonetic_test::AtOtherLengths(name, [](const std::string& n, size_t max_length) {
          return phonetic_test::UpToCode(soundex::MetaphoneCodeUpTo, n, max_length);
        });
      },
      [](const std::string& name) {
        return phonetic_test::AtOtherLengths(name, soundex::reference::MetaphoneCodeUpTo);
      });
}

}  // namespace
