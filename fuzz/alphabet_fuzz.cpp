// ALPHABET.DAT with any contents. Checked: the table is either the empty one that says
// "None loaded" or a loaded one of 1 to 30 pairs, loading the same file twice gives the
// same table, upper-casing through it keeps every text's length and changes only what
// the table or plain upper-casing may change, and a table read as UTF-8 holds no
// character beyond ASCII that its lines do not hold (no UTF-8 byte taken as a letter).
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <utf8proc.h>

#include "fuzz/fuzz_check.h"
#include "text/alphabet.h"
#include "text/codepage.h"
#include "text/conversions.h"

using namespace quilmark;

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
      Require(got == text::UpCase(ch), "a character outside the table's reach was translated");
    } else {
      Require(got == ch || a.AlphabetTo.Pos(got) != 0,
              "a translation that the table does not hold");
    }
  }
}

// Line N (from 0) as the loader sees it, for a short file: ended by LF, a CR before it
// dropped.
std::string_view Line(std::string_view file, int n) {
  for (; n > 0; --n) {
    const size_t lf = file.find('\n');
    file = lf == std::string_view::npos ? std::string_view() : file.substr(lf + 1);
  }
  file = file.substr(0, file.find('\n'));
  if (file.ends_with('\r')) file.remove_suffix(1);
  return file;
}

// 0: not UTF-8; 1: ASCII; 2: UTF-8 beyond ASCII.
int Utf8Kind(std::string_view s) {
  int kind = 1;
  for (size_t i = 0; i < s.size();) {
    char32_t cp;
    const int len = text::DecodeUtf8(s.substr(i), cp);
    if (len <= 0) return 0;
    if (len > 1) kind = 2;
    i += size_t(len);
  }
  return kind;
}

std::string Nfc(std::string_view s) {
  utf8proc_uint8_t* composed = nullptr;
  const utf8proc_ssize_t n =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(s.data()), utf8proc_ssize_t(s.size()),
                   &composed, utf8proc_option_t(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  std::string out = n >= 0 ? std::string(reinterpret_cast<char*>(composed), size_t(n)) : "";
  std::free(composed);
  return out;
}

// The code page 437 bytes that the characters of a UTF-8 line stand for, alternatives
// such as the n-ary summation for capital sigma included.
std::string Cp437BytesOf(std::string_view line) {
  const std::string nfc = Nfc(line);
  std::string bytes;
  for (size_t i = 0; i < nfc.size();) {
    char32_t cp;
    const int len = text::DecodeUtf8(std::string_view(nfc).substr(i), cp);
    if (len <= 0) break;
    if (const int b = text::UnicodeToCp437(cp); b >= 0) bytes += char(b);
    i += size_t(len);
  }
  return bytes;
}

void CheckUtf8Table(const text::AlphabetTable& a, std::string_view file) {
  if (!a.AlphabetLoaded || file.size() > 1000) return;  // short lines: none is cut
  const std::string_view from = Line(file, 1), to = Line(file, 2);
  const int from_kind = Utf8Kind(from), to_kind = Utf8Kind(to);
  if (from_kind == 0 || to_kind == 0 || (from_kind == 1 && to_kind == 1)) return;
  const std::string from_bytes = Cp437BytesOf(from), to_bytes = Cp437BytesOf(to);
  for (size_t i = 1; i <= a.AlphabetCount; ++i) {
    const uint8_t f = a.AlphabetFrom.At(i), t = a.AlphabetTo.At(i);
    Require(f < 0x80 || from_bytes.find(char(f)) != std::string::npos,
            "a UTF-8 table holds a character that its second line does not");
    Require(t < 0x80 || to_bytes.find(char(t)) != std::string::npos,
            "a UTF-8 table holds a character that its third line does not");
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
  CheckUtf8Table(first, std::string_view(reinterpret_cast<const char*>(data), size));
  text::LoadAlphabetFrom(file_name);
  Require(SameTable(first, text::Alphabet), "the same file loaded twice gave two tables");
  text::Alphabet = {};
  return 0;
}
