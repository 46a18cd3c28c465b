#include "soundex/daitch_mokotoff.h"

#include "soundex/name_letters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "soundex/soundex.h"
#include "tests/oracles/phonetic_reference.h"
#include "tests/oracles/phonetic_test_names.h"

using namespace quilmark;

namespace {

using phonetic_test::PhoneticTest;

std::string Codes(const std::string& name) {
  soundex::DaitchMokotoffCodes codes;
  soundex::DaitchMokotoffCode(reinterpret_cast<const uint8_t*>(name.data()), name.size(),
                              soundex::ProgramSettings(), codes);
  uint8_t joined[soundex::DaitchMokotoffJoinedMax];
  return std::string(reinterpret_cast<const char*>(joined), soundex::JoinCodes(codes, joined));
}

class DaitchMokotoffTest : public PhoneticTest {};

TEST_F(DaitchMokotoffTest, NamesThatShowTheRules) {
  struct Case {
    std::string name;
    const char* codes;
  } cases[] = {
      {"Johnson", "164600|464600"},   // J at the start: 1 or 4
      {"Auerbach", "097400|097500"},  // AU before a vowel; CH 4 or 5
      {"Ohrbach", "097400|097500"},   // ... which Ohrbach shares
      {"Moskowitz", "645740"},        // TZ one sound, not T then Z
      {"Moskovitz", "645740"},
      {"Topf", "370000"},  // PF one sound
      {"Mintz", "664000"},
      {"Kleinman", "586660"},                      // NM codes both letters
      {"Peters", "734000|739400"},                 // RS 4 or 94
      {"Jackson", "154600|145460|454600|445460"},  // two branching groups
      {"Schwarzenegger", "474659|479465"},         // cut to six digits
      {"Isaiah", "041000"},                        // AI before a vowel; H at the end
      {"Breuer", "791900"},                        // EU before a vowel
      {"Freud", "793000"},                         // EU elsewhere
      {"Queen", "516000"},                         // UE before a vowel
      {"Alice", "084000|085000"},
      {"Yeager", "159000"},      // Y at the start
      {"Aha", "050000"},         // H before a vowel
      {"Bob", "770000"},         // a vowel parts equal codes
      {"Kssa", "540000"},        // S repeats the end of KS
      {"Amnn", "066000"},        // N repeats the 6 that MN ends in
      {"Sjs", "440000|400000"},  // a silent J parts the Ss; as ZH it joins them
      {"A", "000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(Codes(c.name), c.codes) << c.name;
}

// Where the chart leaves room: Y is a vowel to the group before it, and so is J where it
// is read as silent; a digit repeated across two groups' codes is written once, and a
// group that codes as the one before it (the XX of Foxx) is coded once.
TEST_F(DaitchMokotoffTest, VowelsAndRepeatedDigitsWhereTheChartLeavesRoom) {
  struct Case {
    std::string name;
    const char* codes;
  } cases[] = {
      {"Whyte", "753000"},
      {"White", "753000"},  // H before Y, a vowel
      {"Leahy", "850000"},
      {"Leahey", "850000"},
      {"Rhyne", "956000"},
      {"Rhine", "956000"},
      {"Sayyed", "413000"},
      {"Sayed", "413000"},  // AY before Y
      {"Huey", "510000"},   // UE before Y
      {"Ahy", "050000"},
      {"Besst", "743000"},
      {"Best", "743000"},  // S then ST: 4 and 43 give 43
      {"Hasstedt", "543300"},
      {"Hastedt", "543300"},
      {"Marrs", "694000"},  // R then RS, as 4 or as 94: one code
      {"Ssta", "430000"},
      // J silent, a vowel to UI, EI or AJ before it; or 4, and those groups before a
      // consonant. Never both.
      {"Quijano", "516000|546000"},
      {"Leija", "810000|840000"},
      {"Najjar", "619000|649000"},
      {"Foxx", "754000"},
      {"Boxx", "754000"},      // XX coded once (not 754540)
      {"Kleinman", "586660"},  // NM codes both its letters still
  };
  for (const Case& c : cases) EXPECT_EQ(Codes(c.name), c.codes) << c.name;
}

// The letters of the chart that code page 437 lacks, by the bytes that stand for them,
// and the letters every peer transliterates.
TEST_F(DaitchMokotoffTest, LettersBeyondAToZ) {
  struct Case {
    std::string name;
    const char* codes;
  } cases[] = {
      {"Wei\xE1", "740000"},  // Weiß, as Weiss
      {"Stra\xE1"
       "e",
       "294000"},
      {"Gro\xE1", "594000"},
      {"\x92ro", "090000"},  // Ærø, the ø converted to o
      {"\x91r", "090000"},   // æ
      {"D\x01"
       "browski",
       "367974|379745"},  // Dąbrowski: Ą before a consonant is 6 or nothing
      {"Dombrowski", "367974"},
      {"D\x02"
       "bski",
       "367450|374500"},   // Dębski
      {"\x01", "000000"},  // Ą codes nothing at the start
      {"\x03u\x03"
       "ea",
       "330000|340000|430000|440000"},  // Ţuţea: Ţ is T or TS
      {"Tsutsea", "440000"},
  };
  for (const Case& c : cases) EXPECT_EQ(Codes(c.name), c.codes) << c.name;

  soundex::FoldAccents = false;  // none of them is an accented letter folded
  EXPECT_EQ(Codes("Wei\xE1"), "740000");
  EXPECT_EQ(Codes("\x92ro"), "090000");
  EXPECT_EQ(Codes("D\x01"
                  "browski"),
            "367974|379745");
}

TEST_F(DaitchMokotoffTest, OnlyTheLettersOfANameCount) {
  struct Case {
    std::string name;
    std::string same_as;
  } cases[] = {
      {"Van Dyke", "VANDYKE"},
      {"Smith-Jones", "smithjones"},
      {"D'Souza", "DSOUZA"},
      {"O'Brien", "OBRIEN"},
      {"Mc_Donald 2nd", "MCDONALDND"},
      {"M\x81ller", "MULLER"},
      {"\xA5u\xA4"
       "ez",
       "NUNEZ"},  // Müller, Ñuñez
      {"\x91"
       "ble",
       "EBLE"},                             // æble
      {std::string(300, 'a') + "b", "AB"},  // no length limit
  };
  for (const Case& c : cases) EXPECT_EQ(Codes(c.name), Codes(c.same_as)) << c.name;
  for (const char* none : {"", "123", " -'", "[\\]", "\x04\x1F"})
    EXPECT_EQ(Codes(none), "") << none;

  soundex::FoldAccents = false;
  EXPECT_EQ(Codes("M\x81ller"), Codes("MLLER"));
}

TEST_F(DaitchMokotoffTest, AlphabetTableReplacementsAreReadAsTheyStand) {
  LoadTable("\x81{", "sZ");
  EXPECT_EQ(Codes("Bu\x81"
                  "e"),
            Codes("BUE"));  // a lower-case replacement is left out
  EXPECT_EQ(Codes("Bu{e"), Codes("BUZE"));
}

TEST_F(DaitchMokotoffTest, BranchesStopAtTheLimitInTheirOrder) {
  std::string name;
  for (int k = 0; k < 8; ++k) name += "CA";  // 2 ways for each C: 2^6 codes of six digits
  soundex::DaitchMokotoffCodes codes;
  soundex::DaitchMokotoffCode(reinterpret_cast<const uint8_t*>(name.data()), name.size(),
                              soundex::ProgramSettings(), codes);
  ASSERT_EQ(codes.count, soundex::DaitchMokotoffMaxCodes);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(codes.codes[0]), 6), "444444");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(codes.codes[31]), 6), "455555");
  EXPECT_EQ(Codes(name), soundex::reference::DaitchMokotoffCodes(name));
}

TEST_F(DaitchMokotoffTest, FastCoderEqualsTheStepsForMadeUpNames) {
  ExpectSameForMadeUpNames(20261222, Codes, soundex::reference::DaitchMokotoffCodes);
}

// A name in pieces of every size from one letter up, each piece's letters read on its
// own, codes as the whole name does.
std::string CodesInPieces(const std::string& name) {
  soundex::DaitchMokotoffStream stream;
  const auto* chars = reinterpret_cast<const uint8_t*>(name.data());
  uint8_t letters[64];
  for (size_t at = 0, size = 1; at < name.size(); at += size, size = size % 9 + 1) {
    const size_t n = std::min(size, name.size() - at);
    soundex::DaitchMokotoffAdd(stream, letters,
                               soundex::ReadLetters(chars + at, n, soundex::ProgramSettings(),
                                                    soundex::NameReading::DaitchMokotoff, letters));
  }
  soundex::DaitchMokotoffCodes codes;
  soundex::DaitchMokotoffFinish(stream, codes);
  uint8_t joined[soundex::DaitchMokotoffJoinedMax];
  return std::string(reinterpret_cast<const char*>(joined), soundex::JoinCodes(codes, joined));
}

TEST_F(DaitchMokotoffTest, ANameInPiecesCodesAsTheWholeName) {
  for (const std::string& name :
       std::vector<std::string>{"", "123", "Johnson", "Schwarzenegger", "Tschechow",
                                std::string(500, 'a') + "Smith", "CACACACACACACACACA"})
    EXPECT_EQ(CodesInPieces(name), Codes(name)) << name;
  ExpectSameForMadeUpNames(20261225, CodesInPieces, soundex::reference::DaitchMokotoffCodes);
}

}  // namespace
