/*
 * Ties a child process on a pseudo-terminal to a libvterm screen that tests can query. The Session
 * constructor prepares the emulator, forks, and learns through a pipe whether exec worked. From
 * then on Pump does the waiting: it feeds output from master_ to the emulator and raw_, writes
 * outbox_ the other way, and notes the child's end through pidfd_. The waiting methods are
 * deadline loops around Pump, so new output reaches the screen only while one of them or Send
 * runs. Shutdown does the killing, reaping and freeing, for the destructor and for a constructor
 * that fails.
 */
#include "tests/pty_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <stdexcept>

#include "tests/test_terminals.h"
#include "text/codepage.h"

using namespace quilmark;

extern char** environ;

namespace quilmark::pty_test {

using namespace std::chrono_literals;

// libvterm calls back through plain function pointers with the Session as user data. The struct
// stands outside the unnamed namespace because Session's friend declaration names it in this one.
struct EmulatorCallbacks {
  static void Output(const char* s, size_t len, void* user) {
    // The emulator's answers to queries (device attributes, cursor position)
    // go back to the program as a real terminal's would; queued, because this
    // runs inside vterm_input_write.
    auto* session = static_cast<Session*>(user);
    const std::string_view answer(s, len);
    // This is the form of a DECRQSS reply about the cursor style. Both ends are compared, so other
    // answers, such as a cursor position, still go out.
    if (!session->answers_cursor_style_ && answer.starts_with("\x1bP1$r") &&
        answer.ends_with(" q\x1b\\"))
      return;
    session->outbox_.append(s, len);
  }
  static int TermProp(VTermProp prop, VTermValue* val, void* user) {
    auto* session = static_cast<Session*>(user);
    if (prop == VTERM_PROP_ALTSCREEN) session->alt_screen_ = val->boolean != 0;
    if (prop == VTERM_PROP_CURSORVISIBLE) session->cursor_visible_ = val->boolean != 0;
    if (prop == VTERM_PROP_CURSORBLINK) session->cursor_blink_ = val->boolean != 0;
    // The cast relies on CursorShape having libvterm's own numbers: 1 block, 2 underline, 3 bar.
    if (prop == VTERM_PROP_CURSORSHAPE)
      session->cursor_shape_ = static_cast<CursorShape>(val->number);
    // libvterm takes 0 as a refusal and would not record the property in its own state.
    return 1;
  }
};

namespace {

// libvterm skips null entries. Cells are fetched on demand in At, so damage reports are not
// needed; lines that scroll off the top survive only in raw_.
const VTermScreenCallbacks ScreenCallbacks = {
    .damage = nullptr,
    .moverect = nullptr,
    .movecursor = nullptr,
    .settermprop = EmulatorCallbacks::TermProp,
    .bell = nullptr,
    .resize = nullptr,
    .sb_pushline = nullptr,
    .sb_popline = nullptr,
};

// What went wrong in the child before exec, reported through a pipe.
struct StartFailure {
  int step;  // 0 chdir, 1 exec
  int error;
};

// Removes name from env, duplicates included, then appends the new value; a null value just
// removes. The '=' test keeps longer names apart: TERM matches "TERM=xterm" but not "TERMCAP=x",
// where a 'C' follows.
void SetVar(std::vector<std::string>& env, const std::string& name, const std::string* value) {
  std::erase_if(env, [&](const std::string& e) {
    return e.size() > name.size() && e.compare(0, name.size(), name) == 0 && e[name.size()] == '=';
  });
  if (value != nullptr) env.push_back(name + "=" + *value);
}

std::vector<std::string> ChildEnvironment(const Options& opt) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  const std::string utf8 = "C.UTF-8";
  SetVar(env, "TERM", &opt.term);
  SetVar(env, "LANG", &utf8);
  SetVar(env, "LC_ALL", &utf8);
  for (const char* name : {"LINES", "COLUMNS", "TERMCAP", "COLORTERM", "STY", "TMUX"})
    SetVar(env, name, nullptr);
  // These come after the defaults, so an entry can replace even TERM; that is why the constructor
  // checks the finished list and not opt.term.
  for (const auto& [name, value] : opt.env) SetVar(env, name, &value);
  for (const auto& name : opt.unset_env) SetVar(env, name, nullptr);
  return env;
}

// The pointers lead into the given strings, which must stay alive and unchanged until exec. The
// closing null is the end mark execve requires.
std::vector<char*> CStrings(std::vector<std::string>& strings) {
  std::vector<char*> out;
  out.reserve(strings.size() + 1);
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Runs in the forked child: only async-signal-safe calls from here to exec.
[[noreturn]] void StartChild(int report_fd, const char* cwd, char* const* argv, char* const* envp) {
  // Signal dispositions and the mask survive exec; the program should start
  // as it would from a shell.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  // Exec resets caught signals by itself but leaves ignored ones ignored. The calls for SIGKILL
  // and SIGSTOP fail, which does no harm.
  for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &dfl, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);

  StartFailure failure{};
  if (cwd != nullptr && chdir(cwd) != 0) {
    failure = {0, errno};
  } else {
    // Returns only on failure. There is no PATH search, and a relative argv[0] is resolved after
    // the chdir.
    execve(argv[0], argv, envp);
    failure = {1, errno};
  }
  ssize_t ignored = write(report_fd, &failure, sizeof failure);
  (void)ignored;
  // _exit, because exit would run the parent's atexit handlers and flush its copied stdio buffers
  // a second time.
  _exit(127);
}

int ColourIndex(const VTermColor& c, bool is_default) {
  // Must come first: libvterm marks a default colour with a flag on top of an ordinary indexed or
  // RGB value, which would otherwise be returned as that colour.
  if (is_default) return DefaultColour;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  return DirectColour;
}

// Through syscall(): this glibc's <sys/pidfd.h> does not declare C linkage.
int PidfdOpen(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

// The error is passed in because the cleanup before a throw can overwrite errno.
std::runtime_error SystemError(const std::string& what, int error) {
  return std::runtime_error(what + ": " + std::strerror(error));
}

}  // namespace

// A constructor that throws gets no destructor call, so the throws below that follow a successful
// vterm_new call Shutdown first.
Session::Session(std::vector<std::string> argv, Options opt) : cols_(opt.cols), rows_(opt.rows) {
  if (argv.empty()) throw std::runtime_error("pty_test::Session: empty argv");
  if (cols_ < 1 || rows_ < 1) throw std::runtime_error("pty_test::Session: bad terminal size");

  vt_ = vterm_new(rows_, cols_);
  if (vt_ == nullptr) throw std::runtime_error("vterm_new failed");
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, EmulatorCallbacks::Output, this);
  screen_ = vterm_obtain_screen(vt_);
  // A separate alternate buffer, so the normal screen's content comes back
  // when the program leaves it.
  vterm_screen_enable_altscreen(screen_, 1);
  // Set before the reset, so that the cursor properties the reset announces reach this session's
  // fields.
  vterm_screen_set_callbacks(screen_, &ScreenCallbacks, this);
  vterm_screen_reset(screen_, 1);
  answers_cursor_style_ = opt.answers_cursor_style;
  if (!opt.terminal_setup.empty())
    vterm_input_write(vt_, opt.terminal_setup.data(), opt.terminal_setup.size());
  outbox_.clear();  // answers to the set-up are not the program's input

  std::vector<std::string> env = ChildEnvironment(opt);
  // A terminal type with an entry here that the list of test terminals lacks: nothing
  // would say which package a fresh machine needs for it.
  for (const std::string& e : env) {
    if (!e.starts_with("TERM=")) continue;
    const std::string term = e.substr(5);
    if (tests::FindTestTerminal(term) == nullptr && !tests::TerminfoFile(term).empty()) {
      Shutdown();
      throw std::runtime_error("pty_test::Session: TERM=" + term +
                               " is not in tests/test_terminals.h with the package of its entry");
    }
  }
  // The pointer arrays are built before the fork because the child must not allocate memory.
  std::vector<char*> c_argv = CStrings(argv);
  std::vector<char*> c_env = CStrings(env);
  const char* cwd = opt.cwd.empty() ? nullptr : opt.cwd.c_str();

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    int error = errno;
    Shutdown();
    throw SystemError("pipe2", error);
  }
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows_);
  ws.ws_col = static_cast<unsigned short>(cols_);
  int master = -1;
  // Passing the size here lets the program find it at its first look, without a SIGWINCH.
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) {
    int error = errno;
    close(report[0]);
    close(report[1]);
    Shutdown();
    throw SystemError("forkpty", error);
  }
  if (pid == 0) {
    close(report[0]);
    StartChild(report[1], cwd, c_argv.data(), c_env.data());
  }
  // While the parent held this end open, the read below would get no end of file after a
  // successful exec.
  close(report[1]);
  pid_ = pid;
  master_ = master;

  // Later sessions' children must not hold this terminal open.
  int error = 0;
  // ReadOutput and WriteOutbox need EAGAIN instead of blocking. The pidfd makes the child's end
  // something poll can wait for beside the terminal.
  if (fcntl(master_, F_SETFD, FD_CLOEXEC) != 0 || fcntl(master_, F_SETFL, O_NONBLOCK) != 0) {
    error = errno;
  } else if ((pidfd_ = PidfdOpen(pid_)) < 0) {
    error = errno;
  }
  if (error != 0) {
    close(report[0]);
    Shutdown();
    throw SystemError("setting up the terminal", error);
  }

  // The report pipe closes on a successful exec; data on it means failure.
  StartFailure failure{};
  ssize_t n;
  do {
    n = read(report[0], &failure, sizeof failure);
  } while (n < 0 && errno == EINTR);
  close(report[0]);
  if (n > 0) {
    Shutdown();
    throw SystemError((failure.step == 0 ? "cannot change to " + opt.cwd : "cannot run " + argv[0]),
                      failure.error);
  }
}

Session::~Session() { Shutdown(); }

void Session::Shutdown() {
  if (pid_ > 0) {
    // The unreaped child keeps its pid, so the group cannot be someone else's.
    kill(-pid_, SIGKILL);
    // The child makes its own group after the fork, so on an early failure the group may not exist
    // yet; this reaches the child itself.
    if (!exit_status_) kill(pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }
  if (pidfd_ >= 0) close(pidfd_);
  if (master_ >= 0) close(master_);
  pidfd_ = master_ = -1;
  if (vt_ != nullptr) vterm_free(vt_);
  vt_ = nullptr;
  screen_ = nullptr;
}

bool Session::CheckExited() {
  if (exit_status_) return true;
  siginfo_t info{};
  // WNOWAIT leaves the child a zombie until the destructor reaps it.
  if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
  // With WNOHANG and a child still running, waitid succeeds and si_pid stays 0.
  if (info.si_pid != pid_) return false;
  // Exit code 3 gives 3; death by SIGKILL, signal 9, gives 137.
  exit_status_ = info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
  return true;
}

void Session::ReadOutput() {
  char buf[16384];
  ssize_t n = read(master_, buf, sizeof buf);
  if (n > 0) {
    raw_.append(buf, static_cast<size_t>(n));
    vterm_input_write(vt_, buf, static_cast<size_t>(n));
    // The input just parsed may have queued answers that the program is waiting for.
    WriteOutbox();
    return;
  }
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
  // 0 or an error (EIO once the program's side is closed): end of output.
  eof_ = true;
}

void Session::WriteOutbox() {
  while (!outbox_.empty()) {
    ssize_t n = write(master_, outbox_.data(), outbox_.size());
    if (n > 0) {
      outbox_.erase(0, static_cast<size_t>(n));
      continue;
    }
    // The rest stays queued, and Pump then asks poll for POLLOUT.
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    write_failed_ = true;
    outbox_.clear();
    return;
  }
}

bool Session::Pump(Clock::time_point until) {
  pollfd fds[2];
  nfds_t count = 0;
  pollfd* term = nullptr;
  pollfd* child = nullptr;
  // After end of output poll would report the hang-up at once each time, and the callers would
  // spin.
  if (master_ >= 0 && !eof_) {
    fds[count] = {master_, static_cast<short>(POLLIN | (outbox_.empty() ? 0 : POLLOUT)), 0};
    term = &fds[count++];
  }
  if (!exit_status_) {
    fds[count] = {pidfd_, POLLIN, 0};
    child = &fds[count++];
  }
  if (count == 0) return false;

  // Rounded up: 0.4 ms left becomes 1, where rounding down would end the wait early.
  auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
  if (left <= 0) return false;
  int rc = poll(fds, count, static_cast<int>(std::min<long long>(left, INT_MAX)));
  // An interrupted poll counts as progress, so the caller tests its condition again.
  if (rc < 0) return errno == EINTR;
  if (rc == 0) return false;
  if (term != nullptr && (term->revents & POLLOUT)) WriteOutbox();
  // A hang-up is read too, since output may still be buffered; the read that finds none sets eof_.
  if (term != nullptr && (term->revents & (POLLIN | POLLHUP | POLLERR))) ReadOutput();
  if (child != nullptr && child->revents != 0) CheckExited();
  return true;
}

void Session::Send(std::string_view bytes) {
  if (master_ < 0 || eof_) throw std::runtime_error("Send: the terminal is closed");
  outbox_.append(bytes);
  WriteOutbox();
  auto until = Clock::now() + 5s;
  // The queue can also hold emulator answers, so these must go out as well before Send returns.
  while (!outbox_.empty() && !write_failed_) {
    if (eof_) throw std::runtime_error("Send: the terminal closed before all bytes were written");
    if (!Pump(until)) throw std::runtime_error("Send: the bytes were not taken within 5 s");
  }
  if (write_failed_) throw std::runtime_error("Send: writing to the terminal failed");
}

bool Session::WaitInputRead(std::chrono::milliseconds deadline) {
  if (master_ < 0) return false;
  char name[128];
  if (ptsname_r(master_, name, sizeof name) != 0) return false;
  // The program's side, opened only to ask how much input waits in it.
  const int slave = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (slave < 0) return false;
  const auto until = Clock::now() + deadline;
  bool read_all = false;
  for (;;) {
    int waiting = 0;
    if (ioctl(slave, FIONREAD, &waiting) != 0) break;
    if (waiting == 0) {
      read_all = true;
      break;
    }
    // The program's reading causes no event on the master, so the count is asked again after waits
    // of at most 2 ms.
    if (Clock::now() >= until) break;
    // Output is read meanwhile, so that the program never blocks on writing.
    Pump(std::min(until, Clock::now() + 2ms));
  }
  // Left open, this handle would keep the master from reporting end of output.
  close(slave);
  return read_all;
}

std::string Session::KeyBytes(TerminalKey key) {
  // In the order of TerminalKey, whose value is the index.
  static constexpr VTermKey Keys[] = {VTERM_KEY_UP, VTERM_KEY_HOME, VTERM_KEY_KP_4,
                                      VTERM_KEY_KP_ENTER};
  const size_t before = outbox_.size();
  // The bytes arrive through the Output callback at the end of outbox_; they are copied and cut
  // off again, leaving earlier queued bytes in place. Up gives ESC [ A normally and ESC O A in
  // application mode.
  vterm_keyboard_key(vt_, Keys[static_cast<int>(key)], VTERM_MOD_NONE);
  std::string bytes = outbox_.substr(before);
  outbox_.resize(before);
  return bytes;
}

void Session::Resize(int cols, int rows) {
  if (cols < 1 || rows < 1) throw std::runtime_error("Resize: bad terminal size");
  if (master_ >= 0) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    // The kernel goes first, so a failure leaves the emulator and the stored size as they were.
    if (ioctl(master_, TIOCSWINSZ, &ws) != 0) throw SystemError("TIOCSWINSZ", errno);
  }
  vterm_set_size(vt_, rows, cols);
  cols_ = cols;
  rows_ = rows;
}

bool Session::WaitFor(const std::function<bool(const Session&)>& pred,
                      std::chrono::milliseconds deadline) {
  auto until = Clock::now() + deadline;
  while (!pred(*this)) {
    // After end of output the screen cannot change any more.
    if (eof_ || !Pump(until)) return false;
  }
  return true;
}

bool Session::WaitForText(std::string_view text, std::chrono::milliseconds deadline) {
  return WaitFor(
      [text](const Session& s) {
        for (int row = 1; row <= s.Rows(); ++row) {
          if (s.Row(row).find(text) != std::string::npos) return true;
        }
        return false;
      },
      deadline);
}

std::optional<int> Session::WaitExit(std::chrono::milliseconds deadline) {
  auto until = Clock::now() + deadline;
  // Notes a child that has already ended, even when the deadline leaves no time for Pump.
  CheckExited();
  // Output is read to its end so the screen shows all the program wrote; a
  // descendant still holding the terminal only delays that to the deadline.
  while (!(exit_status_ && (eof_ || master_ < 0))) {
    if (!Pump(until)) break;
  }
  return exit_status_;
}

void Session::CloseMaster() {
  if (master_ >= 0) close(master_);
  master_ = -1;
  // Makes Send throw and WaitFor stop; WaitExit can still follow the child through pidfd_.
  eof_ = true;
  outbox_.clear();
}

Cell Session::At(int col, int row) const {
  if (col < 1 || col > cols_ || row < 1 || row > rows_) {
    throw std::out_of_range("At: no cell " + std::to_string(col) + "," + std::to_string(row));
  }
  VTermScreenCell vc{};
  // libvterm counts from 0 and takes the row first: At(44, 20) reads row 19, column 43.
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &vc);
  Cell cell;
  if (vc.chars[0] == 0) {
    cell.text = " ";
  } else if (vc.chars[0] != static_cast<uint32_t>(-1)) {  // -1: right half of a wide character
    // A cell may hold a base character and combining marks, ended by 0 unless the array is full.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && vc.chars[i] != 0; ++i) {
      text::AppendUtf8(cell.text, vc.chars[i]);
    }
  }
  cell.fg = ColourIndex(vc.fg, VTERM_COLOR_IS_DEFAULT_FG(&vc.fg));
  cell.bg = ColourIndex(vc.bg, VTERM_COLOR_IS_DEFAULT_BG(&vc.bg));
  cell.bold = vc.attrs.bold;
  cell.underline = vc.attrs.underline != VTERM_UNDERLINE_OFF;
  cell.reverse = vc.attrs.reverse;
  cell.blink = vc.attrs.blink;
  return cell;
}

std::string Session::Row(int row) const {
  std::string text;
  for (int col = 1; col <= cols_; ++col) text += At(col, row).text;
  // For "ab  " the last non-blank is at 1, so erasing starts at 2. On a blank row npos + 1 wraps
  // to 0 and the whole text goes.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string Session::Screen() const {
  std::string text;
  for (int row = 1; row <= rows_; ++row) {
    if (row > 1) text += '\n';
    text += Row(row);
  }
  return text;
}

std::pair<int, int> Session::Cursor() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return {pos.col + 1, pos.row + 1};
}

}  // namespace quilmark::pty_test
