#include "platform/terminal/input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "platform/terminal/input_decoder.h"

namespace quilmark::platform::terminal {
namespace {

using Clock = std::chrono::steady_clock;

// Undecoded bytes. The decoder bounds every sequence, so what stays here between
// reads is short; a read takes what fits.
uint8_t pending[4096];
size_t pending_len = 0;
Clock::time_point last_byte;

// The keyboard buffer: each byte with the mouse presses no poll had seen when it came.
struct QueuedByte {
  uint8_t byte;
  uint32_t after_presses;
};
std::deque<QueuedByte> keys;
MouseDriver mouse;
InputCallbacks callbacks;

// Nothing is left to read from: the session's handler ends the program; without one, so
// does this, as a hang-up would.
[[noreturn]] void LoseTerminal() {
  callbacks.terminal_gone();
  std::_Exit(128 + SIGHUP);
}

void Deliver(const InputEvent& event) {
  if (event.kind == InputEvent::Kind::Key) {
    const uint32_t presses = UnseenPresses(mouse);
    KeyArrived(mouse);
    if (event.key.ch != 0) {
      keys.push_back({event.key.ch, presses});
      for (int i = 0; i < event.key.following_count; ++i)
        keys.push_back({event.key.following[i], presses});
    } else {
      keys.push_back({0, presses});
      keys.push_back({event.key.scan, presses});
    }
  } else if (event.kind == InputEvent::Kind::CursorStyle) {
    callbacks.cursor_style(event.cursor_style);
  } else if (event.kind == InputEvent::Kind::Foreground) {
    callbacks.foreground(event.foreground);
  } else {
    InputEvent on_screen = event;  // a short terminal leaves screen rows out
    if (event.mouse.row > 0)
      on_screen.mouse.row = uint16_t(callbacks.screen_row_on_terminal_row(event.mouse.row));
    FeedMouse(mouse, on_screen);
  }
}

// Decodes what can be decoded; true when an event came out.
bool Decode(bool waited) {
  bool delivered = false;
  size_t pos = 0;
  while (pos < pending_len) {
    const DecodeResult r = DecodeInput(pending + pos, pending_len - pos, waited);
    if (r.status == DecodeStatus::Partial) break;
    if (r.status == DecodeStatus::Complete) {
      Deliver(r.event);
      delivered = true;
    }
    pos += r.consumed;
  }
  std::memmove(pending, pending + pos, pending_len - pos);
  pending_len -= pos;
  return delivered;
}

void DrainWakePipe() {
  char buf[64];
  while (::read(callbacks.wake_fd, buf, sizeof buf) > 0) {
  }
}

// Milliseconds until a sequence start still waiting for its rest counts as complete.
int EscWaitLeft() {
  const auto waited =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - last_byte);
  return waited.count() >= EscWaitMs ? 0 : int(EscWaitMs - waited.count());
}

bool ReadTerminal() {
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, pending + pending_len, sizeof pending - pending_len);
    if (n > 0) {
      pending_len += size_t(n);
      last_byte = Clock::now();
      return Decode(false);
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return false;
    LoseTerminal();  // end of input, or an I/O error on a hung-up terminal
  }
}

}  // namespace

void StartInput(const InputCallbacks& given) { callbacks = given; }

bool PumpInput(int timeout_ms) {
  if (pending_len > 0) {
    const int left = EscWaitLeft();
    if (left == 0) return Decode(true);
    if (timeout_ms < 0 || left < timeout_ms) timeout_ms = left;
  }
  // Standard output is watched too: its hang-up ends the program even when standard
  // input is another terminal.
  pollfd fds[3] = {
      {STDIN_FILENO, POLLIN, 0}, {callbacks.wake_fd, POLLIN, 0}, {STDOUT_FILENO, 0, 0}};
  const int rc = ::poll(fds, 3, timeout_ms);
  if (rc < 0) return false;  // a signal: the caller serves it
  if (fds[1].revents & POLLIN) DrainWakePipe();
  bool delivered = false;
  if (fds[0].revents & POLLIN) delivered = ReadTerminal();
  else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) LoseTerminal();
  if (fds[2].revents & (POLLHUP | POLLERR)) LoseTerminal();
  if (pending_len > 0 && EscWaitLeft() == 0) delivered |= Decode(true);
  return delivered;
}

bool KeyQueued() { return !keys.empty(); }

bool ClickBeforeKey() {
  return !keys.empty() && keys.front().after_presses != 0 &&
         keys.front().after_presses == UnseenPresses(mouse);
}

uint8_t TakeKeyByte() {
  const QueuedByte key = keys.front();
  keys.pop_front();
  KeyTaken(mouse, key.after_presses);
  return key.byte;
}

void DropInput() {
  keys.clear();
  pending_len = 0;
}

MouseDriver& Mouse() { return mouse; }

}  // namespace quilmark::platform::terminal
