#include "soundex/match_rating.h"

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

std::string Codex(const std::string& name) {
  uint8_t out[soundex::MatchRatingLength];
  const size_t length = soundex::MatchRatingCodex(reinterpret_cast<const uint8_t*>(name.data()),
                                                  name.size(), soundex::ProgramSettings(), out);
  EXPECT_LE(length, soundex::MatchRatingLength);
  return std::string(out, out + length);
}

bool Similar(const std::string& a, const std::string& b) {
  return soundex::MatchRatingSimilar(reinterpret_cast<const uint8_t*>(a.data()), a.size(),
                                     reinterpret_cast<const uint8_t*>(b.data()), b.size());
}

class MatchRatingTest : public PhoneticTest {};

TEST_F(MatchRatingTest, CodexesThatShowTheRules) {
  struct Case {
    std::string name;
    const char* codex;
  } cases[] = {
      {"Byrne", "BYRN"},  // vowels go; Y is no vowel
      {"Aaron", "ARN"},   // but a first one
      {"Catherine", "CTHRN"},
      {"Kathryn", "KTHRYN"},
      {"Bellamy", "BLMY"},  // a double consonant once
      {"Lloyd", "LYD"},
      {"Schmidt", "SCHMDT"},
      {"Franciszek", "FRNSZK"},  // the first three and the last three
      {"Van Dyke", "VNDYK"},     // one word
      {"Brrrr", "BRR"},          // of three equal, the second goes
      {"\x90lise", "ELS"},       // É folds to E
      {"A", "A"},
  };
  for (const Case& c : cases) EXPECT_EQ(Codex(c.name), c.codex) << c.name;
  for (const char* none : {"", "123", " -'", "\x91"}) EXPECT_EQ(Codex(none), "") << none;
}

TEST_F(MatchRatingTest, SimilarityByTheSumOfTheLengths) {
  struct Case {
    const char* a;
    const char* b;
    bool similar;
  } cases[] = {
      {"BYRN", "BRN", true},      // sum 7: 4 to reach; BYRN leaves Y
      {"SMTH", "SMYTH", true},    // sum 9: 3
      {"CTHRN", "KTHRYN", true},  // C/K and Y unmatched
      {"SMTH", "SCHMDT", false},  // the right-to-left pass finds no more
      {"JHNSN", "JNSN", true},
      {"L", "L", true},            // sum 2: 5, the same letter
      {"L", "P", true},            // one unmatched of six: 5 reaches 5
      {"LP", "KT", false},         // two: 4 does not
      {"BRN", "BRNSTN", false},    // lengths 3 apart
      {"ABCDEF", "ABCDEF", true},  // sum 12: 2
      {"ABCDEF", "GHCDIJ", true},  // four unmatched: 2 reaches 2
      {"ABCDEF", "GHIJKL", false},
      {"", "", false},  // an empty codex is like none
      {"", "A", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Similar(c.a, c.b), c.similar) << c.a << " " << c.b;
    EXPECT_EQ(Similar(c.b, c.a), c.similar) << c.b << " " << c.a;
    EXPECT_EQ(soundex::reference::MatchRatingSimilar(c.a, c.b), c.similar) << c.a << " " << c.b;
  }
}

TEST_F(MatchRatingTest, FastCoderEqualsTheStepsForMadeUpNames) {
  ExpectSameForMadeUpNames(20261227, Codex, soundex::reference::MatchRatingCodex);
  // Codexes of made-up names, compared both ways.
  std::mt19937 random(7);
  for (int n = 0; n < 20000; ++n) {
    const std::string a = Codex(phonetic_test::MadeUpName(random, 12));
    const std::string b = Codex(phonetic_test::MadeUpName(random, 12));
    ASSERT_EQ(Similar(a, b), soundex::reference::MatchRatingSimilar(a, b)) << a << " " << b;
  }
}

// The name in pieces codes as the whole name does.
std::string CodexInPieces(const std::string& name) {
  return phonetic_test::CodeInPieces<soundex::MatchRatingStream, soundex::MatchRatingLength>(
      name, soundex::MatchRatingAdd, soundex::MatchRatingFinish);
}

TEST_F(MatchRatingTest, ANameInPiecesCodesAsTheWholeName) {
  for (const std::string& name : std::vector<std::string>{
           "", "123", "Byrne", "Aaron", "Llewellyn", "BBB", "BaBab", "Bb bbb", "Catherine", "AEIOU",
           "Oubre-Lee", std::string(301, 'b') + "Ab" + std::string(30, 'e') + "cdd"})
    EXPECT_EQ(CodexInPieces(name), Codex(name)) << name;
  ExpectSameForMadeUpNames(20261229, CodexInPieces, soundex::reference::MatchRatingCodex);
}

}  // namespace
