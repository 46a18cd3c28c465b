#pragma once
// What the Daitch-Mokotoff and Cologne tests share: the coder settings put back around
// each test, an alphabet table written to a scratch file, and made-up names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "soundex/name_letters.h"
#include "soundex/soundex.h"

namespace quilmark::phonetic_test {

// The alphabet table the made-up names are also coded under: chained, lower-case,
// accented and umlaut replacements.
inline const std::string TableFrom = "\x81\x84{|\x7F\xE1\x9A\xFF~";
inline const std::string TableTo = "uS\x8E\x81h\x9AWe-";

// Half the characters from those the rules and the letter reading care about, half any byte.
std::string MadeUpName(std::mt19937& random, size_t longest);
// ASCII letters alone, of either case, many of them in the groups the rules name: as most
// names are, which the coders read by a path of their own.
std::string MadeUpLetters(std::mt19937& random, size_t longest);

// The last bytes of a page whose next page cannot be read: a coder that reads a name
// there past its page faults.
class PageEnd {
 public:
  PageEnd();
  ~PageEnd();
  PageEnd(const PageEnd&) = delete;
  PageEnd& operator=(const PageEnd&) = delete;
  // NAME copied to end where the page ends.
  const uint8_t* Place(const std::string& name);

 private:
  uint8_t* pages_ = nullptr;
  size_t page_size_ = 0;
};

// CODE(name, max_length) at lengths shorter and longer than a code's own and without a
// limit, each after its length: for a coder's length setting against the steps'.
template <typename Code>
std::string AtOtherLengths(const std::string& name, Code code) {
  std::string all;
  for (size_t max_length : {size_t(1), size_t(3), size_t(4), size_t(5), size_t(8), SIZE_MAX})
    all += std::to_string(max_length) + ":" + code(name, max_length) + " ";
  return all;
}

// What a coder of the UpTo form, CODE(chars, length, settings, out, capacity), gives for
// NAME under the program's settings and MAX_LENGTH; cut to fewer bytes than it has, it
// must write the start of the same code and return the same length.
template <typename Code>
std::string UpToCode(Code code, const std::string& name, size_t max_length) {
  const auto* chars = reinterpret_cast<const uint8_t*>(name.data());
  soundex::CoderSettings settings = soundex::ProgramSettings();
  settings.max_length = max_length;
  std::string out(4 * name.size() + 8, '\0');
  const size_t length =
      code(chars, name.size(), settings, reinterpret_cast<uint8_t*>(out.data()), out.size());
  EXPECT_LE(length, out.size()) << name;
  out.resize(std::min(length, out.size()));
  if (length > 1) {
    uint8_t cut[1] = {0};
    EXPECT_EQ(code(chars, name.size(), settings, cut, 1), length) << name;
    EXPECT_EQ(cut[0], uint8_t(out[0])) << name;
  }
  return out;
}

class PhoneticTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  void LoadTable(const std::string& from, const std::string& to);

  // FAST and SLOW each code many made-up names, without and with an alphabet table and
  // with folding off and on; the first name they code differently fails the test.
  template <typename Fast, typename Slow>
  void ExpectSameForMadeUpNames(uint32_t seed, Fast fast, Slow slow);

 private:
  std::filesystem::path file_;
};

template <typename Fast, typename Slow>
void PhoneticTest::ExpectSameForMadeUpNames(uint32_t seed, Fast fast, Slow slow) {
  std::mt19937 random(seed);
  for (bool table : {false, true}) {
    if (table) LoadTable(TableFrom, TableTo);
    for (bool fold : {false, true}) {
      soundex::FoldAccents = fold;
      for (int n = 0; n < 20000; ++n) {
        // Longer than the names read in one pass, now and then.
        for (const std::string& name : {MadeUpName(random, 100), MadeUpLetters(random, 20)}) {
          const std::string want = slow(name), got = fast(name);
          if (got != want) {
            ADD_FAILURE() << testing::PrintToString(name) << " table " << table << " fold " << fold
                          << ": " << got << ", step by step " << want;
            return;
          }
        }
      }
    }
  }
}

// What a coder taking a name in pieces (STREAM, ADD, FINISH into LENGTH bytes) gives for
// NAME cut into pieces of every size from one letter up, each piece's letters read on its
// own, as a line too long to hold is coded: it must equal the whole name's code.
template <typename Stream, size_t Length, typename Add, typename Finish>
std::string CodeInPieces(const std::string& name, Add add, Finish finish) {
  Stream stream;
  const auto* chars = reinterpret_cast<const uint8_t*>(name.data());
  uint8_t letters[16];
  for (size_t at = 0, size = 1; at < name.size(); at += size, size = size % 9 + 1) {
    const size_t n = std::min(size, name.size() - at);
    const size_t count = soundex::ReadLetters(chars + at, n, soundex::ProgramSettings(),
                                              soundex::NameReading::Plain, letters);
    add(stream, letters, count);
  }
  uint8_t out[Length];
  return std::string(out, out + finish(stream, out));
}

}  // namespace quilmark::phonetic_test
