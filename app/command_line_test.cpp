/*
 * Checks the decision about the arguments as a plain value, with nothing printed. A table covers
 * which stream gets text and the exit code; the closing lines compare the texts themselves.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quilmark;

namespace {

app::CommandLineAnswer Answer(std::vector<const char*> args) {
  // Slot 0 is the program's name, which the lookup skips, so cases list only the user's arguments.
  args.insert(args.begin(), "quilmark");
  // The answer's views point at constant texts, not into the vector, and so outlive it.
  return app::AnswerCommandLine(int(args.size()), args.data());
}

TEST(CommandLine, HelpAndVersionAnswerOnStandardOutputAnythingElseIsAMistake) {
  struct Case {
    std::vector<const char*> args;
    bool run_page;
    int exit_code;
    bool out, err;  // which streams get text
  } cases[] = {
      {{}, true, 0, false, false},
      {{"--help"}, false, 0, true, false},
      {{"--version"}, false, 0, true, false},
      {{"-h"}, false, 2, false, true},
      {{"--Help"}, false, 2, false, true},
      {{""}, false, 2, false, true},
      {{"Smith"}, false, 2, false, true},
      {{"--help", "--version"}, false, 2, false, true},
      {{"--version", "x"}, false, 2, false, true},
  };
  for (const Case& c : cases) {
    std::string args;
    // Brackets make an empty argument show up as [] in the trace.
    for (const char* a : c.args) args += std::string("[") + a + "]";
    SCOPED_TRACE(args);
    const app::CommandLineAnswer a = Answer(c.args);
    EXPECT_EQ(a.run_page, c.run_page);
    EXPECT_EQ(a.exit_code, c.exit_code);
    EXPECT_EQ(!a.out.empty(), c.out);
    EXPECT_EQ(!a.err.empty(), c.err);
  }
  EXPECT_EQ(Answer({"--version"}).out, "quilmark 2.00\n");
  EXPECT_TRUE(Answer({"--help"}).out.starts_with("Usage: quilmark "));
  EXPECT_EQ(Answer({"--bogus"}).err, Answer({"--help"}).out);
}

}  // namespace
