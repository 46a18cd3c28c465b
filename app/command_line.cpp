#include "app/command_line.h"

#include <cstdio>

namespace app {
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

void Write(std::FILE* stream, std::string_view text) {
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

}  // namespace

CommandLineAnswer AnswerCommandLine(int argc, const char* const* argv) {
  if (argc <= 1) return {};
  if (argc == 2)
    for (const Option& option : Options)
      if (option.name == argv[1]) return {false, 0, option.answer, {}};
  return {false, ExitUsage, {}, Usage};
}

int PrintAnswer(const CommandLineAnswer& answer) {
  Write(stdout, answer.out);
  Write(stderr, answer.err);
  return answer.exit_code;
}

}  // namespace app
