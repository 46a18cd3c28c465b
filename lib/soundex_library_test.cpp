// The public interfaces, C++ and C, as other programs call them: settings in each call,
// tables as objects, and calls from many threads at once.
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "quilmark/phonetic.h"
#include "quilmark/soundex.hpp"
#include "tests/test_support.h"

using namespace quilmark;

namespace {

namespace fs = std::filesystem;

// Puts the given bytes in a file that lives as long as the object. The name depends on the process
// id alone, so two objects alive at once in one process would share one file; the tests keep one
// at a time.
struct TableFile {
  fs::path path = fs::temp_directory_path() / ("qm_library_" + std::to_string(::getpid()) + ".dat");
  // The temporary stream closes at the end of the statement, so the bytes are written out before a
  // test loads the path. Binary mode keeps CR LF as given.
  explicit TableFile(const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  ~TableFile() { fs::remove(path); }
};

// With this table Müller is coded as MXller: M, X gives 2, the two l give 4 and r gives 6, hence
// M246. Without it the ü counts as a vowel and the code is M460.
const std::string UmlautTable = "Test\r\n\x81\x94\r\nXY\r\n";  // code page 437: ü ö become X Y

std::string CCode(const quilmark_alphabet* table, const std::string& name, unsigned options,
                  size_t* length = nullptr) {
  // Filled beforehand, so that a call that leaves the buffer untouched shows up as a wrong code.
  char code[5] = "junk";
  const size_t n = quilmark_soundex_with(table, name.data(), name.size(), options, code);
  if (length != nullptr) *length = n;
  // Values from QUILMARK_NO_MEMORY up are answers and not lengths; with them the buffer must hold
  // an empty text. Below that, the value must be the length of the code written.
  EXPECT_EQ(std::strlen(code), n >= QUILMARK_NO_MEMORY ? 0 : n) << name;
  return code;
}

// The Daitch-Mokotoff and Cologne codes of NAME, joined by a blank.
std::string PhoneticCodes(const quilmark_alphabet* table, const std::string& name,
                          unsigned options) {
  char codes[QUILMARK_DAITCH_MOKOTOFF_MAX + 1];
  // Room for two digits for each byte of the name and the closing NUL; an empty name still gets
  // one byte.
  std::string cologne(2 * name.size() + 1, '\0');
  const size_t d =
      quilmark_daitch_mokotoff_with(table, name.data(), name.size(), options, codes, sizeof codes);
  const size_t c = quilmark_cologne_with(table, name.data(), name.size(), options, cologne.data(),
                                         cologne.size());
  // Must come before the codes are put together: the answer for invalid input is no length, and
  // taken as one it would reach far past the end of codes.
  if (d == QUILMARK_INVALID_UTF8 || c == QUILMARK_INVALID_UTF8) return "invalid";
  // The length leaves out the NUL, so it must be strictly less than the buffer for the code to
  // have fitted.
  EXPECT_LT(c, cologne.size()) << name;
  return std::string(codes, d) + " " + cologne.substr(0, c);
}

TEST(SoundexLibrary, CAndCppInterfacesAgree) {
  TableFile file(UmlautTable);
  quilmark_alphabet* c_table = quilmark_alphabet_load(file.path.c_str());
  ASSERT_NE(c_table, nullptr);
  const std::optional<quilmark::Alphabet> table = quilmark::Alphabet::Load(file.path.string());
  ASSERT_TRUE(table.has_value());
  EXPECT_EQ(table->Name(), "Test");
  // Ashcraft shows the Russell option: s and c both give 2 with an h between them. By default both
  // count, A226; with the option they count once, which leaves room for the f, A261. Ärger shows
  // folding: as Arger it gives A626, but unfolded the Ä is passed over and the code starts at the
  // r, R260.
  struct Case {
    const char* name;
    unsigned options;
    bool with_table;
    const char* code;
  } cases[] = {
      {"Ashcraft", 0, false, "A226"}, {"Ashcraft", QUILMARK_RUSSELL, false, "A261"},
      {"Müller", 0, false, "M460"},   {"Müller", QUILMARK_NO_FOLD, false, "M460"},
      {"Ärger", 0, false, "A626"},    {"Ärger", QUILMARK_NO_FOLD, false, "R260"},
      {"Müller", 0, true, "M246"},    {"Šotra", 0, false, "S360"},
      {"123", 0, false, ""},          {"", 0, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.options) +
                 (c.with_table ? " table" : ""));
    EXPECT_EQ(CCode(c.with_table ? c_table : nullptr, c.name, c.options), c.code);
    // quilmark_soundex takes no table, so it can only be compared in the cases that have none.
    if (!c.with_table) {
      char code[5];
      EXPECT_EQ(quilmark_soundex(c.name, std::strlen(c.name), c.options, code),
                std::strlen(c.code));
      EXPECT_STREQ(code, c.code);
    }
    // The C flag turns folding off while the C++ member turns it on, hence the opposite tests for
    // the two options.
    const quilmark::SoundexOptions options{(c.options & QUILMARK_RUSSELL) != 0,
                                           (c.options & QUILMARK_NO_FOLD) == 0,
                                           c.with_table ? table : std::nullopt};
    // The result is an optional, and an empty optional equals no text. For "123" the call must
    // therefore return an empty code, not the missing value that stands for invalid UTF-8.
    EXPECT_EQ(quilmark::SoundexUtf8(c.name, options), c.code);
  }
  quilmark_alphabet_free(c_table);
}

TEST(SoundexLibrary, RejectsWhatIsNotUtf8OrNotATable) {
  size_t n = 0;
  for (const char* bad : {"M\xFCller", "\xC3", "a\xED\xA0\x80"}) {  // Latin-1, cut, surrogate
    EXPECT_EQ(CCode(nullptr, bad, 0, &n), "") << bad;
    EXPECT_EQ(n, QUILMARK_INVALID_UTF8) << bad;
    EXPECT_FALSE(quilmark::SoundexUtf8(bad).has_value()) << bad;
    char out[8] = "junk";
    EXPECT_EQ(quilmark_daitch_mokotoff(bad, std::strlen(bad), 0, out, sizeof out),
              QUILMARK_INVALID_UTF8);
    EXPECT_STREQ(out, "") << bad;
    std::strcpy(out, "junk");
    EXPECT_EQ(quilmark_cologne(bad, std::strlen(bad), 0, out, sizeof out), QUILMARK_INVALID_UTF8);
    EXPECT_STREQ(out, "") << bad;
  }
  char code[5];
  // A null name of length 0 is the empty name, with code length 0. With any other length, as in
  // the next call, it is answered like invalid UTF-8.
  EXPECT_EQ(quilmark_soundex(nullptr, 0, 0, code), 0u);
  EXPECT_EQ(quilmark_soundex(nullptr, 3, 0, code), QUILMARK_INVALID_UTF8);

  TableFile short_file("Name\r\nabc\r\n");
  // Four ways to get no table: an empty path, a file with two lines only, a file that does not
  // exist, and a single name of 300 bytes.
  for (const std::string& path : {std::string(), short_file.path.string(),
                                  std::string("/nonexistent/x"), std::string(300, 'a')}) {
    EXPECT_EQ(quilmark_alphabet_load(path.c_str()), nullptr) << path;
    EXPECT_FALSE(quilmark::Alphabet::Load(path).has_value()) << path;
  }
  EXPECT_EQ(quilmark_alphabet_load(nullptr), nullptr);
  quilmark_alphabet_free(nullptr);
}

TEST(SoundexLibrary, TablesLoadFromPathsOfAnyLengthTheSystemOpens) {
  tests::ScratchDir dir;
  // 255 and 256 lie on both sides of a common buffer size; 4000 is still below the 4096 bytes
  // Linux allows for a path.
  for (const size_t length : {255u, 256u, 300u, 4000u}) {
    SCOPED_TRACE(length);
    const fs::path path = tests::PathOfLength(dir.path, length);
    // Without this check a path of another length could pass and the boundary would go untested.
    ASSERT_EQ(path.string().size(), length);
    std::ofstream(path, std::ios::binary) << UmlautTable;
    quilmark_alphabet* table = quilmark_alphabet_load(path.c_str());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(CCode(table, "Müller", 0), "M246");
    quilmark_alphabet_free(table);
    const std::optional<quilmark::Alphabet> cpp = quilmark::Alphabet::Load(path.string());
    ASSERT_TRUE(cpp.has_value());
    EXPECT_EQ(quilmark::SoundexUtf8("Müller", {.alphabet = cpp}), "M246");
  }
  // A name with a NUL in it is not the file up to the NUL.
  const fs::path good = tests::PathOfLength(dir.path, 100);
  std::ofstream(good, std::ios::binary) << UmlautTable;
  // The part before the NUL names a good table that exists at this point. A loader that passed the
  // text on as a C string would open it and wrongly succeed.
  EXPECT_FALSE(quilmark::Alphabet::Load(good.string() + std::string(1, '\0') + "x").has_value());
}

// Any thread may load a table, also one with the small stack a pool or a database gives.
TEST(SoundexLibrary, TablesLoadOnAThreadWithA64KiBStack) {
  TableFile file(UmlautTable);
  struct Work {
    std::string path;
    std::string code;
  } work{file.path.string(), ""};
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  // Or the least the machine allows: 128 KiB on arm64, whose pages may be 64 KiB.
  const size_t stack = std::max<size_t>(64 * 1024, PTHREAD_STACK_MIN);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, stack), 0);
  pthread_t thread;
  // It captures nothing, since only such a lambda converts to the plain function pointer
  // pthread_create takes. Path and result travel through Work instead, and the checks wait until
  // after the join.
  auto run = [](void* arg) -> void* {
    Work& w = *static_cast<Work*>(arg);
    quilmark_alphabet* table = quilmark_alphabet_load(w.path.c_str());
    char code[5] = "";
    // The length is in bytes: ü takes two, so Müller has 7.
    if (table != nullptr) quilmark_soundex_with(table, "M\xC3\xBCller", 7, 0, code);
    w.code = table != nullptr ? code : "no table";
    quilmark_alphabet_free(table);
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, &work), 0);
  // work is a local of this test and the thread writes to it, so the join must come before it is
  // read or goes out of scope.
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(work.code, "M246");
}

// A table given as text is the table the same bytes give as a file, whatever their
// encoding and line ends; and what makes no table from a file makes none from text.
TEST(SoundexLibrary, TableFromTextIsTheTableOfTheSameFile) {
  // The table with the byte order mark maps u and not ü, and Müller stays M460: the table is
  // applied to the letter as written, not to its folded form. The NUL case gives its length, 4 + 1
  // + 2 + 1 + 1 + 1 = 10 bytes, because a text built from the literal alone would end before the
  // NUL.
  struct Case {
    const char* what;
    std::string bytes;
    const char* name;  // Müller through the table; empty: no table
    const char* table_name;
  } cases[] = {
      {"code page 437, CR LF", UmlautTable, "M246", "Test"},
      {"UTF-8, LF, no last LF", "German\nü\nX", "M246", "German"},
      {"byte order mark", "\xEF\xBB\xBFMarked\nu\nX", "M460", "Marked"},
      {"a CR alone ends no line", "A\rB\nü\nX\n", "M246", "AB"},
      {"two lines only", "Name\nabc\n", "", ""},
      {"no pair", "Name\n\n\n", "", ""},
      {"a NUL", std::string("Name\nü\nX\0", 10), "", ""},
      {"lines that never end", "Name\n" + std::string(2 << 20, 'a'), "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableFile file(c.bytes);
    quilmark_alphabet* from_file = quilmark_alphabet_load(file.path.c_str());
    quilmark_alphabet* from_text = quilmark_alphabet_from_text(c.bytes.data(), c.bytes.size());
    const std::optional<quilmark::Alphabet> cpp = quilmark::Alphabet::FromText(c.bytes);
    // An empty expected code marks a case without a table; file, C text and C++ text must then all
    // refuse it.
    const bool loaded = *c.name != '\0';
    EXPECT_EQ(from_file != nullptr, loaded);
    EXPECT_EQ(from_text != nullptr, loaded);
    // Stops the test on a mismatch, because cpp is dereferenced below.
    ASSERT_EQ(cpp.has_value(), loaded);
    if (loaded) {
      EXPECT_EQ(CCode(from_text, "Müller", 0), c.name);
      EXPECT_EQ(CCode(from_file, "Müller", 0), c.name);
      EXPECT_EQ(cpp->Name(), c.table_name);
      EXPECT_EQ(quilmark::SoundexUtf8("Müller", {.alphabet = cpp}), c.name);
    }
    // Either pointer may be null here, which quilmark_alphabet_free accepts.
    quilmark_alphabet_free(from_file);
    quilmark_alphabet_free(from_text);
  }
  EXPECT_EQ(quilmark_alphabet_from_text(nullptr, 0), nullptr);
  EXPECT_EQ(quilmark_alphabet_from_text(nullptr, 5), nullptr);
}

TEST(SoundexLibrary, DifferenceCountsTheAgreeingPlacesOfTheCodes) {
  // Places are compared one by one, the letter included: L000 and T000 differ in the first and
  // agree in three zeros. Without folding Ärger is R260 and Arger A626, which agree nowhere. An
  // empty code gives 0, even against another empty one, while invalid UTF-8 on either side gives
  // -1.
  struct Case {
    const char *a, *b;
    unsigned options;
    int places;
  } cases[] = {
      {"Smith", "Smyth", 0, 4},
      {"Smith", "Snyder", 0, 3},  // S530, S530 / S536
      {"Ashcraft", "Ashcroft", 0, 4},
      {"Ashcraft", "Ashcraft", QUILMARK_RUSSELL, 4},
      {"Robert", "Rupert", 0, 4},
      {"Lee", "Tee", 0, 3},  // L000, T000
      {"Müller", "Mueller", 0, 4},
      {"Ärger", "Arger", QUILMARK_NO_FOLD, 0},
      {"Smith", "", 0, 0},
      {"123", "456", 0, 0},  // no code agrees with nothing
      {"", "", 0, 0},
      {"M\xFCller", "Muller", 0, -1},
      {"Muller", "\xC3", 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(quilmark_difference(c.a, std::strlen(c.a), c.b, std::strlen(c.b), c.options),
              c.places);
    // The same pair the other way round: the result must not depend on the order of the names.
    EXPECT_EQ(quilmark_difference(c.b, std::strlen(c.b), c.a, std::strlen(c.a), c.options),
              c.places);
    const std::optional<int> cpp =
        quilmark::DifferenceUtf8(c.a, c.b,
                                 {.russell = (c.options & QUILMARK_RUSSELL) != 0,
                                  .fold_accents = (c.options & QUILMARK_NO_FOLD) == 0});
    // C++ reports invalid input as a missing value; -1 takes its place here to match the C answer.
    EXPECT_EQ(cpp.value_or(-1), c.places);
  }
  EXPECT_EQ(quilmark_difference(nullptr, 0, nullptr, 0, 0), 0);
  EXPECT_EQ(quilmark_difference(nullptr, 1, "a", 1, 0), -1);
  quilmark_alphabet* table = quilmark_alphabet_from_text(UmlautTable.data(), UmlautTable.size());
  EXPECT_EQ(quilmark_difference_with(table, "Müller", 7, "Mxller", 6, 0), 4);  // M246 both
  quilmark_alphabet_free(table);
}

TEST(SoundexLibrary, VersionNamesTheLibraryAndTheUnicodeVersion) {
  const std::string version = quilmark_version();
  // Searching backwards from position 0 can match only at the very start, so this tests for a
  // prefix.
  EXPECT_EQ(version.rfind(QUILMARK_VERSION_STRING " (Unicode ", 0), 0u) << version;
  EXPECT_EQ(version.back(), ')');
  EXPECT_EQ(QUILMARK_VERSION_STRING, std::to_string(QUILMARK_VERSION_MAJOR) + "." +
                                         std::to_string(QUILMARK_VERSION_MINOR) + "." +
                                         std::to_string(QUILMARK_VERSION_PATCH));
  // Both sides are char pointers, so this compares addresses and not contents.
  EXPECT_EQ(quilmark_version(), quilmark_version());  // one static text
}

// The answer may go into the name's own buffer: every coder reads the whole name first.
TEST(SoundexLibrary, CodesIntoTheNamesOwnBuffer) {
  for (const std::string name :
       {"Ashcraft", "Lee", "Müller-Lüdenscheidt", "Johnson", "Schwarzenegger", "ﬁsher", ""}) {
    SCOPED_TRACE(name);
    char apart[QUILMARK_DAITCH_MOKOTOFF_MAX + 1];
    std::vector<char> buffer(name.begin(), name.end());
    // The bytes after the name are x and not NUL, so a coder must go by the length it is given and
    // must end its own code with a NUL.
    buffer.resize(sizeof apart, 'x');

    const size_t soundex = quilmark_soundex(name.data(), name.size(), 0, apart);
    EXPECT_EQ(quilmark_soundex(buffer.data(), name.size(), 0, buffer.data()), soundex);
    EXPECT_STREQ(buffer.data(), apart);

    for (auto coder : {quilmark_daitch_mokotoff, quilmark_cologne}) {
      // The call before has overwritten the name with its code, so it is put back for each coder.
      std::copy(name.begin(), name.end(), buffer.begin());
      const size_t length = coder(name.data(), name.size(), 0, apart, sizeof apart);
      EXPECT_EQ(coder(buffer.data(), name.size(), 0, buffer.data(), buffer.size()), length);
      EXPECT_STREQ(buffer.data(), apart);
    }
  }
}

// A length no name can have, and a name too long for the memory there is, each have an
// answer of their own: neither is invalid UTF-8.
TEST(SoundexLibrary, LengthsBeyondAnyNameAndMemoryRunningOutHaveTheirOwnAnswers) {
  // A Cologne code may have two digits for each byte, so twice the longest name must stay below
  // the values kept for answers, or a real length could be taken for one.
  EXPECT_LT(QUILMARK_MAX_LENGTH * 2, QUILMARK_NO_MEMORY);  // room for any Cologne code
  const char name[] = "Smith";
  // size_t(-5) is what a negative length turns into. The array holds only 6 bytes, so the length
  // has to be refused before the name is read.
  for (const size_t length : {SIZE_MAX, size_t(-5), QUILMARK_MAX_LENGTH + 1}) {
    char code[5] = "junk";
    EXPECT_EQ(quilmark_soundex(name, length, 0, code), QUILMARK_TOO_LONG);
    EXPECT_STREQ(code, "");
    char out[16] = "junk";
    EXPECT_EQ(quilmark_daitch_mokotoff(name, length, 0, out, sizeof out), QUILMARK_TOO_LONG);
    EXPECT_STREQ(out, "");
    std::strcpy(out, "junk");
    EXPECT_EQ(quilmark_cologne(name, length, 0, out, sizeof out), QUILMARK_TOO_LONG);
    EXPECT_STREQ(out, "");
    for (auto coder : {quilmark_refined_soundex, quilmark_nysiis, quilmark_caverphone,
                       quilmark_match_rating, quilmark_metaphone, quilmark_double_metaphone}) {
      std::strcpy(out, "junk");
      EXPECT_EQ(coder(name, length, 0, out, sizeof out), QUILMARK_TOO_LONG);
      EXPECT_STREQ(out, "");
    }
    // The difference has a single failure value, so a name that is too long gives -1 just as
    // invalid UTF-8 does.
    EXPECT_EQ(quilmark_difference(name, length, name, 5, 0), -1);
    EXPECT_EQ(quilmark_difference(name, 5, name, length, 0), -1);
    // A name that cannot be coded is like no other, and says so.
    EXPECT_EQ(quilmark_match_rating_similar(name, length, name, 5, 0), QUILMARK_INVALID_SIMILARITY);
    EXPECT_EQ(quilmark_match_rating_similar(name, 5, name, length, 0), QUILMARK_INVALID_SIMILARITY);
  }
  char out[8] = "junk";
  // The length is judged before the pointer: a null name with a length in range would be answered
  // as invalid UTF-8.
  EXPECT_EQ(quilmark_cologne(nullptr, SIZE_MAX, 0, out, sizeof out), QUILMARK_TOO_LONG);

#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit leaves";
#else
  // A name of 64 MiB (not ASCII, so that it takes the full conversion) in a child whose
  // address space has little room left.
  std::string big;
  // Built before the fork, so the child already has the name when its limit is set and only the
  // coders ask for more memory.
  for (size_t i = 0; i < (size_t(32) << 20); ++i) big += "\xC3\xBC";
  // The limit holds for a whole process, so a child takes it and the other tests keep their
  // memory. The child leaves by _exit with a number that tells the parent how it went.
  const pid_t pid = ::fork();
  if (pid == 0) {
    long pages = 0;
    // The first field of statm is the size of the whole address space in pages.
    std::ifstream("/proc/self/statm") >> pages;
    // What is in use now plus 16 MiB, far less than a working copy of the 64 MiB name needs.
    const rlim_t room = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(16) << 20);
    const struct rlimit limit { room, room };
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(10);
    // qemu-user takes the limit and keeps none: there is nothing to test then.
    if (::mmap(nullptr, size_t(64) << 20, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1,
               0) != MAP_FAILED)
      ::_exit(15);
    // All three are filled beforehand, as running out of memory must still leave an empty text in
    // each; status 14 means that one was not emptied.
    char code[5] = "junk", codes[QUILMARK_DAITCH_MOKOTOFF_MAX + 1] = "junk", digits[8] = "junk";
    if (quilmark_soundex(big.data(), big.size(), 0, code) != QUILMARK_NO_MEMORY) ::_exit(11);
    if (quilmark_daitch_mokotoff(big.data(), big.size(), 0, codes, sizeof codes) !=
        QUILMARK_NO_MEMORY)
      ::_exit(12);
    if (quilmark_cologne(big.data(), big.size(), 0, digits, sizeof digits) != QUILMARK_NO_MEMORY)
      ::_exit(13);
    ::_exit(code[0] == '\0' && codes[0] == '\0' && digits[0] == '\0' ? 0 : 14);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // A child killed by a signal, for instance after an exception nobody caught, fails here.
  EXPECT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 15) GTEST_SKIP() << "the address-space limit is not kept here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no limit; 11-13: the coder that answered otherwise";
#endif
}

// The census list with accents and joints mixed in, as callers meet names.
std::vector<std::string> Names() {
  std::ifstream census(SURNAMES_FILE);
  std::vector<std::string> names;
  const char* accents[] = {"ü", "é", "Ö", "Š", "ł", "ø", ""};
  size_t i = 0;
  for (std::string line; std::getline(census, line); ++i) {
    names.push_back(line);
    names.push_back(accents[i % std::size(accents)] + line + (i % 2 ? " " : "-") + line);
  }
  // Each line gives two names, so this asks for more than 85000 lines; a list that is missing or
  // cut short fails here instead of leaving little to test.
  EXPECT_GT(names.size(), 170000u);
  return names;
}

TEST(SoundexLibrary, EightThreadsWithDifferentSettingsGiveTheSingleThreadedCodes) {
  TableFile file(UmlautTable);
  const std::optional<quilmark::Alphabet> table = quilmark::Alphabet::Load(file.path.string());
  quilmark_alphabet* c_table = quilmark_alphabet_load(file.path.c_str());
  ASSERT_TRUE(table && c_table);
  const std::vector<std::string> names = Names();
  // Thread K codes with the settings of bits of K, Soundex half of the time through the C
  // interface, and Daitch-Mokotoff and Cologne with the same table and folding.
  auto code_all = [&](unsigned k) {
    std::vector<std::string> codes;
    codes.reserve(names.size());
    const bool with_table = k & 4;
    // Bit 0 chooses Russell, bit 1 turns folding off and bit 2 adds the table. Thread 5, for
    // example, codes with Russell, folding and the table.
    const unsigned options = (k & 1 ? QUILMARK_RUSSELL : 0) | (k & 2 ? QUILMARK_NO_FOLD : 0);
    const quilmark::SoundexOptions cpp{(k & 1) != 0, (k & 2) == 0,
                                       with_table ? table : std::nullopt};
    for (size_t i = 0; i < names.size(); ++i)
      codes.push_back((i % 2 ? CCode(with_table ? c_table : nullptr, names[i], options)
                             : quilmark::SoundexUtf8(names[i], cpp).value_or("invalid")) +
                      " " + PhoneticCodes(with_table ? c_table : nullptr, names[i], options));
    return codes;
  };
  constexpr unsigned Threads = 8;
  // Sized before the threads start: each writes only its own element and the outer vector never
  // grows, so no lock is needed.
  std::vector<std::vector<std::string>> expected(Threads), got(Threads);
  for (unsigned k = 0; k < Threads; ++k) expected[k] = code_all(k);
  std::vector<std::thread> threads;
  // k is captured by value because the loop goes on changing it while the threads run.
  for (unsigned k = 0; k < Threads; ++k) threads.emplace_back([&, k] { got[k] = code_all(k); });
  for (std::thread& t : threads) t.join();
  for (unsigned k = 0; k < Threads; ++k) {
    // Compared as a plain truth value, so a failure names the thread instead of printing whole
    // lists of codes.
    EXPECT_TRUE(got[k] == expected[k]) << "thread " << k;
    // Any two settings must differ somewhere in the list. If two gave equal codes, a thread that
    // worked with the other's settings would go unnoticed.
    for (unsigned j = 0; j < k; ++j)
      EXPECT_FALSE(expected[j] == expected[k]) << "settings " << j << " and " << k;
  }
  // Freed only after every thread using the table has been joined.
  quilmark_alphabet_free(c_table);
}

}  // namespace
