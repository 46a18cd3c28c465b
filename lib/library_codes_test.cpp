// The library's codes under every kernel this processor has, against the portable code,
// and the batch entry against one call a name; on the census list with accents, joints
// and faults mixed in, in every setting.
#include "lib/library_codes.h"
#include "lib/soundex_kernels.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "quilmark/soundex.h"
#include "quilmark/soundex.hpp"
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
    const bool valid = soundex_kernels::Active().code_utf8(name, settings, code);
    library_codes::Unpack(code, text);
    codes.push_back(valid ? text : "invalid");
    library_codes::Unpack(soundex_kernels::Active().code_cp437(name, settings), text);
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

// Two pages, the second unreadable: a name placed at the end of the first faults if a coder
// reads past its page.
struct GuardedPage {
  const size_t size = size_t(::sysconf(_SC_PAGESIZE));
  char* pages = static_cast<char*>(
      ::mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  GuardedPage() {
    if (pages != MAP_FAILED) ::mprotect(pages + size, size, PROT_NONE);
  }
  ~GuardedPage() {
    if (pages != MAP_FAILED) ::munmap(pages, 2 * size);
  }
  // NAME copied to end BEFORE bytes short of the readable page's end, the rest filled.
  std::string_view Place(const std::string& name, size_t before) {
    std::fill(pages, pages + size, 'A');
    char* at = pages + size - before - name.size();
    std::copy(name.begin(), name.end(), at);
    return {at, name.size()};
  }
};

// What every public entry gives for NAME with the C OPTIONS, as one text: both C calls
// (their answers and codes), and the C++ calls with and without options.
std::string PublicCodes(std::string_view name, unsigned options, const quilmark_alphabet* c_table,
                        const quilmark::Alphabet& table) {
  char plain[5] = "junk", with_table[5] = "junk";
  const size_t n = quilmark_soundex(name.data(), name.size(), options, plain);
  const size_t m = quilmark_soundex_with(c_table, name.data(), name.size(), options, with_table);
  const bool russell = (options & QUILMARK_RUSSELL) != 0, fold = (options & QUILMARK_NO_FOLD) == 0;
  const quilmark::SoundexOptions cpp{russell, fold, std::nullopt}, cpp_table{russell, fold, table};
  std::string codes = std::to_string(n) + plain + " " + std::to_string(m) + with_table + " " +
                      quilmark::SoundexUtf8(name, cpp).value_or("invalid") + " " +
                      quilmark::SoundexUtf8(name, cpp_table).value_or("invalid") + " " +
                      quilmark::Soundex(name, cpp) + " " + quilmark::Soundex(name, cpp_table);
  if (options == 0)
    codes += " " + quilmark::SoundexUtf8(name).value_or("invalid") + " " + quilmark::Soundex(name);
  return codes;
}

// The public entries under every kernel, for names in strings and at the very end of a
// readable page, at and around the places where a name can no longer be read past its end.
TEST(LibraryCodes, PublicEntriesGiveThePortableCodesWhereverTheNameLies) {
  const char table_text[] = "Test\r\n\x81\x94{\r\nXY-\r\n";  // code page 437: ü ö { to X Y -
  quilmark_alphabet* c_table = quilmark_alphabet_from_text(table_text, sizeof table_text - 1);
  ASSERT_NE(c_table, nullptr);
  const std::optional<quilmark::Alphabet> table = quilmark::Alphabet::FromText(table_text);
  ASSERT_TRUE(table.has_value());
  GuardedPage page;
  ASSERT_NE(page.pages, MAP_FAILED);
  std::vector<std::string> names;
  const std::vector<std::string> all = Names();
  for (size_t i = 0; i < all.size(); i += 23) names.push_back(all[i]);
  // Plain ASCII at the ends of the one-call path's range, and the characters that leave it:
  // DEL, a control character, one above the table's highest, accents, longer names.
  for (const char* extra : {"a", "Lee", "Ashcraft~", "Ab{bc", "Ab\177bc", "Ab\tbc", "O'Hara-Smith",
                            "Müller", "ÄÖÜäöüßéèêñçøłšč", "abcdefghijklmnop", "abcdefghijklmnopq",
                            "Wąsowicz-Ściegienny", "\xC3\xA9"})
    names.push_back(extra);
  for (unsigned options = 0; options < 4; ++options) {
    std::vector<std::string> portable;
    {
      const soundex::ScopedKernel in_use(soundex::Kernel::Portable);
      for (const std::string& name : names)
        portable.push_back(PublicCodes(name, options, c_table, *table));
    }
    for (const soundex::Kernel kernel : soundex::AvailableKernels()) {
      const soundex::ScopedKernel in_use(kernel);
      for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(std::string(soundex::KernelName(kernel)) + " options " +
                     std::to_string(options) + " " + testing::PrintToString(names[i]));
        ASSERT_EQ(PublicCodes(names[i], options, c_table, *table), portable[i]);
        for (const size_t before : {0, 1, 15, 16, 17, 31, 32})
          ASSERT_EQ(PublicCodes(page.Place(names[i], before), options, c_table, *table),
                    portable[i])
              << before << " bytes before the page's end";
      }
    }
  }
  quilmark_alphabet_free(c_table);
}

}  // namespace
