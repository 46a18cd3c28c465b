// The soundex tool's coding of runs of lines. Soundex lines have a loop of their own, which
// takes the short-name coder; under every kernel this processor has it must give what the
// portable code gives, the loop of every other code.
#include <cctype>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "lib/code_rows.h"
#include "quilmark/soundex.hpp"
#include "soundex/kernels.h"
#include "text/alphabet.h"
#include "tools/line_coder.h"
#include "tools/name_stream.h"

using namespace quilmark;

namespace {

struct Outcome {
  std::string out;
  uint64_t lines, invalid_line, skipped, first_skipped;
  line_coder::Fault fault;
  size_t bad_at;
  bool operator==(const Outcome&) const = default;
};

// The outcome of LINES under the kernel in use, after BEFORE in the same scratch: the
// lengths of the lines of one run choose the loop of the next.
Outcome CodeRun(const line_coder::Coding& coding, const std::string& lines,
                const std::string& before) {
  line_coder::Scratch scratch;
  line_coder::ChunkResult result;
  for (const std::string* run : {&before, &lines}) {
    const std::string padded = *run + std::string(name_stream::Slack, '\n');
    line_coder::CodeChunk(coding, scratch, std::string_view(padded).substr(0, run->size()), result);
  }
  const auto* out = reinterpret_cast<const char*>(result.out.bytes.get());
  return {std::string(out, result.out.size),
          result.lines,
          result.invalid_line,
          result.skipped,
          result.first_skipped,
          result.fault,
          result.fault != line_coder::Fault::None ? result.bad_at : 0};
}

std::string CensusLines() {
  std::ifstream file(SURNAMES_FILE);
  std::string lines, name;
  for (int n = 0; n < 20000 && std::getline(file, name); ++n) lines += name + "\n";
  return lines;
}

// Two or three census names joined by a blank, a hyphen or an apostrophe, some in
// capitals: lines of 17 to 32 bytes, most of them settled by their first sixteen, some not.
std::vector<std::string> Names(const std::string& lines) {
  std::vector<std::string> names;
  for (size_t from = 0, to; (to = lines.find('\n', from)) != std::string::npos; from = to + 1)
    names.push_back(lines.substr(from, to - from));
  return names;
}

std::string MultiPartLines(const std::string& census) {
  const std::vector<std::string> names = Names(census);
  std::mt19937 random(17);
  std::string lines;
  for (int n = 0; n < 20000; ++n) {
    std::string line = names[random() % names.size()];
    for (int part = 1 + int(random() % 2); part > 0; --part)
      line += " -'"[random() % 3] + names[random() % names.size()];
    if (random() % 4 == 0)
      for (char& ch : line) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    lines += line + "\n";
  }
  return lines;
}

// Lines of 33 to 100 bytes (or of FROM to TO): census names and runs of letters that give
// no digit, after blanks or apostrophes, joined or padded with blanks, many settled by
// their first 16 or 32 bytes; now and then one of PIECES after those, which may make the
// line invalid or leave it to the full coder.
template <size_t N>
std::string LongLines(const std::vector<std::string>& names, const std::string (&pieces)[N],
                      std::mt19937& random, size_t from = 33, size_t to = 100) {
  std::string lines;
  for (int n = 0; n < 100; ++n) {
    std::string line(random() % 3 == 0 ? random() % 30 : 0, " '"[random() % 2]);
    const size_t length = from + random() % (to - from + 1);
    const bool padded = random() % 3 == 0;
    while (line.size() < length) {
      if (padded) {
        line += std::string(length - line.size(), ' ');
      } else if (random() % 3 == 0) {
        // Characters that give no digit, so that the third comes late or not at all.
        for (size_t k = random() % 20; k > 0; --k) line += "aehiouwy '"[random() % 10];
      } else {
        line += names[random() % names.size()];
      }
      if (random() % 4 == 0) line += pieces[random() % N];
      line += ' ';
    }
    lines += line + "\n";
  }
  return lines;
}

// The outcome under KERNEL, and that under the portable code.
std::pair<Outcome, Outcome> CodeRunBothWays(soundex::Kernel kernel,
                                            const line_coder::Coding& coding,
                                            const std::string& lines,
                                            const std::string& before = "") {
  Outcome portable, fast;
  {
    const soundex::ScopedKernel in_use(soundex::Kernel::Portable);
    portable = CodeRun(coding, lines, before);
  }
  const soundex::ScopedKernel in_use(kernel);
  fast = CodeRun(coding, lines, before);
  return {std::move(fast), std::move(portable)};
}

TEST(LineCoder, SoundexLinesUnderEveryKernelAsThePortableCodeInEverySetting) {
  for (const soundex::Kernel kernel : soundex::AvailableKernels()) {
    SCOPED_TRACE(soundex::KernelName(kernel));
    // A table that makes é (82h) an S and "{" a separator.
    text::AlphabetTable alphabet;
    alphabet.AlphabetFrom = text::AlphabetText("\x82{");
    alphabet.AlphabetTo = text::AlphabetText("S-");
    alphabet.AlphabetCount = 2;
    alphabet.AlphabetLoaded = true;
    const std::string pieces[] = {"a",    "B",  "h",        "W",        "t",        " ",
                                  "-",    "'",  "\xC3\xA9", "\xC3\x9C", "\xC5\x82", "\xC3\x9F",
                                  "\x82", "{",  "Smith",    "ov",       "\xCC\x81", "\xE2\x82\xAC",
                                  "\t",   "\r", "\x7F",     "\xC0\x80", "\xC3",     "\xC2\x85"};
    const std::string census = CensusLines();
    const std::string multi_part = MultiPartLines(census);
    const std::vector<std::string> census_names = Names(census);
    // Runs that choose each loop for the run after them.
    const std::string short_before = census.substr(0, census.find("\n", 2000) + 1);
    const std::string mixed_before = multi_part.substr(0, multi_part.find("\n", 2000) + 1);
    std::mt19937 random(5);
    for (int settings = 0; settings < 64; ++settings) {
      line_coder::Coding coding = line_coder::CodingFor(code_rows::Rows().front());
      coding.soundex = {(settings & 1) != 0, (settings & 2) != 0,
                        settings & 4 ? &alphabet : nullptr};
      coding.utf8 = (settings & 8) == 0;
      coding.codes_only = (settings & 16) != 0;
      coding.skip_invalid = (settings & 32) != 0;
      // Each after a run of each kind, which chooses the loop it is coded in.
      for (const std::string* lines : {&census, &multi_part})
        for (const std::string* before : {&short_before, &mixed_before}) {
          const auto [fast, portable] = CodeRunBothWays(kernel, coding, *lines, *before);
          ASSERT_EQ(fast, portable) << "settings " << settings;
        }
      for (int run = 0; run < 12; ++run) {
        const std::string lines = run < 10 ? LongLines(census_names, pieces, random)
                                           : LongLines(census_names, pieces, random, 100, 200);
        const auto [fast, portable] = CodeRunBothWays(kernel, coding, lines, mixed_before);
        ASSERT_EQ(fast, portable) << "settings " << settings << " lines "
                                  << testing::PrintToString(lines);
      }
      for (int run = 0; run < 40; ++run) {
        std::string lines;
        for (int n = 0; n < 50; ++n) {
          // Mostly short names; some long ones, and now and then a fault or a CR before the LF.
          for (size_t k = random() % (random() % 8 ? 8 : 30); k > 0; --k)
            lines += pieces[random() % (random() % 16 ? 16 : std::size(pieces))];
          lines += random() % 20 ? "\n" : "\r\n";
        }
        if (random() % 2) lines += pieces[random() % 16];  // a last line without its LF
        for (const std::string* before : {&short_before, &mixed_before}) {
          const auto [fast, portable] = CodeRunBothWays(kernel, coding, lines, *before);
          ASSERT_EQ(fast, portable)
              << "settings " << settings << " lines " << testing::PrintToString(lines);
        }
      }
    }
  }
}

// Lines of every length from 1 to 300 bytes, of census names joined by blanks: each line
// written as given after the library's code of it, whatever way the run takes.
TEST(LineCoder, LinesOfEveryLengthAreWrittenAsGivenAfterTheLibrarysCode) {
  const std::vector<std::string> names = Names(CensusLines());
  std::mt19937 random(11);
  std::vector<std::string> given;
  std::string lines;
  for (size_t length = 1; length <= 300; ++length) {
    for (int k = 0; k < 4; ++k) {
      std::string line = names[random() % names.size()];
      while (line.size() < length) line += " " + names[random() % names.size()];
      line.resize(length);
      given.push_back(line);
      lines += line + "\n";
    }
  }
  const line_coder::Coding coding = line_coder::CodingFor(code_rows::Rows().front());
  for (const soundex::Kernel kernel : soundex::AvailableKernels()) {
    const soundex::ScopedKernel in_use(kernel);
    // Alone, and after a run of mixed lengths, which chooses the other loop.
    const std::string none;
    for (const std::string* before : {&none, &std::as_const(lines)}) {
      const Outcome outcome = CodeRun(coding, lines, *before);
      std::string expected;
      for (const std::string& line : given)
        expected += quilmark::SoundexUtf8(line).value_or("invalid") + "\t" + line + "\n";
      ASSERT_EQ(outcome.out, expected) << soundex::KernelName(kernel);
    }
  }
}

}  // namespace
