/*
 * Writes table files into a scratch directory, loads them into the program's Alphabet and checks
 * both the table's fields and what upper-casing makes of a text. Alphabet is one global that
 * outlives each test, so TearDown loads again after every test, and most checks for a refused file
 * load a good table first: a table left standing would then show. Expected texts are code page 437
 * bytes, whichever encoding the file was written in.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/test_support.h"
#include "text/alphabet.h"

using namespace quilmark;

namespace {

namespace fs = std::filesystem;
using text::Alphabet;

const std::string Muller = "m\x81ller";  // ü is 129 in code page 437

class AlphabetTest : public ::testing::Test {
 protected:
  // Declared before dir, which refers into it.
  tests::ScratchDir scratch;
  const fs::path& dir = scratch.path;
  void TearDown() override {
    text::LoadAlphabetFrom("");  // later tests start without a table
  }
  std::string Write(const std::string& content, const std::string& name = "ALPHABET.DAT") {
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before its path is returned. Binary mode keeps CR and LF as the case wrote them.
    std::ofstream(dir / name, std::ios::binary) << content;
    return (dir / name).string();
  }
  void Load(const std::string& content) { text::LoadAlphabetFrom(Write(content)); }
  static std::string Upper(const std::string& s) {
    return text::UpperCaseName(text::Text(s)).Str();
  }
  // Checks the name as well as the flag, since a refused file must put the whole table back to its
  // defaults. Plain upper-casing changes the ASCII letters and leaves byte 0x81 alone.
  static void ExpectNoTable(const std::string& what) {
    EXPECT_FALSE(Alphabet.AlphabetLoaded) << what;
    EXPECT_EQ(Alphabet.AlphabetName, "None loaded") << what;
    EXPECT_EQ(Upper(Muller), "M\x81LLER") << what;
  }
};

// Entries apply in order, each to the result of the last: with 0x81 0x9A against 0x9A U, ü becomes
// Ü and then U. Characters up to "z" never reach the table, so an entry for "e" leaves a typed "e"
// alone, yet it turns the "e" that an earlier entry made of ü into X.
TEST_F(AlphabetTest, TableTranslatesCharactersAboveZ) {
  struct Case {
    const char* what;
    std::string file;
    std::string muller;
    size_t count;
  } cases[] = {
      {"u umlaut to capital", "German\r\n\x81\r\n\x9A\r\n", "M\x9ALLER", 1},
      {"to a plain letter", "German\r\n\x81\r\nU\r\n", "MULLER", 1},
      {"replacement kept lower case", "German\r\n\x81\r\nu\r\n", "MuLLER", 1},
      {"chained entries", "German\r\n\x81\x9A\r\n\x9AU\r\n", "MULLER", 2},
      {"a letter entry never matches directly", "German\r\ne\r\nX\r\n", "M\x81LLER", 1},
      {"but matches an earlier replacement",
       "German\r\n\x81"
       "e\r\neX\r\n",
       "MXLLER", 2},
      {"five against three entries", "German\r\n\x84\x94\x81\x8E\x99\r\nAOU\r\n", "MULLER", 3},
      {"bare LF line ends", "German\n\x81\n\x9A\n", "M\x9ALLER", 1},
      {"no line end after line 3", "German\n\x81\n\x9A", "M\x9ALLER", 1},
  };
  for (const Case& c : cases) {
    Load(c.file);
    EXPECT_TRUE(Alphabet.AlphabetLoaded) << c.what;
    EXPECT_EQ(Alphabet.AlphabetName, "German") << c.what;
    EXPECT_EQ(Alphabet.AlphabetCount, c.count) << c.what;
    EXPECT_EQ(Upper(Muller), c.muller) << c.what;
  }
  // Dropped entries of a longer line 2 do nothing.
  Load("German\r\n\x84\x94\x81\x8E\x99\r\nAOU\r\n");
  // Only the first three of the five entries have a partner, so 0x84 becomes A while 0x8E and 0x99
  // stay. The literal is split because a hex escape would swallow the A as another digit.
  EXPECT_EQ(Upper("\x8E\x99\x84"),
            "\x8E\x99"
            "A");
}

TEST_F(AlphabetTest, OnlyThirtyCharactersOfALineCount) {
  std::string from, to;
  // Codes 200 to 239 map to A to Z and then A to N. Code 200 followed by 201 is not valid UTF-8,
  // so the lines are read as code page 437. Entry 30 is code 229 (0xE5) with D, as 29 % 26 is 3;
  // entry 31, code 230, is past the limit.
  for (int i = 0; i < 40; ++i) {
    from += char(200 + i);
    to += char('A' + i % 26);
  }
  Load(std::string(100000, 'n') + "\r\n" + from + "\r\n" + to + "\r\nignored\r\n");
  ASSERT_TRUE(Alphabet.AlphabetLoaded);
  EXPECT_EQ(Alphabet.AlphabetName, std::string(30, 'n'));
  EXPECT_EQ(Alphabet.AlphabetCount, 30);
  EXPECT_EQ(Upper("\xC8\xE5\xE6"), "AD\xE6");  // entries 1 and 30 apply, 31 is gone
}

// "{" is 123, the first code after "z", so these five go through the table while "a" and "z" take
// the ordinary way.
TEST_F(AlphabetTest, CodesAboveZUpToDeleteGoThroughTheTable) {
  Load("Symbols\r\n{|}~\x7F\r\nabcde\r\n");
  EXPECT_EQ(Upper("{|}~\x7F"
                  "az"),
            "abcdeAZ");
}

TEST_F(AlphabetTest, UnusableFilesLeaveNoTable) {
  Load("German\r\n\x81\r\n\x9A\r\n");
  ASSERT_TRUE(Alphabet.AlphabetLoaded);
  text::LoadAlphabetFrom((dir / "missing.dat").string());
  ExpectNoTable("missing file");

  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"empty file", ""},
      {"two lines", "German\r\n\x81\r\n"},
      {"empty third line", "German\r\n\x81\r\n\r\nU\r\n"},
      {"binary file", std::string("\x7F"
                                  "ELF\x02\x01\x01\0\0\0\n\x81\n\x9A\n",
                                  15)},
  };
  for (const Case& c : cases) {
    // A good table goes in before each case, so that the refusal has something to clear.
    Load("German\r\n\x81\r\n\x9A\r\n");
    Load(c.file);
    ExpectNoTable(c.what);
  }
  text::LoadAlphabetFrom(dir.string());
  ExpectNoTable("directory");
}

// Each of these would hang or cost without end if it were read: none may take long.
TEST_F(AlphabetTest, FilesThatAreNoTextFilesAreRefusedAtOnce) {
  // Kept under a name of its own, because Load overwrites ALPHABET.DAT.
  const std::string table = Write("German\r\n\x81\r\n\x9A\r\n", "good.dat");
  const fs::path fifo = dir / "fifo.dat";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Open for both reading and writing, this end keeps the FIFO from ever giving end of file, so a
  // plain read on it would wait forever.
  const int writer_side = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);  // a writer that never writes
  ASSERT_GE(writer_side, 0);
  fs::create_symlink("/dev/zero", dir / "zero.dat");
  fs::create_symlink(table, dir / "link.dat");
  { std::ofstream sparse(dir / "sparse.dat", std::ios::binary); }
  // Growing the file this way writes no data, so the 2 GB need next to no room on disk.
  fs::resize_file(dir / "sparse.dat", uint64_t(2) << 30);  // 2 GB of NULs without a line end
  // Many short lines first, then the table lines only past the limit.
  Write(std::string(1100000, '\n'), "late.dat");

  struct Case {
    const char* what;
    fs::path file;
  } cases[] = {
      {"FIFO with a writer", fifo},
      {"link to /dev/zero", dir / "zero.dat"},
      {"2 GB sparse file", dir / "sparse.dat"},
      {"directory", dir},
      {"a line beyond the byte limit", dir / "huge_line.dat"},
  };
  // The read limit is 3 * 1022 + 1048576 = 1051642 bytes. A second line of 1100000 goes past it,
  // although a usable pair seems to follow.
  Write("German\r\n" + std::string(1100000, 'x') + "\r\n\x81\r\n\x9A\r\n", "huge_line.dat");
  for (const Case& c : cases) {
    text::LoadAlphabetFrom(table);
    ASSERT_TRUE(Alphabet.AlphabetLoaded);
    const auto started = std::chrono::steady_clock::now();
    text::LoadAlphabetFrom(c.file.string());
    ExpectNoTable(c.what);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << c.what;
  }
  ::close(writer_side);

  // A regular file through a link is a table; so is one whose skipped line stays in the
  // allowance.
  text::LoadAlphabetFrom((dir / "link.dat").string());
  // What a link leads to decides, not the link: this one is taken and the one to /dev/zero
  // refused.
  EXPECT_TRUE(Alphabet.AlphabetLoaded);
  Load("German\r\n" + std::string(1000000, 'x') + "\r\n\x81\r\n\x9A\r\n");
  EXPECT_TRUE(Alphabet.AlphabetLoaded);
}

TEST_F(AlphabetTest, Utf8FilesAreConvertedAndPairsCodePage437LacksAreLeftOut) {
  struct Case {
    const char* what;
    std::string file;
    std::string name, from, to;
  } cases[] = {
      {"UTF-8", "Deutsch\nü\nÜ\n", "Deutsch", "\x81", "\x9A"},
      {"with a byte order mark",
       "\xEF\xBB\xBF"
       "Deutsch\r\nü\r\nU\r\n",
       "Deutsch", "\x81", "U"},
      {"a byte order mark and ASCII pairs",
       "\xEF\xBB\xBF"
       "Symbole\n{}\nab\n",
       "Symbole", "{}", "ab"},
      {"the name line never decides", "Ünicode\nx\ny\n", "\xC3\x9Cnicode", "x", "y"},
      {"a dash in the name", "Deutsch – Umlaute\näöü\nÄÖÜ\n", "Deutsch  Umlaute", "\x84\x94\x81",
       "\x8E\x99\x9A"},
      {"decomposed letters are composed", "Deutsch\nu\xCC\x88\nU\xCC\x88\n", "Deutsch", "\x81",
       "\x9A"},
      {"only some pairs survive", "Gemischt\näłöśü\nAŁOSU\n", "Gemischt", "\x84\x94\x81", "AOU"},
      {"a missing replacement drops its pair", "Gemischt\näö\nĄO\n", "Gemischt", "\x94", "O"},
      {"invalid UTF-8 is code page 437", "Deutsch\n\x81\n\xC3\xBC\n", "Deutsch", "\x81", "\xC3"},
      {"code page 437 bytes that look like UTF-8 lead bytes",
       "Deutsch\n\x84\x94\x81\n\x8E\x99\x9A\n", "Deutsch", "\x84\x94\x81", "\x8E\x99\x9A"},
  };
  for (const Case& c : cases) {
    Load(c.file);
    EXPECT_TRUE(Alphabet.AlphabetLoaded) << c.what;
    EXPECT_EQ(Alphabet.AlphabetName, c.name) << c.what;
    EXPECT_EQ(Alphabet.AlphabetFrom, c.from) << c.what;
    EXPECT_EQ(Alphabet.AlphabetTo, c.to) << c.what;
    EXPECT_EQ(Alphabet.AlphabetCount, c.from.size()) << c.what;
  }
}

TEST_F(AlphabetTest, APolishUtf8TableChangesNoOtherLetter) {
  // Of these code page 437 holds ó alone, and not Ó: no pair is left.
  Load("Polski\nąćęłńóśźż\nĄĆĘŁŃÓŚŹŻ\n");
  ExpectNoTable("Polish");
  // In UTF-8 ł ends in byte 0x82 and Ł in 0x81. Taken as code page 437 letters, those bytes would
  // turn é into ü.
  EXPECT_EQ(Upper("\x82mile"), "\x82MILE");          // é stays é
  EXPECT_EQ(Upper("\x99zt\x81rk"), "\x99ZT\x81RK");  // Ö and ü too

  Load("Polski\nąćęłńóśźż\nACELNOSZZ\n");
  ASSERT_TRUE(Alphabet.AlphabetLoaded);
  // Only ó, code 0xA2, is left, and it still has the O that stood at its own sixth place.
  EXPECT_EQ(Alphabet.AlphabetFrom, "\xA2");
  EXPECT_EQ(Alphabet.AlphabetTo, "O");
  EXPECT_EQ(Upper("\x82mile \xA2"), "\x82MILE O");
  EXPECT_EQ(Upper("\x85\x84\x83"), "\x85\x84\x83");  // no chain à -> ä -> â
}

TEST_F(AlphabetTest, LongUtf8LinesKeepThirtyCharacters) {
  std::string umlauts;
  for (int i = 0; i < 70; ++i) umlauts += "ü";
  // Line 2 runs past what is kept of it and ends there in the middle of a character.
  Load("Deutsch\nx" + umlauts + "\n" + std::string(40, 'U') + "\n");
  ASSERT_TRUE(Alphabet.AlphabetLoaded);
  // Thirty counts characters after conversion, not bytes: the x and 29 of the ü, though each ü
  // takes two bytes in the file.
  EXPECT_EQ(Alphabet.AlphabetFrom, "x" + std::string(29, '\x81'));
  EXPECT_EQ(Alphabet.AlphabetCount, 30);
}

TEST_F(AlphabetTest, LoadAlphabetReadsTheCurrentDirectory) {
  Write("German\r\n\x81\r\n\x9A\r\n");
  // The current directory belongs to the whole process, so it is put back before the test ends.
  // The check in between is an EXPECT, so a failure there still reaches the line that restores it.
  const fs::path before = fs::current_path();
  fs::current_path(dir);
  text::LoadAlphabet();
  EXPECT_EQ(Upper(Muller), "M\x9ALLER");
  // Loading again with the file gone must clear the table, not keep the one read before.
  fs::remove(dir / "ALPHABET.DAT");
  text::LoadAlphabet();
  fs::current_path(before);
  ExpectNoTable("file gone");
}

}  // namespace
