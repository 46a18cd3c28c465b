#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "soundex/kernels.h"
#include "soundex/short_names.h"
#include "soundex/soundex.h"
#include "tests/oracles/reference_coder.h"
#include "tests/test_support.h"
#include "text/alphabet.h"

using namespace quilmark;

namespace {

namespace fs = std::filesystem;
using soundex::SoundexCode;
using soundex::test::ReferenceCode;
using soundex::test::WellFormed;
using text::Text;

class SoundexTest : public ::testing::Test {
 protected:
  tests::ScratchDir scratch;
  // Initialised from scratch, so it must stay declared after it: members are built in order of
  // declaration.
  const fs::path file = scratch.path / "ALPHABET.DAT";
  // Folding is on here although the program starts with it off; tests that expect unfolded accents
  // switch it off themselves.
  void SetUp() override {
    soundex::FoldAccents = true;
    soundex::UseRussellSoundex = false;
    text::LoadAlphabetFrom("");
  }
  // Both flags go back to the starting values of ProgramCoderState, so that tests outside this
  // fixture don't inherit the folding switched on above.
  void TearDown() override {
    soundex::FoldAccents = false;
    soundex::UseRussellSoundex = false;
    text::LoadAlphabetFrom("");
  }
  // Writes a title line, then the characters to replace, then their replacements, matched by
  // position. The stream is a temporary, so the file is flushed and closed before it is loaded.
  // The ASSERT leaves only this helper: a test that calls it runs on after a failure.
  void LoadTable(const std::string& from, const std::string& to) {
    std::ofstream(file, std::ios::binary) << "Test\r\n" << from << "\r\n" << to << "\r\n";
    text::LoadAlphabetFrom(file.string());
    ASSERT_TRUE(text::Alphabet.AlphabetLoaded);
  }
  // Sets the variant on every call and leaves it set, so a call without the second argument goes
  // back to Soundex/Miracode whatever the test had chosen.
  static std::string Code(const std::string& name, bool russell = false) {
    soundex::UseRussellSoundex = russell;
    return SoundexCode(Text(name)).Str();
  }
};

// Ashcraft shows the difference between the variants. In Miracode the H separates S (2) from C
// (2), both digits stay and R gives 6: A226. In Russell-Soundex the H is skipped, the two 2s
// merge, and R and F follow: A261. Pfister shows that the first letter's own code counts: F merges
// with P, both being 1. The last two names straddle the limit of 22 characters: a "b" in place 23
// is cut off, one in place 22 still gives its 1.
TEST_F(SoundexTest, WorkedNamesInBothVariants) {
  struct Case {
    std::string name;
    const char* miracode;
    const char* russell;
  } cases[] = {
      {"Smith", "S530", "S530"},
      {"smith", "S530", "S530"},
      {"Pfister", "P236", "P236"},
      {"Ashcraft", "A226", "A261"},
      {"Tymczak", "T522", "T522"},
      {"Lloyd", "L300", "L300"},
      {"O'Brien", "O165", "O165"},
      {"Aeiou", "A000", "A000"},
      {"Bob", "B100", "B100"},
      {"Lee", "L000", "L000"},
      {"Wright", "W623", "W623"},
      {"H", "H000", "H000"},
      {"Hwang", "H520", "H520"},
      {"Washington", "W252", "W252"},
      {"Smith-Jones", "S532", "S532"},
      {"Van Dyke", "V532", "V532"},
      {"Mc_Donald", "M235", "M235"},
      {"Smith2", "S530", "S530"},
      {" Smith", "S530", "S530"},
      {"-Smith", "S530", "S530"},
      {"_Smith", "S530", "S530"},
      {"'Smith", "S530", "S530"},
      {"M\x81ller", "M460", "M460"},
      {"\x90mile", "E540", "E540"},
      {"\x92sop", "S100", "S100"},
      {"123", "", ""},
      {"   ", "", ""},
      {"", "", ""},
      {"A" + std::string(21, 'a') + "b", "A000", "A000"},
      {"A" + std::string(20, 'a') + "b", "A100", "A100"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Code(c.name), c.miracode) << c.name;
    EXPECT_EQ(Code(c.name, true), c.russell) << c.name << " (Russell)";
  }
}

TEST_F(SoundexTest, FoldingGivesBaseLettersOrStar) {
  // An int, since a uint8_t would wrap from 255 to 0 and never end the loop.
  for (int code = 128; code < 256; ++code) {
    uint8_t ch = uint8_t(code);
    soundex::FoldAccent(ch);
    EXPECT_TRUE((ch >= 'A' && ch <= 'Z') || ch == '*') << code << " folds to " << int(ch);
  }
  // The literals are split after an escape wherever the next letter is also a hex digit:
  // "\x80elik" in one piece would take the "e" into the escape.
  struct Case {
    std::string name;
    const char* code;
  } cases[] = {
      {"\x80"
       "elik",
       "C420"},              // Ç, the first letter, folds like the rest
      {"Mu\xA4oz", "M520"},  // ñ codes as N
      {"\x8F"
       "berg",
       "A162"},  // Å
      {"\xA5"
       "\x98",
       "N000"},  // capital Ñ, and ÿ a vowel after it
      {"B\x84"
       "b",
       "B100"},  // ä is a vowel between two Bs
      {"B\xE1"
       "b",
       "B000"},  // ß has no base letter: skipped, so the Bs merge
  };
  for (const Case& c : cases) EXPECT_EQ(Code(c.name), c.code) << c.name;

  // Without folding an accented letter has no entry of its own and is skipped, even in first
  // place: the last name below starts at its "m", so the code is M400 rather than E540.
  soundex::FoldAccents = false;
  for (uint8_t code : {132, 142, 145, 146, 164, 165}) {
    uint8_t ch = code;
    soundex::FoldAccent(ch);
    EXPECT_EQ(ch, code);
  }
  EXPECT_EQ(Code("M\x81ller"), "M460");  // skipped, not coded: M L R
  EXPECT_EQ(Code("B\x84"
                 "b"),
            "B000");  // the unfolded ä no longer separates
  EXPECT_EQ(Code("\x90mile"), "M400");
}

// The table is applied first and its result is looked up as it stands, without plain upper-casing.
// A "u" from the table is therefore skipped and the two Bs merge to B000, while a typed "u" would
// separate them and give B100. The accented replacement needs the folding that SetUp switched on.
TEST_F(SoundexTest, AlphabetTableReplacementsAreCodedAsTheyStand) {
  struct Case {
    std::string from, to, name;
    const char* code;
  } cases[] = {
      {"\x81", "u",
       "B\x81"
       "b",
       "B000"},  // lower-case replacement: skipped
      {"\x81", "S",
       "B\x81"
       "b",
       "B210"},  // a letter A-Z is coded
      {"\x81", "\x8E",
       "B\x81"
       "b",
       "B100"},                                // an accented replacement is folded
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

TEST_F(SoundexTest, OnePassEqualsTheStepsForGeneratedNames) {
  // Chained, lower-case, separator and accented replacements, codes 123-127 among them.
  const std::string from = "\x81\x84{|\x7F\xE1\x9A\xFF~";
  const std::string to = "uS\x8E\x81h\x9AWe-";
  // Half the characters from those that matter to the coder, half any byte at all.
  const std::string telling = "AEIOUYHWBFPVCGJKQSXZDTLMNRaeiyhwbfcdlmnrs -_'1.{|}~\x7F" + from +
                              "\x80\x82\x87\x8E\x90\x91\x92\x94\x98\xA4\xA5\xE1";
  std::mt19937 random(20240611);
  // The round without a table must come first, as nothing in the loop unloads one.
  for (bool table : {false, true}) {
    if (table) LoadTable(from, to);
    for (bool fold : {false, true}) {
      for (bool russell : {false, true}) {
        soundex::FoldAccents = fold;
        soundex::UseRussellSoundex = russell;
        for (int n = 0; n < 20000; ++n) {
          // Up to 30 characters, so that some names run past the 22 that count.
          std::string name(random() % 31, ' ');
          for (char& ch : name)
            ch = random() % 2 ? telling[random() % telling.size()] : char(random() % 256);
          // A text keeps what stood past its end before: that must not matter.
          std::string before(40, ' ');
          for (char& ch : before) ch = telling[random() % telling.size()];
          Text text(before);
          text = name;
          const std::string expected = ReferenceCode(Text(name)).Str();
          for (const soundex::Kernel kernel : soundex::AvailableKernels()) {
            // A named object, so that it lasts to the end of the loop body and covers the coding
            // below; an unnamed one would be gone at the semicolon.
            const soundex::ScopedKernel in_use(kernel);
            // Not through Code, which would reset the variant to Miracode and build a fresh text
            // without the leftovers.
            const std::string code = SoundexCode(text).Str();
            ASSERT_TRUE(WellFormed(code)) << code << " for " << testing::PrintToString(name);
            ASSERT_EQ(code, expected)
                << testing::PrintToString(name) << " table " << table << " fold " << fold
                << " russell " << russell << " kernel " << soundex::KernelName(kernel);
          }
        }
      }
    }
  }
}

// 22 characters count from the first letter on, however many blanks or other characters
// that are no letters stand before it (a right-aligned field), in every coder and kernel:
// the B counts, the C does not.
TEST_F(SoundexTest, TheCharactersThatCountStartAtTheFirstLetter) {
  const std::string name = "A" + std::string(20, 'e') + "BC";
  for (const char before : {' ', '-', '\'', '.', '1', '\x91'}) {
    for (size_t k = 0; k <= 60; ++k) {
      const std::string prefixed = std::string(k, before) + name;
      const std::string padded = prefixed + std::string(32, 'D');
      const soundex::CoderSettings settings = soundex::ProgramSettings();
      const auto* chars = reinterpret_cast<const uint8_t*>(padded.data());
      EXPECT_EQ(ReferenceCode(Text(prefixed)).Str(), "A100") << k;
      EXPECT_EQ(soundex::SoundexCode(chars, prefixed.size(), settings).Str(), "A100") << k;
      for (const soundex::Kernel kernel : soundex::AvailableKernels()) {
        const soundex::ScopedKernel in_use(kernel);
        EXPECT_EQ(Code(prefixed), "A100") << k << " " << soundex::KernelName(kernel);
        EXPECT_EQ(soundex::SoundexCharactersPadded(chars, prefixed.size(), settings),
                  soundex::SoundexCharacters(chars, prefixed.size(), settings))
            << k << " " << soundex::KernelName(kernel);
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
  // A copy, to which the settings below keep a pointer, so it must outlive the loop.
  const text::AlphabetTable table = text::Alphabet;
  // The three bits stand for Russell-Soundex, folding and the table. With the table (4 to 7) the
  // padded coder hands over to the portable one at once, so its own loops are exercised by 0 to 3.
  for (int settings = 0; settings < 8; ++settings) {
    const soundex::CoderSettings coder{(settings & 1) != 0, (settings & 2) != 0,
                                       settings & 4 ? &table : nullptr};
    for (int n = 0; n < 50000; ++n) {
      // Long enough for both ways of the padded coder: up to 16 places after the first letter are
      // coded as words, more in blocks of eight. A name of 22 that starts with a letter leaves 21
      // and takes the blocks.
      std::string name(random() % 40, ' ');
      for (char& ch : name)
        ch = random() % 64 ? telling[random() % telling.size()] : char(128 + random() % 128);
      std::string padded = name;
      // Gives even an empty name the 32 readable bytes that the padded coder demands. Most are
      // characters that would change the code if they were counted.
      for (int k = 0; k < 32; ++k)
        padded += char(random() % 3 ? telling[random() % telling.size()] : 0);
      const auto* bytes = reinterpret_cast<const uint8_t*>(padded.data());
      ASSERT_EQ(soundex::SoundexCharactersPadded(bytes, name.size(), coder),
                soundex::SoundexCharacters(bytes, name.size(), coder))
          << testing::PrintToString(name) << " settings " << settings;
    }
  }
}

#if defined(QUILMARK_SHORT_NAMES)
// Carries the target attribute so that the test body need not; call it only once the kernel is
// known to be available.
[[QUILMARK_SHORT_NAMES_TARGET]] uint32_t ShortCode(const soundex::ShortNameTables& tables,
                                                   const uint8_t* chars, size_t length) {
  return soundex::ShortNameCharacters(tables, chars, length);
}

// The short-name coder gives the general coder's code for every short name of printable
// characters, in every setting, and leaves every other name to it.
// The best kernel, unless QUILMARK_FORCE_PORTABLE is 1, exactly, or names one this
// processor has.
TEST(Kernels, TheBestUnlessThePortableCodeIsForced) {
  const soundex::Kernel both[] = {soundex::Kernel::Portable, soundex::Kernel::Avx2};
  const soundex::Kernel portable_only[] = {soundex::Kernel::Portable};
  const struct {
    const char* force;
    std::span<const soundex::Kernel> available;
    soundex::Kernel chosen;
  } cases[] = {
      {nullptr, both, soundex::Kernel::Avx2},
      {"1", both, soundex::Kernel::Portable},
      {"0", both, soundex::Kernel::Avx2},
      {"", both, soundex::Kernel::Avx2},
      {"yes", both, soundex::Kernel::Avx2},
      {nullptr, portable_only, soundex::Kernel::Portable},
      // A kernel by its name, where the processor has it.
      {"portable", both, soundex::Kernel::Portable},
      {"avx2", both, soundex::Kernel::Avx2},
      {"avx2", portable_only, soundex::Kernel::Portable},
      {"neon", both, soundex::Kernel::Avx2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(soundex::ChooseKernel(c.force, c.available), c.chosen)
        << (c.force ? c.force : "unset");
  EXPECT_EQ(soundex::AvailableKernels().front(), soundex::Kernel::Portable);
}

TEST_F(SoundexTest, ShortNameCoderEqualsTheGeneralOne) {
  // Must come before the first ShortCode call, whose instructions this machine might lack.
  if (!soundex::KernelAvailable(soundex::Kernel::Avx2)) GTEST_SKIP() << "no AVX2 here";
  const std::string telling =
      "AEIOUYHWBFPVCGJKQSXZDTLMNRaeiyhwbfcdlmnrs -_'1.{|}~@[`\x80\x81\x8E\x99\xA4\xE1\xFF";
  std::mt19937 random(20261223);
  LoadTable("\x81{", "U-");
  const text::AlphabetTable table = text::Alphabet;
  for (int settings = 0; settings < 8; ++settings) {
    const soundex::CoderSettings coder{(settings & 1) != 0, (settings & 2) != 0,
                                       settings & 4 ? &table : nullptr};
    const soundex::ShortNameTables tables = soundex::ShortNameTablesFor(coder);
    // The ASSERTs inside return from the lambda alone, so the loops go on after a mismatch.
    auto check = [&](const std::string& name) {
      std::string padded = name;
      for (int k = 0; k < 32; ++k) padded += char(random() % 256);
      const auto* bytes = reinterpret_cast<const uint8_t*>(padded.data());
      const uint32_t code = ShortCode(tables, bytes, name.size());
      bool short_printable = name.size() <= soundex::ShortNameLength;
      // The bound depends on the setting: with a table it is "z", so "{" (123) must be refused
      // there. The casts matter where char is signed, as characters above 127 would compare as
      // negative.
      for (char ch : name)
        short_printable &= uint8_t(ch) >= ' ' && ch != 0x7F && uint8_t(ch) <= tables.highest[0];
      if (!short_printable) {
        ASSERT_EQ(code, soundex::NotShort) << testing::PrintToString(name);
        return;
      }
      ASSERT_EQ(code, soundex::SoundexCharacters(bytes, name.size(), coder))
          << testing::PrintToString(name) << " settings " << settings;
    };
    // Every name of up to two characters.
    check("");
    for (int a = 0; a < 256; ++a) {
      check(std::string(1, char(a)));
      for (int b = 0; b < 256; ++b) check(std::string{char(a), char(b)});
    }
    // Long runs of skipped characters between equal digits, too.
    const std::string runs = "BFbf'1.hwHW\xB0";
    // B and F share the digit 1, so what stands between them decides: "B'f" gives B000 in both
    // variants, "Bhf" gives B100 in Miracode but B000 in Russell-Soundex.
    for (int n = 0; n < 50000; ++n) {
      std::string name(random() % 40, ' ');
      const std::string& from = n % 2 ? telling : runs;
      for (char& ch : name)
        ch = random() % 64 ? from[random() % from.size()] : char(random() % 256);
      check(name);
    }
  }
}
#endif

}  // namespace
