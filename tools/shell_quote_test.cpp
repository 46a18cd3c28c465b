// Quoting for messages: what a terminal is shown, and that a shell reads it back as the
// very bytes quoted.
#include "tools/shell_quote.h"

#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace {

using quilmark::shell_quote::Quoted;

struct Row {
  std::string text, quoted;
};

const Row Rows[] = {
    {"Smith", "'Smith'"},
    {"", "''"},
    {"Müller Łukasz", "'Müller Łukasz'"},
    {"O'Brien", "\"O'Brien\""},
    {"it's $HOME", "'it'\\''s $HOME'"},
    {"\x1b]0;PWNED\a", "''$'\\033'']0;PWNED'$'\\a'"},
    {"a\nb\tc\r", "'a'$'\\n''b'$'\\t''c'$'\\r'"},
    {"del\x7F", "'del'$'\\177'"},
    {"nel\xC2\x85", "'nel'$'\\302\\205'"},                  // a C1 control
    {"caf\xC3\xA9\xFF\xFE", "'caf\xC3\xA9'$'\\377\\376'"},  // bytes that are not UTF-8
    {"\xE2\x80", "''$'\\342\\200'"},                        // a character cut short
    {"abc\u202Efed", "'abc'$'\\342\\200\\256''fed'"},       // right-to-left override
    {"a\u2028b\u2066c", "'a'$'\\342\\200\\250''b'$'\\342\\201\\246''c'"},
    {"a\u200Cb\u200F", "'a\u200Cb\u200F'"},  // a joiner and a direction mark are shown
    {"'\x1b", "''\\'''$'\\033'"},
    {std::string("a\0b", 3), "'a'$'\\000''b'"},
};

TEST(ShellQuote, ShowsOnlyWhatCannotActOnTheTerminal) {
  for (const Row& row : Rows) EXPECT_EQ(Quoted(row.text), row.quoted) << row.quoted;
}

// The quoted text, given to bash, is the text again (NUL aside: no argument holds one).
TEST(ShellQuote, BashReadsItBackAsTheSameBytes) {
  for (const Row& row : Rows) {
    if (row.text.find('\0') != std::string::npos) continue;
    // In a script of its own: popen's shell may not know $'...'.
    const quilmark::tests::ScratchDir dir;
    const std::string script = (dir.path / "quoted.sh").string();
    std::ofstream(script, std::ios::binary) << "printf %s " << Quoted(row.text) << "\n";
    FILE* pipe = ::popen(("/bin/bash " + script).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string back;
    char buffer[256];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) back.append(buffer, n);
    EXPECT_EQ(::pclose(pipe), 0) << row.quoted;
    EXPECT_EQ(back, row.text) << row.quoted;
  }
}

}  // namespace
