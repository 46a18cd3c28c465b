#include "soundex/caverphone.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "soundex/kernels.h"
#include "soundex/name_letters.h"
#include "soundex/soundex.h"
#include "tests/oracles/phonetic_reference.h"
#include "tests/oracles/phonetic_test_names.h"

using namespace quilmark;

namespace {

using phonetic_test::PhoneticTest;

std::string Code(const std::string& name) {
  uint8_t out[soundex::CaverphoneLength];
  const size_t length = soundex::CaverphoneCode(reinterpret_cast<const uint8_t*>(name.data()),
                                                name.size(), soundex::ProgramSettings(), out);
  EXPECT_TRUE(length == 0 || length == soundex::CaverphoneLength);
  return std::string(out, out + length);
}

class CaverphoneTest : public PhoneticTest {};

TEST_F(CaverphoneTest, NamesThatShowTheRules) {
  struct Case {
    std::string name;
    const char* code;
  } cases[] = {
      {"Thompson", "TMPSN11111"},   // runs of one consonant to one
      {"Stevenson", "STFNSN1111"},  // V to F
      {"Peter", "PTA1111111"},      // a last R sounds as a vowel, and a last vowel as A
      {"Lee", "LA11111111"},        // a last E goes
      {"Tough", "TF11111111"},      // OUGH at the start
      {"Enough", "ANF1111111"},     // ... of its own words only
      {"Roughley", "RFLA111111"},  {"Gnome", "NM11111111"},  // GN at the start
      {"Mcbride", "MKPRT11111"},                             // C to K, B to P, D to T
      {"Dodgy", "TKA1111111"},                               // DG
      {"Tiara", "SRA1111111"},                               // TIA
      {"Hugh", "AA11111111"},  // H at the start sounds as a vowel; GH goes
      {"Wright", "RT11111111"},    {"Whitlock", "WTLK111111"},  // WH before a vowel
      {"Yule", "YA11111111"},                                   // Y before a vowel
      {"Jones", "YNS1111111"},                                  // J to Y
      {"Ghost", "ST11111111"},     {"Van Dyke", "FNTK111111"},  // one word
      {"\x90lise", "ALS1111111"},                               // É folds to E
  };
  for (const Case& c : cases) EXPECT_EQ(Code(c.name), c.code) << c.name;
  // No letter, no code: not a code of ten 1s that every such name would share.
  for (const char* none : {"", "123", " -'", "\x91"}) EXPECT_EQ(Code(none), "") << none;
  EXPECT_EQ(Code(std::string(300, 'b') + "lee"), "PLA1111111");
}

TEST_F(CaverphoneTest, FastCoderEqualsTheStepsForMadeUpNames) {
  ExpectSameForMadeUpNames(20261226, Code, soundex::reference::CaverphoneCode);
}

// Every kernel codes as the portable one: the census list, its names joined into names of
// several parts (most longer than the plain names, some longer than the vector path
// takes), and names made of the letters the rules read, runs of them, and other bytes.
TEST_F(CaverphoneTest, EveryKernelCodesAsThePortableOne) {
  std::vector<std::string> names;
  std::ifstream census(SURNAMES_FILE);
  for (std::string line; std::getline(census, line);) names.push_back(line);
  ASSERT_GT(names.size(), 80000u);
  const size_t surnames = names.size();
  std::mt19937 random(20270105);
  const std::string joints = " -'";
  for (size_t i = 0; i < surnames; ++i) {
    std::string name = names[i];
    for (size_t part = 1 + random() % 3; part > 0; --part)
      name += joints[random() % joints.size()] + names[random() % surnames];
    if (random() % 4 == 0)
      for (char& ch : name) ch = char(std::toupper(uint8_t(ch)));
    names.push_back(name);
  }
  const std::string letters = "cghoutrsnwhlymbeaqixvdpzjCGHE3 '\x90";
  for (int i = 0; i < 100000; ++i) {
    std::string name(random() % 41, ' ');
    for (char& ch : name) ch = letters[random() % letters.size()];
    if (i % 3 == 0 && !name.empty())  // a run
      name.insert(random() % name.size(), random() % 6 + 2, name[random() % name.size()]);
    names.push_back(name);
    names.push_back(phonetic_test::MadeUpName(random, 40));
  }
  for (const soundex::Kernel kernel : soundex::AvailableKernels()) {
    if (kernel == soundex::Kernel::Portable) continue;
    size_t differ = 0;
    for (const std::string& name : names) {
      std::string portable;
      {
        const soundex::ScopedKernel in_use(soundex::Kernel::Portable);
        portable = Code(name);
      }
      const soundex::ScopedKernel in_use(kernel);
      const std::string got = Code(name);
      if (got != portable && ++differ <= 10)
        ADD_FAILURE() << testing::PrintToString(name) << ": " << got << " by "
                      << soundex::KernelName(kernel) << ", " << portable << " by the portable code";
    }
    EXPECT_EQ(differ, 0u) << soundex::KernelName(kernel);
  }
}

// A name is read past its end only within its page.
TEST_F(CaverphoneTest, NameAtTheEndOfItsPage) {
  phonetic_test::PageEnd page;
  for (const std::string& name :
       std::vector<std::string>{"Lee", "De La Cruz", "Mary-Ann O'Neill", "Smith-Jones",
                                "Ashworth-Whitehead Bell", std::string(32, 'w')}) {
    uint8_t out[soundex::CaverphoneLength];
    const size_t length =
        soundex::CaverphoneCode(page.Place(name), name.size(), soundex::ProgramSettings(), out);
    EXPECT_EQ(std::string(out, out + length), Code(name)) << name;
  }
}

// The name in pieces codes as the whole name does.
std::string CodeInPieces(const std::string& name) {
  return phonetic_test::CodeInPieces<soundex::CaverphoneStream, soundex::CaverphoneLength>(
      name, soundex::CaverphoneAdd, soundex::CaverphoneFinish);
}

TEST_F(CaverphoneTest, ANameInPiecesCodesAsTheWholeName) {
  // Rules at the start and the end, on names shorter than they read, runs of a letter,
  // and a name whose letters go through the rules in several runs.
  std::vector<std::string> names{"",          "1",         "E",        "Cough",   "Coug",
                                 "Enough",    "Trough",    "Gnome",    "Thumb",   "Mb",
                                 "Thompson",  "Stevenson", "Peter",    "Lee",     "Ssssmith",
                                 "Whitehead", "Yeoman",    "Ghiberti", "Dodgson", "Wilbur"};
  names.push_back("Trough" + std::string(600, 's') + "tiaMb");
  names.push_back(std::string(300, 'e') + "cough" + std::string(300, 'w'));
  for (const std::string& name : names) EXPECT_EQ(CodeInPieces(name), Code(name)) << name;
  ExpectSameForMadeUpNames(20261235, CodeInPieces, soundex::reference::CaverphoneCode);
}

}  // namespace
