// The library's codes under every kernel this processor has, against the portable code,
// and the batch entry against one call a name; on the census list with accents, joints
// and faults mixed in, in every setting.
#include "lib/library_codes.h"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "quilmark/soundex.h"
#include "soundex/kernels.h"
#include "text/alphabet.h"

using namespace quilmark;

namespace {

std::vector<std::string> Names() {
  std::ifstream census(SURNAMES_FILE);
  std::vector<std::string> names;
  const char* extras[] = {"ü",        "é",    "Ö",  "Š", "ł",          "ø", "",
                          "\xC3",     "\x80", "\t", "{", "Mu\xCC\x88", "ﬁ", "\xE2\x82\xAC",
                          "\xC2\x85", "’"};
  size_t i = 0;
  for (std::string line; std::getline(census, line) && i < 60000; ++i) {
    names.push_back(line);
    const std::string extra = extras[i % std::size(extras)];
    names.push_back(i % 3 ? extra + line : line + extra);
    names.push_back(line + (i % 2 ? " " : "-") + extra + line);
  }
  names.push_back(std::string(32, 'a'));
  names.push_back(std::string(33, 'b'));
  names.push_back("");
  return names;
}

// Every setting: Russell-Soundex, folding and a table that makes é an S and "{" a separator.
std::vector<soundex::CoderSettings> EverySetting(const text::AlphabetTable& table) {
  std::vector<soundex::CoderSettings> all;
  for (int k = 0; k < 8; ++k) all.push_back({(k & 1) != 0, (k & 2) != 0, k & 4 ? &table : nullptr});
  return all;
}

text::AlphabetTable Table() {
  text::AlphabetTable table;
  table.AlphabetFrom = text::AlphabetText("\x82{");
  table.AlphabetTo = text::AlphabetText("S-");
  table.AlphabetCount = 2;
  table.AlphabetLoaded = true;
  return table;
}

// One code a name as text, "invalid" for invalid UTF-8, then the code page 437 codes of the
// same bytes.
std::vector<std::string> CodesOneByOne(const std::vector<std::string>& names,
                                       const soundex::CoderSettings& settings) {
  std::vector<std::string> codes;
  for (const std::string& name : names) {
    uint32_t code = 0;
    char text[5];
    const bool valid = library_codes::SoundexUtf8(name, settings, code);
    library_codes::Unpack(code, text);
    codes.push_back(valid ? text : "invalid");
    library_codes::Unpack(library_codes::SoundexCp437(name, settings), text);
    codes.push_back(text);
  }
  return codes;
}

TEST(LibraryCodes, EveryKernelGivesThePortableCodes) {
  const text::AlphabetTable table = Table();
  const std::vector<std::string> names = Names();
  for (const soundex::CoderSettings& settings : EverySetting(table)) {
    std::vector<std::string> portable;
    {
      const soundex::ScopedKernel in_use(soundex::Kernel::Portable);
      portable = CodesOneByOne(names, settings);
    }
    for (const soundex::Kernel kernel : soundex::AvailableKernels()) {
      const soundex::ScopedKernel in_use(kernel);
      const std::vector<std::string> codes = CodesOneByOne(names, settings);
      for (size_t i = 0; i < codes.size(); ++i)
        ASSERT_EQ(codes[i], portable[i])
            << soundex::KernelName(kernel) << " " << testing::PrintToString(names[i / 2])
            << (i % 2 ? " as code page 437" : "") << " russell " << settings.russell << " fold "
            << settings.fold_accents << " table " << (settings.alphabet != nullptr);
    }
  }
}

TEST(LibraryCodes, ABatchGivesWhatOneCallANameGives) {
  const std::vector<std::string> names = Names();
  std::vector<const char*> pointers;
  std::vector<size_t> lengths;
  for (const std::string& name : names) {
    pointers.push_back(name.data());
    lengths.push_back(name.size());
  }
  pointers.push_back(nullptr);  // no bytes: the empty name
  lengths.push_back(0);
  pointers.push_back(nullptr);  // bytes that are not there: invalid
  lengths.push_back(3);
  const size_t count = pointers.size();
  for (const soundex::Kernel kernel : soundex::AvailableKernels()) {
    const soundex::ScopedKernel in_use(kernel);
    for (unsigned options = 0; options < 4; ++options) {
      SCOPED_TRACE(std::string(soundex::KernelName(kernel)) + " options " +
                   std::to_string(options));
      std::vector<char> codes(5 * count, 'x');
      const size_t invalid =
          quilmark_soundex_many(pointers.data(), lengths.data(), count, options, codes.data());
      size_t expected_invalid = 0;
      for (size_t i = 0; i < count; ++i) {
        char one[5] = "junk";
        const size_t n = quilmark_soundex(pointers[i], lengths[i], options, one);
        expected_invalid += n == QUILMARK_INVALID_UTF8;
        ASSERT_STREQ(codes.data() + 5 * i, one) << i;
      }
      EXPECT_EQ(invalid, expected_invalid);
      EXPECT_GT(invalid, 1u);
    }
  }
  char code[5];
  EXPECT_EQ(quilmark_soundex_many(nullptr, lengths.data(), 1, 0, code), 1u);
  EXPECT_EQ(quilmark_soundex_many(nullptr, nullptr, 0, 0, nullptr), 0u);
}

}  // namespace
