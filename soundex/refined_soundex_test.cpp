#include "soundex/refined_soundex.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "soundex/kernels.h"
#include "soundex/soundex.h"
#include "tests/oracles/phonetic_reference.h"
#include "tests/oracles/phonetic_test_names.h"
#include "text/alphabet.h"

using namespace quilmark;

namespace {

using phonetic_test::PhoneticTest;

std::string Code(const std::string& name) {
  std::vector<uint8_t> out(soundex::RefinedSoundexMaxLength(name.size()));
  const size_t length =
      soundex::RefinedSoundexCode(reinterpret_cast<const uint8_t*>(name.data()), name.size(),
                                  soundex::ProgramSettings(), out.data(), out.size());
  EXPECT_LE(length, out.size());
  return std::string(out.begin(), out.begin() + long(length));
}

class RefinedSoundexTest : public PhoneticTest {};

TEST_F(RefinedSoundexTest, NamesThatShowTheRules) {
  struct Case {
    std::string name;
    const char* code;
  } cases[] = {
      {"Braz", "B1905"},
      {"Testing", "T6036084"},  // the first letter coded again
      {"The", "T60"},
      {"Jumped", "J408106"},
      {"Lazy", "L7050"},
      {"Dogs", "D6043"},
      {"Caren", "C30908"},
      {"Hayes", "H03"},           // H, W and Y are 0 like vowels
      {"Ashcraft", "A03039026"},  // H parts the 3s of S and C
      {"Lloyd", "L706"},
      {"Bbo", "B10"},            // a run of one digit written once
      {"Van Dyke", "V2086030"},  // one word
      {"\x90mile", "E08070"},    // É folds to E
      {"A", "A0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Code(c.name), c.code) << c.name;
  for (const char* none : {"", "123", " -'", "\x91"}) EXPECT_EQ(Code(none), "") << none;

  std::string long_name;
  for (int k = 0; k < 150; ++k) long_name += "bo";
  EXPECT_EQ(Code(long_name).size(), 301u);  // no length limit

  soundex::FoldAccents = false;
  EXPECT_EQ(Code("\x90mile"), "M8070");  // unfolded, É is no letter
}

TEST_F(RefinedSoundexTest, ShortBufferGetsTheStartAndTheFullLength) {
  const std::string name = "Testing";
  uint8_t out[3] = {};
  EXPECT_EQ(soundex::RefinedSoundexCode(reinterpret_cast<const uint8_t*>(name.data()), name.size(),
                                        soundex::ProgramSettings(), out, 3),
            8u);
  EXPECT_EQ(std::string(out, out + 3), "T60");
}

TEST_F(RefinedSoundexTest, FastCoderEqualsTheStepsForMadeUpNames) {
  ExpectSameForMadeUpNames(20261224, Code, soundex::reference::RefinedSoundexCode);
}

// The vector kernel codes names of plain letters on its own: every kernel must give the
// portable codes for them and for the names just beside them (a character next to the
// letters in ASCII, a byte from 80h, a name too long), in every setting and for every
// room, and write nothing past the code but what the portable code also may, the place
// right after it.
TEST_F(RefinedSoundexTest, EveryKernelGivesThePortableCodes) {
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  const std::string others = "@[`{ -'\x01\x1A\x3A\x7F\x80\x81\x8E\x90\xC1\xDA\xE1\xFA\xFF";
  std::mt19937 random(20261225);
  LoadTable(phonetic_test::TableFrom, phonetic_test::TableTo);
  const text::AlphabetTable table = text::Alphabet;
  constexpr uint8_t Untouched = '#';
  for (int settings = 0; settings < 8; ++settings) {
    const soundex::CoderSettings coder{(settings & 1) != 0, (settings & 2) != 0,
                                       settings & 4 ? &table : nullptr};
    for (int n = 0; n < 20000; ++n) {
      std::string name(random() % 21, ' ');
      for (char& ch : name) ch = letters[random() % letters.size()];
      if (!name.empty() && random() % 4 == 0)
        name[random() % name.size()] = others[random() % others.size()];
      const size_t full = soundex::RefinedSoundexMaxLength(name.size());
      // The whole room, more than a register, or less than the code.
      const size_t capacity = n % 3 == 0 ? full : n % 3 == 1 ? full + 20 : random() % (full + 1);
      std::string portable;
      size_t portable_length = 0;
      for (const soundex::Kernel kernel : soundex::AvailableKernels()) {
        const soundex::ScopedKernel in_use(kernel);
        std::vector<uint8_t> out(capacity + 32, Untouched);
        const size_t length =
            soundex::RefinedSoundexCode(reinterpret_cast<const uint8_t*>(name.data()), name.size(),
                                        coder, out.data(), capacity);
        const size_t written = std::min(length, capacity);
        const std::string code(out.begin(), out.begin() + long(written));
        for (size_t k = std::min(length + 1, capacity); k < out.size(); ++k)
          ASSERT_EQ(out[k], Untouched)
              << "written at " << k << " of " << capacity << " for " << testing::PrintToString(name)
              << " kernel " << soundex::KernelName(kernel);
        if (kernel == soundex::Kernel::Portable) {
          portable = code;
          portable_length = length;
          continue;
        }
        ASSERT_EQ(length, portable_length)
            << testing::PrintToString(name) << " settings " << settings;
        ASSERT_EQ(code, portable) << testing::PrintToString(name) << " settings " << settings
                                  << " capacity " << capacity << " kernel "
                                  << soundex::KernelName(kernel);
      }
    }
  }
}

// A name that ends where its page does, before one that cannot be read: its code, with no
// fault, whatever its length and whichever kernel.
TEST_F(RefinedSoundexTest, NameAtTheEndOfItsPage) {
  const size_t page = size_t(::sysconf(_SC_PAGESIZE));
  void* pages =
      ::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(pages, MAP_FAILED);
  ASSERT_EQ(::mprotect(static_cast<char*>(pages) + page, page, PROT_NONE), 0);
  uint8_t* const end = static_cast<uint8_t*>(pages) + page;
  const std::string name = "Wolfeschlegelsteinhausen";
  for (const soundex::Kernel kernel : soundex::AvailableKernels()) {
    const soundex::ScopedKernel in_use(kernel);
    for (size_t length = 1; length <= name.size(); ++length) {
      const std::string part = name.substr(0, length);
      std::memcpy(end - length, part.data(), length);
      uint8_t out[64];
      const size_t code_length = soundex::RefinedSoundexCode(
          end - length, length, soundex::ProgramSettings(), out, sizeof out);
      EXPECT_EQ(std::string(out, out + code_length), soundex::reference::RefinedSoundexCode(part))
          << part << " kernel " << soundex::KernelName(kernel);
    }
  }
  ::munmap(pages, 2 * page);
}

}  // namespace
