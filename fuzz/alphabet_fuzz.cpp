// ALPHABET.DAT with any contents. Checked: the table is either the empty one that says
// "None loaded" or a loaded one of 1 to 30 pairs, loading the same file twice gives the
// same table, and upper-casing through it keeps every text's length and changes only
// what the table or plain upper-casing may change.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/platform.h"
#include "text/alphabet.h"

namespace {

using fuzz::Require;

// One file in a private directory, rewritten for each input.
std::string directory;
std::string file_name;

void RemoveFile() {
  ::unlink(file_name.c_str());
  ::rmdir(directory.c_str());
}

void WriteFile(const uint8_t* data, size_t size) {
  const int fd = ::open(file_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  Require(fd >= 0, "cannot write the alphabet file");
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    Require(n > 0, "cannot write the alphabet file");
    data += n;
    size -= size_t(n);
  }
  ::close(fd);
}

bool SameTable(const text::AlphabetTable& a, const text::AlphabetTable& b) {
  return a.AlphabetName == b.AlphabetName && a.AlphabetFrom == b.AlphabetFrom &&
         a.AlphabetTo == b.AlphabetTo && a.AlphabetCount == b.AlphabetCount &&
         a.AlphabetLoaded == b.AlphabetLoaded;
}

void CheckTable(const text::AlphabetTable& a) {
  if (!a.AlphabetLoaded) {
    Require(a.AlphabetName == "None loaded", "no table loaded, yet a name other than None loaded");
    Require(a.AlphabetCount == 0 && a.AlphabetFrom.Empty() && a.AlphabetTo.Empty(),
            "no table loaded, yet entries");
    return;
  }
  Require(a.AlphabetCount >= 1 && a.AlphabetCount <= 30,
          "a loaded table of 0 or more than 30 pairs");
  Require(a.AlphabetFrom.Length() == a.AlphabetCount && a.AlphabetTo.Length() == a.AlphabetCount,
          "the table's lines and its count differ");
}

void CheckUpperCasing(const text::AlphabetTable& a) {
  text::Text every;  // each character code 1 to 255 once
  for (unsigned ch = 1; ch <= 255; ++ch) every.Append(uint8_t(ch));
  const text::Text upper = text::UpperCaseName(every);
  Require(upper.Length() == every.Length(), "upper-casing changed the length");
  for (size_t i = 1; i <= every.Length(); ++i) {
    const uint8_t ch = every.At(i), got = upper.At(i);
    Require(got == text::UpperCaseChar(ch), "the text and the character upper-case differently");
    if (ch <= 'z' || !a.AlphabetLoaded) {
      Require(got == platform::UpCase(ch), "a character outside the table's reach was translated");
    } else {
      Require(got == ch || a.AlphabetTo.Pos(got) != 0,
              "a translation that the table does not hold");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : P_tmpdir) + "/alphabet-fuzz.XXXXXX";
  Require(::mkdtemp(pattern.data()) != nullptr, "cannot make a temporary directory");
  directory = pattern;
  file_name = directory + "/ALPHABET.DAT";
  std::atexit(RemoveFile);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteFile(data, size);
  text::LoadAlphabetFrom(file_name);
  const text::AlphabetTable first = text::Alphabet;
  CheckTable(first);
  CheckUpperCasing(first);
  text::LoadAlphabetFrom(file_name);
  Require(SameTable(first, text::Alphabet), "the same file loaded twice gave two tables");
  text::Alphabet = {};
  return 0;
}
