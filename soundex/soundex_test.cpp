#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "soundex/soundex.h"
#include "text/alphabet.h"
#include "text/text_utils.h"

namespace {

namespace fs = std::filesystem;
using soundex::SoundexCode;
using text::Text;

class SoundexTest : public ::testing::Test {
 protected:
  fs::path file = fs::temp_directory_path() / ("qm_soundex_" + std::to_string(::getpid()) + ".dat");
  void SetUp() override {
    soundex::FoldAccents = true;
    soundex::UseRussellSoundex = false;
    text::LoadAlphabetFrom("");
  }
  void TearDown() override {
    soundex::FoldAccents = false;
    soundex::UseRussellSoundex = false;
    text::LoadAlphabetFrom("");
    fs::remove(file);
  }
  void LoadTable(const std::string& from, const std::string& to) {
    std::ofstream(file, std::ios::binary) << "Test\r\n" << from << "\r\n" << to << "\r\n";
    text::LoadAlphabetFrom(file.string());
    ASSERT_TRUE(text::Alphabet.AlphabetLoaded);
  }
  static std::string Code(const std::string& name, bool russell = false) {
    soundex::UseRussellSoundex = russell;
    return SoundexCode(Text(name)).Str();
  }
};

TEST_F(SoundexTest, WorkedNamesInBothVariants) {
  struct Case {
    std::string name;
    const char* miracode;
    const char* russell;
  } cases[] = {
      {"Smith", "S530", "S530"},       {"smith", "S530", "S530"},
      {"Pfister", "P236", "P236"},     {"Ashcraft", "A226", "A261"},
      {"Tymczak", "T522", "T522"},     {"Lloyd", "L300", "L300"},
      {"O'Brien", "O165", "O165"},     {"Aeiou", "A000", "A000"},
      {"Bob", "B100", "B100"},         {"Lee", "L000", "L000"},
      {"Wright", "W623", "W623"},      {"H", "H000", "H000"},
      {"Hwang", "H520", "H520"},       {"Washington", "W252", "W252"},
      {"Smith-Jones", "S532", "S532"}, {"Van Dyke", "V532", "V532"},
      {"Mc_Donald", "M235", "M235"},   {"Smith2", "S530", "S530"},
      {" Smith", "S530", "S530"},      {"-Smith", "S530", "S530"},
      {"_Smith", "S530", "S530"},      {"'Smith", "S530", "S530"},
      {"M\x81ller", "M460", "M460"},   {"\x90mile", "E540", "E540"},
      {"\x92sop", "S100", "S100"},     {"123", "", ""},
      {"   ", "", ""},                 {"", "", ""},
      {"A" + std::string(21, 'a') + "b", "A000", "A000"},
      {"A" + std::string(20, 'a') + "b", "A100", "A100"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Code(c.name), c.miracode) << c.name;
    EXPECT_EQ(Code(c.name, true), c.russell) << c.name << " (Russell)";
  }
}

TEST_F(SoundexTest, FoldingGivesBaseLettersOrStar) {
  struct Row {
    uint8_t letter;
    std::vector<uint8_t> codes;
  } rows[] = {
      {'A', {131, 132, 133, 134, 142, 143, 160}}, {'C', {128, 135}},
      {'E', {130, 136, 137, 138, 144}},           {'I', {139, 140, 141, 161}},
      {'N', {164, 165}},                          {'O', {147, 148, 149, 153, 162}},
      {'U', {129, 150, 151, 154, 163}},           {'Y', {152}},
  };
  uint8_t expected[256];
  std::fill(std::begin(expected), std::end(expected), uint8_t('*'));
  for (const Row& row : rows)
    for (uint8_t code : row.codes) expected[code] = row.letter;
  for (int code = 0; code < 256; ++code) {
    uint8_t ch = uint8_t(code);
    soundex::FoldAccent(ch);
    EXPECT_EQ(ch, expected[code]) << code;
  }

  soundex::FoldAccents = false;
  for (uint8_t code : {132, 142, 145, 146, 164, 165}) {
    uint8_t ch = code;
    soundex::FoldAccent(ch);
    EXPECT_EQ(ch, code);
  }
  EXPECT_EQ(Code("M\x81ller"), "M460");  // skipped, not coded: M L R
  EXPECT_EQ(Code("B\x84" "b"), "B000");  // the unfolded ä no longer separates
  EXPECT_EQ(Code("\x90mile"), "M400");
}

TEST_F(SoundexTest, AlphabetTableReplacementsAreCodedAsTheyStand) {
  struct Case {
    std::string from, to, name;
    const char* code;
  } cases[] = {
      {"\x81", "u", "B\x81" "b", "B000"},      // lower-case replacement: skipped
      {"\x81", "S", "B\x81" "b", "B210"},      // a letter A-Z is coded
      {"\x81", "\x8E", "B\x81" "b", "B100"},   // an accented replacement is folded
      {"{", "S", "B{b", "B210"},               // 123 goes through the table too
      {"~", "-", "S~m", "S500"},               // a separator by replacement
      {"\x81", "S", "\x81mith", "S530"},       // the first letter from the table
      {"\x81\x9A", "\x9AK", "B\x81", "B200"},  // chained entries
  };
  for (const Case& c : cases) {
    LoadTable(c.from, c.to);
    EXPECT_EQ(Code(c.name), c.code) << c.name;
  }
}

// The steps written out one by one, each through the text utilities.
soundex::CodeText ReferenceCode(const Text& typed) {
  const Text name = text::UpperCaseName(typed.Copy(1, 22));
  auto folded = [](uint8_t ch) {
    if (ch > 127) soundex::FoldAccent(ch);
    return ch;
  };
  auto is_letter = [](uint8_t ch) { return ch >= 'A' && ch <= 'Z'; };
  auto code_of = [](uint8_t ch) -> uint8_t {
    const std::pair<std::string_view, uint8_t> groups[] = {
        {"BFPV", '1'}, {"CGJKQSXZ", '2'}, {"DT", '3'}, {"L", '4'}, {"MN", '5'}, {"R", '6'},
        {"AEIOUY -_", '9'}};
    if (ch == 'H' || ch == 'W') return soundex::UseRussellSoundex ? '8' : '9';
    for (const auto& [members, digit] : groups)
      if (ch != 0 && members.find(char(ch)) != std::string_view::npos) return digit;
    return 0;
  };

  size_t first = 1;
  while (first <= name.Length() && !is_letter(folded(name.At(first)))) ++first;
  if (first > name.Length()) return {};
  Text code;
  for (size_t i = first; i <= name.Length(); ++i)
    if (uint8_t c = code_of(folded(name.At(i)))) code.Append(c);
  for (size_t i = code.Length(); i >= 2; --i)
    if (code.At(i) == '8') code.Delete(long(i), 1);
  for (char digit = '1'; digit <= '6'; ++digit)
    while (size_t at = code.Pos(std::string(2, digit))) code.Delete(long(at), 1);
  code.Set(1, folded(name.At(first)));
  return text::PadRight(text::StripChar('A', '9', code), 4, '0');
}

bool WellFormed(const std::string& code) {
  if (code.empty()) return true;
  if (code.size() != 4 || code[0] < 'A' || code[0] > 'Z') return false;
  for (size_t i = 1; i < 4; ++i) {
    if (code[i] < '0' || code[i] > '6') return false;
    if (code[i - 1] == '0' && code[i] != '0') return false;
  }
  return true;
}

TEST_F(SoundexTest, OnePassEqualsTheStepsForGeneratedNames) {
  // Chained, lower-case, separator and accented replacements, codes 123-127 among them.
  const std::string from = "\x81\x84{|\x7F\xE1\x9A\xFF~";
  const std::string to = "uS\x8E\x81h\x9AWe-";
  // Half the characters from those that matter to the coder, half any byte at all.
  const std::string telling = "AEIOUYHWBFPVCGJKQSXZDTLMNRaeiyhwbfcdlmnrs -_'1.{|}~\x7F" + from +
                              "\x80\x82\x87\x8E\x90\x91\x92\x94\x98\xA4\xA5\xE1";
  std::mt19937 random(20240611);
  for (bool table : {false, true}) {
    if (table) LoadTable(from, to);
    for (bool fold : {false, true}) {
      for (bool russell : {false, true}) {
        soundex::FoldAccents = fold;
        soundex::UseRussellSoundex = russell;
        for (int n = 0; n < 20000; ++n) {
          std::string name(random() % 31, ' ');
          for (char& ch : name)
            ch = random() % 2 ? telling[random() % telling.size()] : char(random() % 256);
          const std::string code = SoundexCode(Text(name)).Str();
          ASSERT_TRUE(WellFormed(code)) << code << " for " << testing::PrintToString(name);
          ASSERT_EQ(code, ReferenceCode(Text(name)).Str())
              << testing::PrintToString(name) << " table " << table << " fold " << fold
              << " russell " << russell;
        }
      }
    }
  }
}

// The padded coder takes its own way for plain names; whatever follows the name in the
// buffer must not matter, and names it cannot take go the portable way.
TEST_F(SoundexTest, PaddedCoderEqualsThePortableOne) {
  const std::string telling = "AEIOUYHWBFPVCGJKQSXZDTLMNRaeiyhwbfcdlmnrs -_'1.{|}~\x7F@[`";
  std::mt19937 random(20261222);
  LoadTable("\x81{", "U-");
  const text::AlphabetTable table = text::Alphabet;
  for (int settings = 0; settings < 8; ++settings) {
    const soundex::CoderSettings coder{(settings & 1) != 0, (settings & 2) != 0,
                                       settings & 4 ? &table : nullptr};
    for (int n = 0; n < 50000; ++n) {
      std::string name(random() % 40, ' ');
      for (char& ch : name)
        ch = random() % 64 ? telling[random() % telling.size()] : char(128 + random() % 128);
      std::string padded = name;
      for (int k = 0; k < 32; ++k) padded += char(random() % 3 ? telling[random() % telling.size()] : 0);
      const auto* bytes = reinterpret_cast<const uint8_t*>(padded.data());
      ASSERT_EQ(soundex::SoundexCharactersPadded(bytes, name.size(), coder),
                soundex::SoundexCharacters(bytes, name.size(), coder))
          << testing::PrintToString(name) << " settings " << settings;
    }
  }
}

}  // namespace
