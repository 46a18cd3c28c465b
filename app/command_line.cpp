/*
 * Splits the work into a decision and its printing: the first step builds an answer without side
 * effects, the second sends its texts out and yields the exit code. A table pairs each option with
 * its text, so a new option needs just a new row.
 */
#include "app/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quilmark::app {
namespace {

constexpr std::string_view Usage =
    "Usage: quilmark [--help | --version]\n"
    "Turns a person's name into its Soundex code on a full-screen page: type the\n"
    "name and press Enter. Alt-D clears the name, Esc ends the program.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n";

struct Option {
  std::string_view name, answer;
};
constexpr Option Options[] = {
    {"--help", Usage},
    {"--version", "quilmark 2.00\n"},
};

// Whether all of TEXT went out.
bool Write(std::FILE* stream, std::string_view text) {
  const bool written =
      text.empty() || std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  // The flush stands first so that it runs even after a short write; buffered bytes may fail only
  // here.
  return std::fflush(stream) == 0 && written;
}

}  // namespace

CommandLineAnswer AnswerCommandLine(int argc, const char* const* argv) {
  if (argc <= 1) return {};
  // The match is exact and case-sensitive, so "--Help" or a second argument falls through to the
  // usage.
  if (argc == 2)
    for (const Option& option : Options)
      if (option.name == argv[1]) return {false, 0, option.answer, {}};
  return {false, ExitUsage, {}, Usage};
}

int PrintAnswer(const CommandLineAnswer& answer) {
  // A help text that did not arrive (a full disk, a closed pipe) is no success.
  if (!Write(stdout, answer.out)) {
    std::fprintf(stderr, "quilmark: cannot write output: %s\n", std::strerror(errno));
    return answer.exit_code != 0 ? answer.exit_code : 1;
  }
  Write(stderr, answer.err);
  return answer.exit_code;
}

}  // namespace quilmark::app
