/*
 * Puts the process-wide folding flag and alphabet in a set state around each test, lets a test
 * load its own alphabet through a temporary file, and makes random names from the caller's
 * generator.
 */
#include "soundex/phonetic_test_names.h"

#include <unistd.h>

#include <fstream>

#include "soundex/soundex.h"
#include "text/alphabet.h"

namespace quilmark::phonetic_test {

void PhoneticTest::SetUp() {
  // The process id keeps test processes running side by side off each other's file.
  file_ = std::filesystem::temp_directory_path() /
          ("qm_phonetic_" + std::to_string(::getpid()) + ".dat");
  soundex::FoldAccents = true;
  text::LoadAlphabetFrom("");
}

void PhoneticTest::TearDown() {
  soundex::FoldAccents = false;
  text::LoadAlphabetFrom("");
  std::filesystem::remove(file_);
}

void PhoneticTest::LoadTable(const std::string& from, const std::string& to) {
  // The unnamed stream closes at the semicolon, so the file is complete before it is loaded.
  std::ofstream(file_, std::ios::binary) << "Test\r\n" << from << "\r\n" << to << "\r\n";
  text::LoadAlphabetFrom(file_.string());
  ASSERT_TRUE(text::Alphabet.AlphabetLoaded);
}

std::string MadeUpName(std::mt19937& random, size_t longest) {
  static const std::string telling =
      "AEIOUYJHCSZTDRKMNWXPFBGLQ"
      "aeiouyjhcszt"
      "CHSZTCZRSZDSCHTSH"
      " -'_1.{|}~\x7F" +
      TableFrom + "\x80\x81\x84\x87\x8E\x90\x91\x92\x94\x98\x99\x9A\xA4\xA5\xE1" +
      "\x01\x02\x03[\\]JJYY";
  // Length 0 to longest, both included; plain remainders repeat the same names for a seed with any
  // standard library.
  std::string name(random() % (longest + 1), ' ');
  for (char& ch : name)
    ch = random() % 2 ? telling[random() % telling.size()] : char(random() % 256);
  return name;
}

}  // namespace quilmark::phonetic_test
