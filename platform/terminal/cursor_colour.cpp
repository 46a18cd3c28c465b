#include "platform/terminal/cursor_colour.h"

#include <cstring>

namespace quilmark::platform::terminal {
namespace {

// How a family sets the cursor's colour and gives its own back. rxvt has no reset and
// answers no query of its foreground or cursor colour (only of its palette): its own
// colour, when none was configured, is its foreground, which it names in COLORFGBG; a
// palette number is a colour name there too. mlterm colours only its block cursor so;
// the underline and the bar take its default foreground, which it answers for (OSC 10)
// but cannot reset (no OSC 110): it is given back as it answered.
enum class Way { Xterm, Rxvt, Mlterm };

struct Family {
  const char* name;
  Way way;
};
constexpr Family Families[] = {{"rxvt", Way::Rxvt}, {"mlterm", Way::Mlterm}};

constexpr char XtermOn[] = "\x1b]12;rgb:aa/aa/aa\x07";  // OSC 12
constexpr char XtermBack[] = "\x1b]112\x07";            // OSC 112
constexpr char RxvtOn[] = "\x1b]12;rgb:aa/aa/aa\x07";
constexpr char MltermOn[] = "\x1b]5379;cursor_bg_color=#aaaaaa\x07";  // mlterm's own settings
constexpr char MltermBack[] = "\x1b]5379;cursor_bg_color=\x07";
constexpr char ForegroundQuery[] = "\x1b]10;?\x07";
constexpr char ForegroundOn[] = "\x1b]10;rgb:aa/aa/aa\x07";

bool InFamily(const char* name, const char* family) {
  const size_t n = std::strlen(family);
  return std::strncmp(name, family, n) == 0 && (name[n] == '\0' || name[n] == '-');
}

// The foreground's palette number (0-15) in COLORFGBG, "fg;bg" or "fg;xpm;bg"; -1 when
// it names none.
int ForegroundIndex(const char* colorfgbg) {
  if (colorfgbg == nullptr) return -1;
  int n = 0, digits = 0;
  for (const char* p = colorfgbg; *p != ';' && *p != '\0'; ++p) {
    if (*p < '0' || *p > '9' || ++digits > 2) return -1;
    n = n * 10 + (*p - '0');
  }
  return digits > 0 && n < 16 ? n : -1;
}

}  // namespace

CursorColourMode CursorColourFor(const char* term, const char* colorfgbg) {
  Way way = Way::Xterm;
  for (const Family& f : Families)
    if (term != nullptr && InFamily(term, f.name)) way = f.way;
  switch (way) {
    case Way::Rxvt: {
      const int fg = ForegroundIndex(colorfgbg);
      if (fg < 0) return {};  // its own colour could not be given back
      return {RxvtOn, "\x1b]12;" + std::to_string(fg) + "\x07", ""};
    }
    case Way::Mlterm: return {MltermOn, MltermBack, ForegroundQuery};
    case Way::Xterm: break;
  }
  return {XtermOn, XtermBack, ""};
}

CursorColourMode ForegroundCursor(const char* foreground) {
  if (foreground == nullptr || *foreground == '\0') return {};
  return {ForegroundOn, std::string("\x1b]10;") + foreground + "\x07", ""};
}

}  // namespace quilmark::platform::terminal
