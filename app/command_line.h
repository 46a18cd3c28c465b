#pragma once
// What quilmark's arguments ask for. Without any, the page runs; --help and --version
// answer on standard output without taking the terminal; anything else is a mistake,
// answered with the usage on standard error.
#include <string_view>

namespace quilmark::app {

struct CommandLineAnswer {
  bool run_page = true;
  int exit_code = 0;
  std::string_view out;  // for standard output
  std::string_view err;  // for standard error
};

constexpr int ExitUsage = 2;

CommandLineAnswer AnswerCommandLine(int argc, const char* const* argv);
// Prints the answer's texts; returns its exit code.
int PrintAnswer(const CommandLineAnswer& answer);

}  // namespace quilmark::app
