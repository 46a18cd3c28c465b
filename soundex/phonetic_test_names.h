#pragma once
// What the Daitch-Mokotoff and Cologne tests share: the coder settings put back around
// each test, an alphabet table written to a scratch file, and made-up names.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

namespace phonetic_test {

class PhoneticTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  void LoadTable(const std::string& from, const std::string& to);

 private:
  std::filesystem::path file_;
};

// Half the characters from those the rules and the letter reading care about, half any byte.
std::string MadeUpName(std::mt19937& random, size_t longest);

// The alphabet table the generated names are also coded under: chained, lower-case,
// accented and umlaut replacements.
inline const std::string TableFrom = "\x81\x84{|\x7F\xE1\x9A\xFF~";
inline const std::string TableTo = "uS\x8E\x81h\x9AWe-";

}  // namespace phonetic_test
