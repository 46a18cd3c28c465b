// The terminal types the tests name are described on every machine that ran
// scripts/setup: each entry comes from ncurses-base or from a package that scripts/setup
// installs, it is there, and it is the package's own.
#include "tests/test_terminals.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace quilmark;

namespace {

using tests::TestTerminal;
using tests::TestTerminals;

// The standard output of a program run with ARGV (no shell), or nothing when it cannot
// be run or fails.
std::optional<std::string> Output(const std::vector<std::string>& argv) {
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  const pid_t pid = fork();
  if (pid < 0) {
    close(out[0]);
    close(out[1]);
    return std::nullopt;
  }
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    text.append(buf, size_t(n));
  }
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(TestTerminals, EachComesFromAPackageEveryMachineHas) {
  const std::optional<std::string> listed =
      Output({QUILMARK_SOURCE_DIR "/scripts/setup", "--list"});
  ASSERT_TRUE(listed) << "scripts/setup --list failed";
  const std::vector<std::string> setup = Lines(*listed);
  for (const TestTerminal& t : TestTerminals) {
    const bool installed = t.package == std::string(tests::BasePackage) ||
                           std::find(setup.begin(), setup.end(), t.package) != setup.end();
    EXPECT_TRUE(installed) << t.term << " comes from " << t.package
                           << ", which scripts/setup does not install";
  }
}

TEST(TestTerminals, EachIsDescribedByItsPackage) {
  std::vector<std::string> query = {"dpkg-query", "-S"};
  for (const TestTerminal& t : TestTerminals) {
    const std::string file = tests::TerminfoFile(t.term);
    if (file.empty()) {
      ADD_FAILURE() << "no terminfo entry for " << t.term << ": install " << t.package
                    << " (scripts/setup does)";
    } else {
      query.push_back(file);
    }
  }
  // dpkg knows who owns each file on Debian; elsewhere only the entry's presence counts.
  if (!Output({"dpkg-query", "--version"})) return;
  const std::optional<std::string> owners = Output(query);
  ASSERT_TRUE(owners) << "an entry belongs to no package";
  for (const std::string& line : Lines(*owners)) {  // "package: path"
    const size_t colon = line.find(": ");
    ASSERT_NE(colon, std::string::npos) << line;
    const std::string path = line.substr(colon + 2);
    for (const TestTerminal& t : TestTerminals) {
      if (tests::TerminfoFile(t.term) == path) {
        EXPECT_EQ(line.substr(0, colon), t.package) << t.term;
      }
    }
  }
}

}  // namespace
