// The library's codes under every kernel this processor has, against the portable code,
// and the batch entry against one call a name; on the census list with accents, joints
// and faults mixed in, in every setting.
#include "lib/library_codes.h"
#include "lib/soundex_kernels.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "quilmark/codes.h"
#include "quilmark/phonetic.h"
#include "quilmark/soundex.h"
#include "quilmark/soundex.hpp"
#include "soundex/kernels.h"
#include "text/alphabet.h"

using namespace quilmark;

namespace {

std::vector<std::string> Names() {
  std::ifstream census(SURNAMES_FILE);
  std::vector<std::string> names;
  const char* extras[] = {"ü",        "é",    "Ö",       "Š", "ł",          "ø", "",
                          "\xC3",     "\x80", "\t",      "{", "Mu\xCC\x88", "ﬁ", "\xE2\x82\xAC",
                          "\xC2\x85", "’",    "\xC3\xE9"};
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
    // quilmark_soundex, which takes a path of its own to the short-name coder.
    if (settings.alphabet == nullptr) {
      const unsigned options = (settings.russell ? QUILMARK_RUSSELL : 0u) |
                               (settings.fold_accents ? 0u : QUILMARK_NO_FOLD);
      char c_code[5] = {};
      const size_t written =
          soundex_kernels::Active().code_no_table(name.data(), name.size(), options, c_code);
      codes.push_back(written > 4 ? "invalid" : std::string(c_code, written));
    }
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

// Names the batch coder must tell apart from the short-name coder's: every byte value, every
// length from 0 to 40, the letters whose codes it carries from place to place (H and W,
// vowels, doubled digits), separators and skipped characters in runs, both cases.
std::vector<std::string> HostileNames() {
  std::mt19937 random(35);
  const std::string letters = "AEIOUYHWBFPVCGJKQSXZDTLMNRaeiouyhwbfpvcgjkqsxzdtlmnr";
  const std::string others = " -_'.,0123456789{|}~@[]^`\x7F\t";
  std::vector<std::string> names;
  for (int i = 0; i < 6000; ++i) {
    const size_t n = random() % 41;
    std::string name;
    const unsigned kind = i % 4;  // letters alone, with punctuation, with any byte, all bytes
    for (size_t k = 0; k < n; ++k) {
      const unsigned pick = unsigned(random() % 16);
      if (kind == 3 || (kind == 2 && pick == 0)) name += char(random() % 256);
      else if (kind >= 1 && pick < 4) name += others[random() % others.size()];
      else name += letters[random() % letters.size()];
    }
    names.push_back(name);
  }
  for (const char* name : {"",
                           "A",
                           "a",
                           "Ashcraft",
                           "Ashcroft",
                           "Tymczak",
                           "Pfister",
                           "Lloyd",
                           "Schwarzhwhwhwhwz",
                           "Bhhhhhhhhhhhhhhb",
                           "B''B",
                           "B-B",
                           "B B",
                           "-'-'-'-'-'-'-'-b",
                           "abcdefghijklmnop",
                           "AbCdEfGhIjKlMnOp",
                           "zzzzzzzzzzzzzzzz",
                           "O'Hara",
                           "  Van Dyke",
                           "Müller",
                           "\x80",
                           "~~~~",
                           "{ab",
                           "ab{"})
    names.push_back(name);
  // Names whose last letters settle the code, about the longest the batch takes.
  for (size_t n = 14; n <= 18; ++n) {
    names.push_back("A" + std::string(n - 2, 'e') + "B");
    names.push_back("A" + std::string(n - 3, 'h') + "BC");
    names.push_back("A" + std::string(n - 2, ' ') + "B");
  }
  return names;
}

// The codes of NAMES[FROM, FROM + COUNT) by quilmark_soundex_many_with, and how many were
// invalid, against one call a name.
void ExpectBatchOf(const std::vector<const char*>& pointers, const std::vector<size_t>& lengths,
                   size_t from, size_t count, const quilmark_alphabet* table, unsigned options,
                   const std::vector<std::string>& expected) {
  std::vector<char> codes(5 * count + 8, 'x');
  const size_t invalid = quilmark_soundex_many_with(
      table, pointers.data() + from, lengths.data() + from, count, options, codes.data());
  size_t expected_invalid = 0;
  for (size_t i = 0; i < count; ++i) {
    expected_invalid += expected[from + i] == "invalid";
    const std::string code = expected[from + i] == "invalid" ? "" : expected[from + i];
    ASSERT_STREQ(codes.data() + 5 * i, code.c_str())
        << testing::PrintToString(std::string(
               pointers[from + i] != nullptr ? pointers[from + i] : "", lengths[from + i]))
        << " at " << i << " of " << count << " from " << from;
  }
  EXPECT_EQ(invalid, expected_invalid);
  EXPECT_EQ(std::string(codes.data() + 5 * count, 8), std::string(8, 'x')) << "written past";
}

// The vector kernel's batch coder, which codes thirty-two names at once, against one call a
// name under the portable kernel: on the census list and on hostile names, in every
// setting, for batches from every offset and of every length around whole batches, and for
// names at the very end of a readable page.
TEST(LibraryCodes, TheBatchCoderGivesTheCodesOfOneCallAName) {
  const char table_text[] = "Test\r\n\x81\x94{\r\nXY-\r\n";  // code page 437: ü ö { to X Y -
  quilmark_alphabet* c_table = quilmark_alphabet_from_text(table_text, sizeof table_text - 1);
  ASSERT_NE(c_table, nullptr);
  std::vector<std::string> names;
  {
    std::ifstream census(SURNAMES_FILE);
    for (std::string line; std::getline(census, line);) names.push_back(line);
  }
  ASSERT_GT(names.size(), 80000u);
  const size_t census = names.size();
  for (std::string& name : HostileNames()) names.push_back(std::move(name));
  std::vector<const char*> pointers;
  std::vector<size_t> lengths;
  for (const std::string& name : names) {
    pointers.push_back(name.data());
    lengths.push_back(name.size());
  }
  for (const size_t at : {census + 7, census + 40, census + 41}) pointers[at] = nullptr;
  lengths[census + 41] = 0;  // the empty name; the others invalid
  GuardedPage page;
  ASSERT_NE(page.pages, MAP_FAILED);
  for (const quilmark_alphabet* table : {static_cast<const quilmark_alphabet*>(nullptr),
                                         static_cast<const quilmark_alphabet*>(c_table)}) {
    for (unsigned options = 0; options < 4; ++options) {
      SCOPED_TRACE("options " + std::to_string(options) + (table ? " with a table" : ""));
      std::vector<std::string> expected;
      {
        const soundex::ScopedKernel in_use(soundex::Kernel::Portable);
        for (size_t i = 0; i < names.size(); ++i) {
          char code[5] = "junk";
          const size_t n = quilmark_soundex_with(table, pointers[i], lengths[i], options, code);
          expected.push_back(n == QUILMARK_INVALID_UTF8 ? "invalid" : code);
        }
      }
      for (const soundex::Kernel kernel : soundex::AvailableKernels()) {
        const soundex::ScopedKernel in_use(kernel);
        SCOPED_TRACE(soundex::KernelName(kernel));
        ExpectBatchOf(pointers, lengths, 0, names.size(), table, options, expected);
        for (size_t from = census; from < census + 34; ++from)
          for (size_t count = 0; count <= 97; ++count)
            ExpectBatchOf(pointers, lengths, from, count, table, options, expected);
        // Every hostile name in a first batch, which the batch coder always codes (after a
        // batch that leaves many names, it gives way for a while).
        for (size_t from = census; from + 32 <= names.size(); from += 11)
          ExpectBatchOf(pointers, lengths, from, 32, table, options, expected);
        // A batch of one name placed at the end of a page, thirty-three times.
        for (size_t i = census; i < names.size(); i += 97) {
          if (pointers[i] == nullptr) continue;
          for (const size_t before : {0, 1, 15, 16, 17}) {
            const std::string_view placed = page.Place(names[i], before);
            const std::vector<const char*> at(33, placed.data());
            const std::vector<size_t> n(33, placed.size());
            const std::vector<std::string> codes(33, expected[i]);
            ExpectBatchOf(at, n, 0, 33, table, options, codes);
          }
        }
      }
    }
  }
  quilmark_alphabet_free(c_table);
}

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
                            "Wąsowicz-Ściegienny", "\xC3\xA9", ""})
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

// Names no list holds, made from a fixed pseudo-random sequence: 0 to 200 bytes of
// letters, blanks and punctuation, control characters (NUL and DEL too), accented letters
// in UTF-8, combining marks and bytes that are not UTF-8.
std::vector<std::string> MadeUpUtf8Names() {
  using namespace std::string_literals;
  const std::string pieces[] = {
      "a",        "B",    "s",    "T", " ",        "-", "'", "_",    "\t", "\0"s, "\x7F",
      "\x01",     "\x1F", "{",    "~", "é",        "Ü", "ł", "Š",    "ø",  "ß",   "ẞ",
      "\xCC\x88", "\xC3", "\x80", "€", "\xC2\x85", "ı", "Æ", "\xFF", "h",  "w"};
  std::vector<std::string> names;
  uint32_t seed = 7;
  auto next = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int i = 0; i < 20000; ++i) {
    std::string name;
    const size_t length = next(4) == 0 ? next(201) : next(33);
    while (name.size() < length) name += pieces[next(std::size(pieces))];
    names.push_back(name);
  }
  return names;
}

// The portable kernel's one-name entries, which take plain names straight to the padded
// coder, give what the general way (convert, then code) gives.
TEST(LibraryCodes, ThePortableKernelGivesTheGeneralCodes) {
  const soundex::ScopedKernel in_use(soundex::Kernel::Portable);
  std::vector<std::string> names = Names();
  for (std::string& name : MadeUpUtf8Names()) names.push_back(std::move(name));
  for (unsigned options = 0; options < 4; ++options) {
    const soundex::CoderSettings settings{(options & QUILMARK_RUSSELL) != 0,
                                          (options & QUILMARK_NO_FOLD) == 0, nullptr};
    for (const std::string& name : names) {
      uint32_t characters = 0;
      char expected[5] = {};
      const bool valid = library_codes::GeneralUtf8(name, settings, characters);
      const size_t expected_length = valid ? library_codes::Unpack(characters, expected) : 99;
      char code[5] = "junk", with[5] = "junk";
      size_t length =
          soundex_kernels::Active().code_no_table(name.data(), name.size(), options, code);
      size_t with_length =
          soundex_kernels::Active().code(nullptr, name.data(), name.size(), options, with);
      if (!valid) length = length == QUILMARK_INVALID_UTF8 ? 99 : length;
      if (!valid) with_length = with_length == QUILMARK_INVALID_UTF8 ? 99 : with_length;
      ASSERT_EQ(length, expected_length) << testing::PrintToString(name) << " options " << options;
      ASSERT_EQ(with_length, expected_length) << testing::PrintToString(name);
      if (valid) {
        ASSERT_STREQ(code, expected) << testing::PrintToString(name) << " options " << options;
        ASSERT_STREQ(with, expected) << testing::PrintToString(name) << " options " << options;
      }
    }
  }
}

// Every row of the table of codes, which sends a plain name straight to its coder, gives
// what it gives through the conversion, which it takes when the code is written over the
// name: on the census list with accents and faults, printable names of every length to
// past the fast conversion's, and a byte outside printable ASCII at each place; each name
// at the very end of a readable page, so that a read past it would fault.
TEST(LibraryCodes, TableRowsGivePlainNamesTheCodesOfTheConversion) {
  std::vector<std::string> names;
  const std::vector<std::string> all = Names();
  for (size_t i = 0; i < all.size(); i += 7) names.push_back(all[i]);
  std::string printable;
  for (size_t n = 0; n <= 300; ++n) {
    names.push_back(printable);
    printable += char(' ' + (n * 37) % 95);
  }
  for (const char outside : {'\x1F', '\x7F', '\x80', '\xC3'})
    for (size_t at = 0; at < 20; ++at) {
      std::string name = "Schwarzkopf-Huber-Yz";
      name[at] = outside;
      names.push_back(name.substr(0, at + 1));
      names.push_back(name);
    }
  GuardedPage page;
  ASSERT_NE(page.pages, MAP_FAILED);
  size_t count;
  const quilmark_code* codes = quilmark_codes(&count);
  for (size_t c = 0; c < count; ++c) {
    const quilmark_code& code = codes[c];
    // Beider-Morse reads the UTF-8 itself: a tenth of the names will do.
    const size_t step = code.reads & QUILMARK_READS_LANGUAGES ? 10 : 1;
    for (const unsigned options : {0u, QUILMARK_NO_FOLD, code.variant_options}) {
      quilmark_settings settings{};
      settings.options = options;
      for (size_t i = 0; i < names.size(); i += step) {
        const std::string& name = names[i];
        SCOPED_TRACE(std::string(code.name) + " options " + std::to_string(options) + " " +
                     testing::PrintToString(name));
        const std::string_view placed = page.Place(name, 0);
        std::vector<char> out(name.size() * 4 + 512, '#');
        const size_t n = code.code(&settings, placed.data(), placed.size(), out.data(), out.size());
        std::vector<char> over(out.size(), '#');
        std::copy(name.begin(), name.end(), over.begin());
        const size_t m = code.code(&settings, over.data(), name.size(), over.data(), over.size());
        ASSERT_EQ(n, m);
        if (n < out.size()) {
          ASSERT_EQ(std::string(out.data(), n), std::string(over.data(), m));
        }
      }
    }
  }
}

// Every code of names that show its published rules, the letters UTF-8 spells as English
// does, and the 22 characters Soundex reads counted from the first letter; under every
// kernel.
TEST(LibraryCodes, EveryCodeOfNamesThatShowTheRulesAndTheLetters) {
  using Coder = size_t (*)(const char*, size_t, unsigned, char*, size_t);
  const Coder coders[] = {[](const char* s, size_t n, unsigned, char* out, size_t) {
                            return quilmark_soundex(s, n, 0, out);
                          },
                          [](const char* s, size_t n, unsigned, char* out, size_t) {
                            return quilmark_soundex(s, n, QUILMARK_RUSSELL, out);
                          },
                          quilmark_daitch_mokotoff,
                          quilmark_cologne,
                          quilmark_refined_soundex,
                          quilmark_nysiis,
                          quilmark_caverphone,
                          quilmark_match_rating,
                          quilmark_metaphone,
                          quilmark_double_metaphone};
  constexpr size_t Codes = 10;
  static_assert(std::size(coders) == Codes);
  struct Row {
    std::string name;
    std::string codes[Codes];
  };
  // Soundex, Russell-Soundex, Daitch-Mokotoff, Cologne, Refined Soundex, NYSIIS,
  // Caverphone 2, Match Rating, Metaphone, Double Metaphone.
  const Row rows[] = {
      // CH is X but a first CHR, as the ports read Metaphone; G silent only in -GN(ED).
      {"Charles",
       {"C642", "C642", "498400|598400", "4758", "C309703", "CARL", "KLS1111111", "CHRLS", "XRLS",
        "XRLS|XRLS"}},
      {"Christensen",
       {"C623", "C623", "494364|594364", "4782686", "C30903608308", "CRASTA", "KRSTNSN111",
        "CHRNSN", "KRST", "KRST|KRST"}},
      {"Wagner",
       {"W256", "W256", "756900", "3467", "W04809", "WAGNAR", "WKNA111111", "WGNR", "WKNR",
        "AKNR|FKNR"}},
      // A name of one letter is coded.
      {"D", {"D000", "D000", "300000", "2", "D6", "D", "T111111111", "D", "T", "T|T"}},
      // Double Metaphone's WITZ after a first W, and GIER not at the end.
      {"Witz",
       {"W320", "W320", "740000", "38", "W065", "WAT", "WTS1111111", "WTZ", "WTS", "ATS|FFX"}},
      {"Mangieri",
       {"M526", "M526", "665900", "6647", "M8084090", "MANGAR", "MNKRA11111", "MNGR", "MNJR",
        "MNJR|MNKR"}},
      // ß and ẞ as SS (Daitch-Mokotoff: S, alike), Æ as AE (Daitch-Mokotoff: E), Ə as A.
      {"Weiß", {"W200", "W200", "740000", "38", "W03", "W", "WS11111111", "WS", "WS", "AS|FS"}},
      {"WEIẞ", {"W200", "W200", "740000", "38", "W03", "W", "WS11111111", "WS", "WS", "AS|FS"}},
      {"Æbeltoft",
       {"A143", "A143", "078373", "015232", "A01076026", "ABALTA", "APTFT11111", "ABLTFT", "EBLT",
        "APLT|APLT"}},
      {"Əliyev",
       {"A410", "A410", "087000", "053", "A0702", "ALAYAF", "ALF1111111", "ALYV", "ALYF",
        "ALF|ALF"}},
      // Blanks before a name, as a right-aligned field holds it.
      {std::string(25, ' ') + "Smith",
       {"S530", "S530", "463000", "862", "S38060", "SNAT", "SMT1111111", "SMTH", "SM0", "SM0|XMT"}},
  };
  for (const soundex::Kernel kernel : soundex::AvailableKernels()) {
    const soundex::ScopedKernel in_use(kernel);
    for (const Row& row : rows) {
      for (size_t c = 0; c < Codes; ++c) {
        char out[QUILMARK_DAITCH_MOKOTOFF_MAX + 1];
        const size_t length = coders[c](row.name.data(), row.name.size(), 0, out, sizeof out);
        EXPECT_EQ(std::string(out, length), row.codes[c])
            << testing::PrintToString(row.name) << " code " << c << " "
            << soundex::KernelName(kernel);
      }
    }
    // The 22 characters from the first letter: past any number of blanks or punctuation,
    // and no further (the B, not the C).
    const std::string name = "A" + std::string(20, 'e') + "BC";
    for (const char* before : {"", " ", "-", "'", ".", "1"}) {
      for (size_t k = 0; k <= 40; ++k) {
        std::string prefixed;
        for (size_t i = 0; i < k; ++i) prefixed += before;
        prefixed += name;
        char code[5];
        ASSERT_EQ(quilmark_soundex(prefixed.data(), prefixed.size(), 0, code), 4u);
        EXPECT_STREQ(code, "A100")
            << testing::PrintToString(prefixed) << " " << soundex::KernelName(kernel);
        EXPECT_EQ(quilmark::SoundexUtf8(prefixed).value_or(""), "A100");
        EXPECT_EQ(quilmark::Soundex(prefixed), "A100");
      }
    }
  }
}

}  // namespace
