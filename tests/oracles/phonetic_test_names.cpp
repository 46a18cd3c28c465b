/*
 * Makes what the phonetic tests run on: known coder settings, a scratch alphabet table, random
 * names and a guarded page to read them from. The folding flag and the alphabet are global, so the
 * fixture sets them before a test and again after it. The name makers draw only on the caller's
 * generator, so a seed repeats its names.
 */
#include "tests/oracles/phonetic_test_names.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "soundex/soundex.h"
#include "text/alphabet.h"

namespace quilmark::phonetic_test {

void PhoneticTest::SetUp() {
  // The process id keeps test processes running at once off each other's table.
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
  // The temporary stream closes at the end of this statement, so the table is fully written before
  // it is loaded.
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
  std::string name(random() % (longest + 1), ' ');
  for (char& ch : name)
    ch = random() % 2 ? telling[random() % telling.size()] : char(random() % 256);
  return name;
}

std::string MadeUpLetters(std::mt19937& random, size_t longest) {
  static const char* const groups[] = {
      "DGE",   "DGI",  "DGY",    "KN",  "GN",  "PN",   "AE",    "WR",   "WH", "X",
      "SCH",   "TCH",  "CIA",    "TIO", "SIA", "GH",   "MB",    "CK",   "PH", "TH",
      "CC",    "GG",   "CH",     "SH",  "SC",  "CE",   "CZ",    "WICZ", "MC", "LL",
      "SUGAR", "JOSE", "CAESAR", "ER",  "IER", "AGGI", "BACHER"};
  std::string name;
  const size_t length = random() % (longest + 1);
  while (name.size() < length) {
    if (random() % 3 == 0) name += groups[random() % std::size(groups)];
    else name += "AEIOUYSTHNRDGCKWXZPMBLFJQV"[random() % 26];
  }
  // The last group may overshoot: SCH and TCH at length 4 become SCHT, so names also end inside a
  // group.
  name.resize(length);
  for (char& ch : name)
    if (random() % 2) ch = char(ch - 'A' + 'a');
  return name;
}

PageEnd::PageEnd() : page_size_(size_t(::sysconf(_SC_PAGESIZE))) {
  void* pages =
      ::mmap(nullptr, 2 * page_size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) throw std::runtime_error("mmap failed");
  pages_ = static_cast<uint8_t*>(pages);
  if (::mprotect(pages_ + page_size_, page_size_, PROT_NONE) != 0)
    throw std::runtime_error("mprotect failed");
}

PageEnd::~PageEnd() { ::munmap(pages_, 2 * page_size_); }

const uint8_t* PageEnd::Place(const std::string& name) {
  // With 4096-byte pages a 5-byte name starts at offset 4091. NAME must fit in one page, and the
  // next call may overwrite it.
  uint8_t* at = pages_ + page_size_ - name.size();
  std::memcpy(at, name.data(), name.size());
  return at;
}

}  // namespace quilmark::phonetic_test
