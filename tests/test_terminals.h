#pragma once
// Every terminal type that a test names as TERM and expects to find described, with the
// Debian package its terminfo entry comes from. The entry must come from a package that
// every Debian system has (ncurses-base) or one that scripts/setup installs: a test that
// finds no entry on a fresh machine fails for a reason that has nothing to do with it.
// The pseudo-terminal harness refuses a TERM that has an entry on this machine but is
// missing here, so a new one cannot go unlisted.
#include <sys/stat.h>

#include <string>
#include <string_view>

namespace quilmark::tests {

struct TestTerminal {
  const char* term;
  const char* package;
};

constexpr TestTerminal TestTerminals[] = {
    {"xterm-256color", "ncurses-base"},
    {"xterm", "ncurses-base"},
    {"screen-256color", "ncurses-base"},
    {"tmux-256color", "ncurses-base"},
    {"rxvt", "ncurses-base"},
    {"rxvt-unicode-256color", "ncurses-base"},
    {"linux", "ncurses-base"},
    {"vt100", "ncurses-base"},
    {"vt220", "ncurses-base"},
    {"dumb", "ncurses-base"},
    {"st-256color", "ncurses-term"},
    {"mlterm", "ncurses-term"},
};

// The package every Debian system has the basic terminal entries from.
constexpr char BasePackage[] = "ncurses-base";

inline const TestTerminal* FindTestTerminal(std::string_view term) {
  for (const TestTerminal& t : TestTerminals)
    if (term == t.term) return &t;
  return nullptr;
}

// The file of TERM's compiled terminfo entry in the system's directories, as ncurses
// looks for it; empty when there is none (or TERM cannot name one).
inline std::string TerminfoFile(std::string_view term) {
  if (term.empty() || term.size() > 255 || term.find('/') != std::string_view::npos ||
      term == "." || term == "..")
    return {};
  for (const char* dir : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
    // Entries sit under their first letter, or under its hexadecimal code.
    char hex[3];
    static constexpr char Digits[] = "0123456789abcdef";
    hex[0] = Digits[static_cast<unsigned char>(term[0]) >> 4];
    hex[1] = Digits[static_cast<unsigned char>(term[0]) & 15];
    hex[2] = '\0';
    for (const std::string& sub : {std::string(1, term[0]), std::string(hex)}) {
      const std::string path = std::string(dir) + "/" + sub + "/" + std::string(term);
      struct stat st {};
      if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return path;
    }
  }
  return {};
}

}  // namespace quilmark::tests
