#include "platform/terminal_session.h"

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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/emulated_pc.h"
#include "platform/exit_dump.h"
#include "platform/terminal_input.h"
#include "platform/terminal_output.h"
#include "platform/terminal_modes.h"
#include "platform/terminal_screen.h"

namespace platform::terminal {
namespace {

// What the signal handlers note.
volatile sig_atomic_t break_requested = 0;
volatile sig_atomic_t end_signal = 0;
volatile sig_atomic_t suspend_requested = 0;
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
bool has_alt_screen = false;
std::string clear_bytes;  // terminfo clear, for terminals without an alternate screen
ModeList modes;           // what the program turns on while the terminal is taken

// Written by the crash handler as it stands: the leave bytes of every mode. Filled at
// set-up from the same list, so the handler only calls write().
char crash_reset[512];
size_t crash_reset_len = 0;

// Mouse button reports (1000) in the SGR encoding (1006), and focus reports (1004): a
// release that happens in another window is never reported, a lost focus is.
constexpr char MouseOn[] = "\x1b[?1000h\x1b[?1006h\x1b[?1004h";
constexpr char MouseOff[] = "\x1b[?1004l\x1b[?1006l\x1b[?1000l";

// Terminal families that report the mouse and take DECSCUSR cursor shapes whatever
// their terminfo entry says: few entries list the shapes, and a terminal that does not
// know the sequence ignores it.
constexpr const char* XtermLike[] = {"xterm",  "screen", "tmux",    "rxvt",   "vte",    "alacritty",
                                     "kitty",  "foot",   "st",      "konsole", "gnome", "putty",
                                     "wezterm", "mlterm", "contour", "ghostty", "mintty", "iterm"};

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
void OnSuspend(int) {
  suspend_requested = 1;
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
    WriteTerminal(crash_reset, crash_reset_len);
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

void InstallHandlers() {
  Install(SIGINT, OnInterrupt);
  Install(SIGTERM, OnEnd);
  Install(SIGHUP, OnEnd);
  Install(SIGTSTP, OnSuspend);
  Install(SIGCONT, OnContinue);
  Install(SIGWINCH, OnResize);
  stack_t stack{};
  stack.ss_sp = crash_stack;
  stack.ss_size = sizeof crash_stack;
  const bool alt_stack = sigaltstack(&stack, nullptr) == 0;
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT})
    Install(sig, OnCrash, alt_stack ? SA_ONSTACK : 0);
}

// The terminal is taken to speak UTF-8: the program's own output is UTF-8 even when
// the locale is C or POSIX.
void ChooseLocale() {
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

bool CanPlaceCursor(const char* name) {
  int status = 0;
  if (name == nullptr || *name == '\0' || setupterm(name, STDOUT_FILENO, &status) != OK) return false;
  const bool ok = Capability("cup") != nullptr;
  del_curterm(cur_term);
  return ok;
}

bool IsXtermLike(const char* name) {
  for (const char* family : XtermLike) {
    const size_t n = std::strlen(family);
    if (std::strncmp(name, family, n) == 0 && (name[n] == '\0' || name[n] == '-')) return true;
  }
  return false;
}

// Characters arrive as typed: no flow control (Ctrl-S and Ctrl-Q are keys), no CR
// translation, no literal-next; ISIG stays so that Ctrl-C and Ctrl-Z are signals.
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
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSADRAIN, &t);
  }
  def_prog_mode();
}

ColourDepth ChooseDepth() {
  const char* no_color = std::getenv("NO_COLOR");
  if (no_color != nullptr && *no_color != '\0') return ColourDepth::Mono;
  if (!has_colors() || start_color() != OK) return ColourDepth::Mono;
  if (COLORS >= 16) return ColourDepth::Sixteen;
  if (COLORS >= 8) return ColourDepth::Eight;
  return ColourDepth::Mono;
}

// The modes in the order they are entered; they are left in the reverse order. Those
// of ncurses come first: it takes the screen before the program's own modes go on.
void ListModes() {
  modes.clear();
  modes.push_back({"", Resolved(Capability("rmkx")), false});  // keypad transmit
  modes.push_back({"", Resolved(Capability("rmcup")), true});  // the alternate screen
  modes.push_back({"", Resolved(Capability("cnorm")), true});  // cursor visibility
  modes.push_back({"", Resolved(Capability("sgr0")), true});   // attributes
  modes.push_back({"", CursorShapeResetBytes(), false});       // cursor shape
  if (mouse_reporting) modes.push_back({MouseOn, MouseOff, false});
}

void PrepareCrashReset() {
  const std::string s = LeaveBytes(modes, true);
  crash_reset_len = s.size() < sizeof crash_reset ? s.size() : 0;
  std::memcpy(crash_reset, s.data(), crash_reset_len);
}

// Takes the terminal again after it was given back (resume): ncurses' program modes,
// then the program's own.
void EnterModes() {
  terminal_taken = 1;
  reset_prog_mode();
  WriteTerminal(EnterBytes(modes));
}

// Gives the terminal back: the program's own modes, then the cursor and ncurses' modes.
void LeaveModes() {
  WriteTerminal(LeaveBytes(modes, false));
  LeaveCursor();
  endwin();
  terminal_taken = 0;
}

void RestoreAtExit() { RestoreTerminal(true); }

// Ctrl-Z: give the terminal back, stop, and on fg take it again and redraw.
void Suspend() {
  LeaveModes();
  signal(SIGTSTP, SIG_DFL);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  raise(SIGTSTP);
  // Continued.
  Install(SIGTSTP, OnSuspend);
  EnterModes();
  continued = 1;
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
  have_shell_modes = tcgetattr(STDIN_FILENO, &shell_modes) == 0;
  // Before ncurses: it leaves alone the signals that already have a handler.
  InstallHandlers();

  const char* term = std::getenv("TERM");
  const char* name = term;
  bool fallback = false;
  if (!CanPlaceCursor(term)) {
    const bool xterm_family = term != nullptr && IsXtermLike(term) && CanPlaceCursor(XtermFallbackTerm);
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

  depth = ChooseDepth();
  if (depth != ColourDepth::Mono) use_default_colors();
  emu::ResetAdapter(depth == ColourDepth::Mono ? 7 : 3, ConsoleDefaultAttr);
  emu::Adapter().answering_probe = 1;  // a VGA: no snow to avoid

  const bool xterm_like = !fallback && IsXtermLike(name);
  mouse_reporting = !fallback && (Capability("kmous") != nullptr || xterm_like);
  Mouse().installed = mouse_reporting;
  has_alt_screen = Capability("smcup") != nullptr;
  clear_bytes = Resolved(Capability("clear"));
  InitPresenter(depth, xterm_like);
  ListModes();
  PrepareCrashReset();
  WriteTerminal(EnterBytes(modes));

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
    // Without an alternate screen the page is still there: start from a clean screen
    // so that the dump is the page and the shell's prompt comes below it.
    if (!has_alt_screen) out = clear_bytes;
    const auto& a = emu::Adapter();
    out += ExitDump(emu::ScreenMemory(), a.cursor_y, depth);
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
  if (suspend_requested) {
    suspend_requested = 0;
    Suspend();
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
int WakeFd() { return wake_pipe[0]; }
bool MouseReporting() { return mouse_reporting; }

}  // namespace platform::terminal
