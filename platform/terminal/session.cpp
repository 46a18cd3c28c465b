#include "platform/terminal/session.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <signal.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "platform/emulated_pc.h"
#include "platform/terminal/cursor_colour.h"
#include "platform/terminal/exit_dump.h"
#include "platform/terminal/input.h"
#include "platform/terminal/modes.h"
#include "platform/terminal/multiplexer.h"
#include "platform/terminal/output.h"
#include "platform/terminal/screen.h"

namespace quilmark::platform::terminal {
namespace {

// What the signal handlers note.
volatile sig_atomic_t break_requested = 0;
volatile sig_atomic_t end_signal = 0;
volatile sig_atomic_t suspend_requested = 0;  // the stop signal that came, or 0
volatile sig_atomic_t continued = 0;
volatile sig_atomic_t resized = 0;
// Set while the terminal is ours, so that a crash knows whether to give it back.
volatile sig_atomic_t terminal_taken = 0;

int wake_pipe[2] = {-1, -1};
termios shell_modes{};
bool have_shell_modes = false;
SCREEN* session_screen = nullptr;
ColourDepth depth = ColourDepth::Mono;
bool mouse_reporting = false;
// The closing page can rely on the alternate screen having kept the live page off the
// normal screen. GNU screen keeps it there unless the user turned altscreen on.
bool alt_screen_kept = false;
std::string clear_bytes;              // terminfo clear, for where the page may still be there
ModeList modes;                       // what the program turns on while the terminal is taken
size_t cursor_shape_mode = SIZE_MAX;  // the entry that gives the cursor shape back
// The entry kept for the foreground that some cursor shapes take, filled once the
// terminal has said what its foreground is.
size_t foreground_mode = SIZE_MAX;

// Written by the crash handler as it stands: the leave bytes of every mode. Filled at
// set-up from the same list, so the handler only calls write(), and filled again when
// the list changes: into the other buffer, which then becomes the one written.
struct CrashBytes {
  char bytes[512];
  size_t len = 0;
};
CrashBytes crash_reset[2];
volatile sig_atomic_t crash_current = 0;

// Mouse button reports (1000) in the SGR encoding (1006), and focus reports (1004): a
// release that happens in another window is never reported, a lost focus is.
constexpr char MouseOn[] = "\x1b[?1000h\x1b[?1006h\x1b[?1004h";
constexpr char MouseOff[] = "\x1b[?1004l\x1b[?1006l\x1b[?1000l";

// Terminal families that report the mouse and take DECSCUSR cursor shapes whatever
// their terminfo entry says: few entries list the shapes, and a terminal that does not
// know the sequence ignores it.
constexpr const char* XtermLike[] = {
    "xterm",   "screen", "tmux",  "rxvt",    "vte",    "alacritty", "kitty",   "foot",   "st",
    "konsole", "gnome",  "putty", "wezterm", "mlterm", "contour",   "ghostty", "mintty", "iterm"};

// Terminals of the xterm family send Alt as an eighth bit unless asked to send Esc
// first (metaSendsEscape, private mode 1036). The terminal's own setting is saved as the
// mode goes on (XTSAVE) and given back as it goes off (XTRESTORE).
constexpr const char* MetaSendsEscapeFamilies[] = {"xterm", "mlterm"};
constexpr char MetaSendsEscapeOn[] = "\x1b[?1036s\x1b[?1036h";
constexpr char MetaSendsEscapeBack[] = "\x1b[?1036r";

// The terminal's cursor style is asked for at start (DECRQSS for DECSCUSR) and given back
// at exit as it answered; without an answer, its default shape.
constexpr char CursorStyleQuery[] = "\x1bP$q q\x1b\\";
constexpr char CursorStyleDefault[] = "\x1b[0 q";
constexpr size_t CursorStyleDigit = 2;
// rxvt takes style 0 as a blinking block, but its own default cursor is a steady block;
// it does not answer the query.
constexpr const char* SteadyBlockByDefault[] = {"rxvt"};

// Used when TERM names no terminal that can place the cursor (unset, unknown, "dumb"):
// the page still needs cursor addressing, and every terminal emulator speaks this.
constexpr char FallbackTerm[] = "vt100";
// For a TERM of an xterm-like family that this machine has no entry for, as happens
// when a newer terminal logs in over ssh: it speaks xterm.
constexpr char XtermFallbackTerm[] = "xterm-256color";

constexpr char NotATerminal[] = "quilmark: standard input and output must be a terminal\n";

void Wake() {
  const int saved = errno;
  const char byte = 1;
  ssize_t ignored = ::write(wake_pipe[1], &byte, 1);
  (void)ignored;
  errno = saved;
}

void OnInterrupt(int) {
  break_requested = 1;
  Wake();
}
void OnEnd(int sig) {
  end_signal = sig;
  Wake();
}
void OnSuspend(int sig) {
  suspend_requested = sig;
  Wake();
}
void OnContinue(int) {
  continued = 1;
  Wake();
}
void OnResize(int) {
  resized = 1;
  Wake();
}

void OnCrash(int sig) {
  if (terminal_taken) {
    terminal_taken = 0;
    const CrashBytes& reset = crash_reset[crash_current];
    WriteTerminal(reset.bytes, reset.len);
    if (have_shell_modes) tcsetattr(STDIN_FILENO, TCSANOW, &shell_modes);
  }
  signal(sig, SIG_DFL);
  raise(sig);  // delivered as the handler returns, or the fault repeats: either way it ends
}

void Install(int sig, void (*handler)(int), int flags = SA_RESTART) {
  struct sigaction old {};
  sigaction(sig, nullptr, &old);
  // A signal the program was started with ignored stays ignored (nohup, background).
  if (old.sa_handler == SIG_IGN) return;
  struct sigaction sa {};
  sa.sa_handler = handler;
  sa.sa_flags = flags;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, nullptr);
}

// A stack of its own for the crash handler, so that a stack overflow still restores.
alignas(16) char crash_stack[64 * 1024];

// Every signal whose default action ends the process, but SIGINT (Ctrl-Break) and those
// that cannot be caught. A fault, or a signal that asks for a core, restores at once
// and dies of the signal; the others end the program through the main loop with
// 128 + the signal. SIGPIPE is ignored: the program writes only to its terminal, where
// a failed write is an error, not a signal.
constexpr int CrashSignals[] = {SIGSEGV, SIGBUS,  SIGFPE, SIGILL,  SIGABRT,
                                SIGQUIT, SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ};
constexpr int EndSignals[] = {SIGTERM,   SIGHUP,  SIGUSR1, SIGUSR2, SIGALRM,
                              SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};

// Ctrl-Z (SIGTSTP), and the stops for a background job's terminal reads and writes,
// which a user may also send: each gives the terminal back before the program stops.
constexpr int StopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

void InstallHandlers() {
  Install(SIGINT, OnInterrupt);
  for (int sig : EndSignals) Install(sig, OnEnd);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) Install(sig, OnEnd);
  Install(SIGPIPE, SIG_IGN);
  for (int sig : StopSignals) Install(sig, OnSuspend);
  Install(SIGCONT, OnContinue);
  Install(SIGWINCH, OnResize);
  stack_t stack{};
  stack.ss_sp = crash_stack;
  stack.ss_size = sizeof crash_stack;
  const bool alt_stack = sigaltstack(&stack, nullptr) == 0;
  for (int sig : CrashSignals) Install(sig, OnCrash, alt_stack ? SA_ONSTACK : 0);
}

// The terminal is taken to speak UTF-8: the program's own output is UTF-8 even when
// the locale is C or POSIX.
void ChooseLocale() {
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

bool CanPlaceCursor(const char* name) {
  int status = 0;
  if (name == nullptr || *name == '\0' || setupterm(name, STDOUT_FILENO, &status) != OK)
    return false;
  const bool ok = Capability("cup") != nullptr;
  del_curterm(cur_term);
  return ok;
}

template <size_t N>
bool InFamily(const char* name, const char* const (&families)[N]) {
  for (const char* family : families) {
    const size_t n = std::strlen(family);
    if (std::strncmp(name, family, n) == 0 && (name[n] == '\0' || name[n] == '-')) return true;
  }
  return false;
}

bool IsXtermLike(const char* name) { return InFamily(name, XtermLike); }

// Characters arrive as typed: no flow control (Ctrl-S and Ctrl-Q are keys), no CR
// translation, no literal-next; ISIG stays so that Ctrl-C and Ctrl-Z are signals, but
// Ctrl-\ is not.
void ProgramModes() {
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);  // the decoder reads the bytes as they come
  termios t{};
  if (tcgetattr(STDIN_FILENO, &t) == 0) {
    t.c_iflag &= ~tcflag_t(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP);
    t.c_lflag &= ~tcflag_t(ICANON | ECHO | IEXTEN);
    t.c_lflag |= ISIG;
    t.c_cc[VQUIT] = _POSIX_VDISABLE;  // Ctrl-\ is character 28, a key like the others
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSADRAIN, &t);
  }
  def_prog_mode();
}

// The terminal says it takes direct colour: its entry's RGB flag (ncurses) or Tc (tmux),
// or COLORTERM as terminals set it for their children.
bool TakesDirectColour() {
  if (tigetflag("RGB") > 0 || tigetflag("Tc") > 0) return true;
  const char* colorterm = std::getenv("COLORTERM");
  return colorterm != nullptr &&
         (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0);
}

// DIRECT_POSSIBLE: the terminal may take direct colour (GNU screen 4 does not, and
// passes its users' COLORTERM on).
ColourDepth ChooseDepth(bool direct_possible) {
  const char* no_color = std::getenv("NO_COLOR");
  if (no_color != nullptr && *no_color != '\0') return ColourDepth::Mono;
  if (!has_colors() || start_color() != OK) return ColourDepth::Mono;
  if (COLORS >= 8 && direct_possible && TakesDirectColour()) return ColourDepth::Direct;
  if (COLORS >= 16) return ColourDepth::Sixteen;
  if (COLORS >= 8) return ColourDepth::Eight;
  return ColourDepth::Mono;
}

// The modes in the order they are entered; they are left in the reverse order. ncurses
// enters its own with its first refresh, after the program's modes listed before them,
// and leaves them all at once in endwin.
void ListModes(bool meta_sends_escape, bool cursor_shapes, bool steady_block_default,
               const CursorColourMode& cursor_colour) {
  modes.clear();
  // Cursor-key mode as keypad transmit sets it, so the cursor keys send what terminfo
  // says; the keypad stays numeric, and the terminal's Num Lock decides what it sends.
  modes.push_back({CursorKeysOnly(Resolved(Capability("smkx"))),
                   CursorKeysOnly(Resolved(Capability("rmkx"))), false});
  // Given back once the normal screen is there again: some terminals keep a cursor
  // shape with the cursor that leaving the alternate screen restores.
  if (cursor_shapes) {
    cursor_shape_mode = modes.size();
    modes.push_back({"", CursorStyleDefault, false});
    if (steady_block_default) modes.back().leave[CursorStyleDigit] = '2';
  }
  modes.push_back({"", Resolved(Capability("rmcup")), true});  // the alternate screen
  modes.push_back({"", Resolved(Capability("cnorm")), true});  // cursor visibility
  modes.push_back({"", Resolved(Capability("sgr0")), true});   // attributes
  if (meta_sends_escape) modes.push_back({MetaSendsEscapeOn, MetaSendsEscapeBack, false});
  if (!cursor_colour.on.empty()) modes.push_back({cursor_colour.on, cursor_colour.back, false});
  foreground_mode = SIZE_MAX;
  if (!cursor_colour.query.empty()) {
    foreground_mode = modes.size();
    modes.push_back({"", "", false});
  }
  if (mouse_reporting) modes.push_back({MouseOn, MouseOff, false});
}

void PrepareCrashReset() {
  const std::string s = LeaveBytes(modes);
  CrashBytes& next = crash_reset[1 - crash_current];
  next.len = s.size() < sizeof next.bytes ? s.size() : 0;
  std::memcpy(next.bytes, s.data(), next.len);
  crash_current = 1 - crash_current;
}

// Takes the terminal, at start and after it was given back (resume): ncurses' program
// modes, then the program's own; ncurses' screen modes follow with its next refresh.
void EnterModes() {
  terminal_taken = 1;
  reset_prog_mode();
  WriteTerminal(EnterBytes(modes));
}

// Gives the terminal back in the reverse order of the list; ncurses' modes, with the
// cursor's visibility, at the first of them.
void LeaveModes() {
  bool ncurses_left = false;
  auto leave_ncurses = [&] {
    if (ncurses_left) return;
    LeaveCursor();
    endwin();
    ncurses_left = true;
  };
  for (auto m = modes.rbegin(); m != modes.rend(); ++m) {
    if (m->by_ncurses) leave_ncurses();
    else WriteTerminal(m->leave);
  }
  leave_ncurses();
  terminal_taken = 0;
}

void RestoreAtExit() { RestoreTerminal(true); }

// Ctrl-Z or another stop signal SIG: give the terminal back, stop as SIG stops, and on
// fg take the terminal again and redraw.
void Suspend(int sig) {
  // Given back even from the background, where a write or a mode change would stop the
  // program before the terminal is whole again.
  sigset_t ttou;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigset_t before;
  sigprocmask(SIG_BLOCK, &ttou, &before);
  LeaveModes();
  // The stops keep their own action until the terminal is taken again: continued in the
  // background (bg), taking it stops the program once more, until fg.
  bool handled[std::size(StopSignals)] = {};
  for (size_t i = 0; i < std::size(StopSignals); ++i) {
    struct sigaction old {};
    sigaction(StopSignals[i], nullptr, &old);
    handled[i] = old.sa_handler == OnSuspend;
    if (handled[i]) signal(StopSignals[i], SIG_DFL);
  }
  sigset_t stop = before;
  sigdelset(&stop, SIGTTOU);
  sigdelset(&stop, sig);
  sigprocmask(SIG_SETMASK, &stop, nullptr);
  raise(sig);
  // Continued. Ended while stopped (kill %1 sends SIGTERM, then SIGCONT): the terminal is
  // given back already, and taking it from the background would stop the program again.
  if (end_signal != 0) return;
  EnterModes();
  for (size_t i = 0; i < std::size(StopSignals); ++i)
    if (handled[i]) Install(StopSignals[i], OnSuspend);
  continued = 1;
}

// The terminal answered the query of its cursor style: STYLE (as DECSCUSR takes it) is
// what it gets back at exit.
void NoteCursorStyle(uint8_t style) {
  if (cursor_shape_mode >= modes.size()) return;
  // The default's digit replaced: the decoder takes only the styles DECSCUSR has, 0-6.
  modes[cursor_shape_mode].leave[CursorStyleDigit] = char('0' + style % 10);
  PrepareCrashReset();
}

// The terminal answered the query of its default foreground: the cursor shapes that take
// it show from now on, and it is given back as it was. Only the first answer counts; a
// later one could be the light grey itself.
void NoteForeground(const char* colour) {
  if (foreground_mode >= modes.size() || !modes[foreground_mode].leave.empty()) return;
  const CursorColourMode m = ForegroundCursor(colour);
  if (m.on.empty()) return;
  modes[foreground_mode] = {m.on, m.back, false};
  PrepareCrashReset();
  if (terminal_taken) WriteTerminal(m.on);
}

}  // namespace

bool SetUpSession() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fputs(NotATerminal, stderr);
    return false;
  }
  if (session_screen != nullptr) return true;
  ChooseLocale();
  if (pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::perror("quilmark: pipe");
    return false;
  }
  StartInput({TerminalGone, NoteCursorStyle, NoteForeground, ScreenRowAt, wake_pipe[0]});
  have_shell_modes = tcgetattr(STDIN_FILENO, &shell_modes) == 0;
  // Before ncurses: it leaves alone the signals that already have a handler.
  InstallHandlers();

  const char* term = std::getenv("TERM");
  const char* name = term;
  bool fallback = false;
  if (!CanPlaceCursor(term)) {
    const bool xterm_family =
        term != nullptr && IsXtermLike(term) && CanPlaceCursor(XtermFallbackTerm);
    name = xterm_family ? XtermFallbackTerm : FallbackTerm;
    fallback = !xterm_family;
  }
  use_tioctl(TRUE);  // the size comes from the tty, not from LINES and COLUMNS
  session_screen = newterm(name, stdout, stdin);
  if (session_screen == nullptr) {
    std::fprintf(stderr, "quilmark: cannot use the terminal \"%s\"\n", name);
    return false;
  }
  set_term(session_screen);
  terminal_taken = 1;
  ProgramModes();

  const Multiplexer multiplexer = DetectMultiplexer(term, std::getenv("STY"), std::getenv("TMUX"));
  const bool in_screen = multiplexer == Multiplexer::GnuScreen;
  depth = ChooseDepth(!in_screen);
  if (depth != ColourDepth::Mono) use_default_colors();
  emu::ResetAdapter(depth == ColourDepth::Mono ? 7 : 3, ConsoleDefaultAttr);
  emu::Adapter().answering_probe = 1;  // a VGA: no snow to avoid

  const bool xterm_like = !fallback && IsXtermLike(name);
  // In GNU screen a lone Esc would wait for the next key while the mouse reports.
  mouse_reporting = !fallback && !in_screen && (Capability("kmous") != nullptr || xterm_like);
  Mouse().installed = mouse_reporting;
  alt_screen_kept = Capability("smcup") != nullptr && !in_screen;
  clear_bytes = Resolved(Capability("clear"));
  // The same terminals as the presenter sends cursor shapes to.
  const bool cursor_shapes = Capability("Ss") != nullptr || xterm_like;
  InitPresenter(depth, xterm_like);
  CursorColourMode cursor_colour =
      xterm_like ? CursorColourFor(term, std::getenv("COLORFGBG")) : CursorColourMode{};
  // Without colours (NO_COLOR among them) the page is in the terminal's own colours, and
  // so is its cursor: nothing of the terminal's colours is changed.
  if (depth == ColourDepth::Mono) cursor_colour = {};
  ListModes(!fallback && InFamily(term, MetaSendsEscapeFamilies), cursor_shapes,
            !fallback && InFamily(term, SteadyBlockByDefault), cursor_colour);
  PrepareCrashReset();
  // Asked before the presenter sets a shape of its own; the answers come as input.
  if (cursor_shapes) WriteTerminal(CursorStyleQuery);
  if (!cursor_colour.query.empty()) WriteTerminal(cursor_colour.query);
  EnterModes();

  emu::BreakPending = BreakRequested;
  std::atexit(RestoreAtExit);
  return true;
}

void RestoreTerminal(bool dump) {
  if (session_screen == nullptr || !terminal_taken) return;
  terminal_taken = 0;
  emu::BreakPending = [] { return false; };
  LeaveModes();
  StopPresenter();
  // Late mouse reports and keys typed ahead go nowhere, not to the shell.
  tcflush(STDIN_FILENO, TCIFLUSH);
  DropInput();
  if (dump) {
    std::string out;
    // Where the page may still be there, start from a clean screen in the terminal's
    // own colours, so that the dump is the page and the shell's prompt comes below it.
    if (!alt_screen_kept) out = clear_bytes;
    const auto& a = emu::Adapter();
    out += ExitDump(emu::ScreenMemory(), a.cursor_y, depth, COLS, emu::ScrolledOff());
    WriteTerminal(out);
  }
}

[[noreturn]] void Finish(int exit_code, bool dump) {
  RestoreTerminal(dump);
  std::fflush(stdout);
  std::exit(exit_code);
}

[[noreturn]] void TerminalGone() {
  // Nothing can be shown any more; the tty settings die with the terminal.
  terminal_taken = 0;
  std::_Exit(128 + SIGHUP);
}

void ServeSignals() {
  if (end_signal != 0) {
    const int sig = end_signal;
    Finish(128 + sig, sig != SIGHUP);
  }
  if (suspend_requested != 0) {
    const int sig = suspend_requested;
    suspend_requested = 0;
    Suspend(sig);
    if (end_signal != 0) Finish(128 + end_signal, false);
  }
  if (continued) {
    continued = 0;
    reset_prog_mode();
    resized = 1;  // the size may have changed while stopped
  }
  if (resized) {
    resized = 0;
    FollowTerminalSize();
  }
}

bool BreakRequested() { return break_requested != 0; }
bool MouseReporting() { return mouse_reporting; }

}  // namespace quilmark::platform::terminal
