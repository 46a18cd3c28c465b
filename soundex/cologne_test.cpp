#include "soundex/cologne.h"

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

std::string Code(const std::string& name) {
  std::vector<uint8_t> out(soundex::CologneMaxLength(name.size()));
  const size_t length =
      soundex::CologneCode(reinterpret_cast<const uint8_t*>(name.data()), name.size(),
                           soundex::ProgramSettings(), out.data(), out.size());
  EXPECT_LE(length, out.size());
  return std::string(out.begin(), out.begin() + long(length));
}

class CologneTest : public PhoneticTest {};

TEST_F(CologneTest, NamesThatShowTheRules) {
  struct Case {
    std::string name;
    const char* code;
  } cases[] = {
      {"M\x81ller-L\x81"
       "denscheidt",
       "65752682"},  // Müller-Lüdenscheidt
      {"Wikipedia", "3412"},
      {"Breschnew", "17863"},
      {"Schmidt", "862"},  // C after S; DT at the end
      {"Christ", "4782"},  // C at the start before H
      {"Cent", "862"},     // ... and before another letter
      {"Ccc", "8"},        // C not before A H K O Q U X; repeats merged
      {"Acl", "085"},      // L is no reason for 4 after the start
      {"Sczepanski", "81684"},
      {"Xaver", "4837"},  // X alone: 48
      {"Axel", "0485"},
      {"Gxa", "48"},  // the 4 of X merges with G
      {"Kx", "48"},   // X after K: 8
      {"Dx", "248"},
      {"Tsa", "8"},        // T before S
      {"Philipp", "351"},  // P before H; PP merged
      {"Bab", "11"},       // a vowel parts equal digits
      {"Bhb", "11"},       // and so does H
      {"Ha", "0"},         // a zero is kept as the code's first digit
      {"Aha", "0"},
      {"\x99tzi", "08"},  // Ötzi: umlauts are vowels
      {"Stra\xE1"
       "e",
       "8278"},             // ß is S
      {"\x90mile", "065"},  // É folds to E
  };
  for (const Case& c : cases) EXPECT_EQ(Code(c.name), c.code) << c.name;
  for (const char* none : {"", "123", " -'", "\x91"}) EXPECT_EQ(Code(none), "") << none;

  std::string long_name;
  for (int k = 0; k < 150; ++k) long_name += "ba";
  EXPECT_EQ(Code(long_name), std::string(150, '1'));  // no length limit
}

TEST_F(CologneTest, UmlautsAndSharpSWithoutFolding) {
  soundex::FoldAccents = false;
  EXPECT_EQ(Code("\x99tzi"), "08");
  EXPECT_EQ(Code("Stra\xE1"
                 "e"),
            "8278");
  EXPECT_EQ(Code("\x90mile"), "65");  // other accented letters are left out
}

TEST_F(CologneTest, ShortBufferGetsTheStartAndTheFullLength) {
  const std::string name = "Wikipedia";
  uint8_t out[2] = {};
  EXPECT_EQ(soundex::CologneCode(reinterpret_cast<const uint8_t*>(name.data()), name.size(),
                                 soundex::ProgramSettings(), out, 2),
            4u);
  EXPECT_EQ(out[0], '3');
  EXPECT_EQ(out[1], '4');
}

TEST_F(CologneTest, FastCoderEqualsTheStepsForMadeUpNames) {
  ExpectSameForMadeUpNames(20261223, Code, soundex::reference::CologneCode);
}

// A name in pieces of every size from one letter up, each piece's letters read on its
// own and its digits written as they come, codes as the whole name does.
std::string CodeInPieces(const std::string& name) {
  soundex::CologneStream stream;
  const auto* chars = reinterpret_cast<const uint8_t*>(name.data());
  std::string code;
  uint8_t letters[16], digits[2 * 16 + 2];
  for (size_t at = 0, size = 1; at < name.size(); at += size, size = size % 9 + 1) {
    const size_t n = std::min(size, name.size() - at);
    const size_t count = soundex::ReadLetters(chars + at, n, soundex::ProgramSettings(),
                                              soundex::NameReading::Cologne, letters);
    code.append(digits, digits + soundex::CologneAdd(stream, letters, count, digits));
  }
  code.append(digits, digits + soundex::CologneFinish(stream, digits));
  return code;
}

TEST_F(CologneTest, ANameInPiecesCodesAsTheWholeName) {
  for (const std::string& name :
       std::vector<std::string>{"", "123",
                                "M\x81ller-L\x81"
                                "denscheidt",
                                "Breschnew", "Wikipedia", std::string(300, 'X') + "ch"})
    EXPECT_EQ(CodeInPieces(name), Code(name)) << name;
  ExpectSameForMadeUpNames(20261225, CodeInPieces, soundex::reference::CologneCode);
}

}  // namespace
