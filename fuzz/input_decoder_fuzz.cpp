// The terminal input decoder on any bytes. Checked: the contract of every answer, that
// every byte is consumed, that only keys and mouse reports the program can take come
// out, and that bytes arriving in two reads with no pause between them decode as they
// do in one.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/terminal/input_decoder.h"
#include "text/codepage.h"

using namespace quilmark;

namespace {

using fuzz::Require;
using platform::terminal::DecodeInput;
using platform::terminal::DecodeResult;
using platform::terminal::DecodeStatus;
using platform::terminal::InputEvent;
using platform::terminal::MouseAction;

// The lowest and highest scan code that the PC keyboard read delivers after a 0
// (Shift-Tab and Ctrl-PgUp).
constexpr uint8_t LowestScan = 0x0F, HighestScan = 0x8C;
// The decoder drops an unfinished sequence of this many bytes instead of waiting.
constexpr size_t MaxSequence = 64;

// The foreground the terminal reported goes back to it at exit: it may only be
// "rgb:" and three groups of one to four hex digits, ended by a NUL in its room.
bool ForegroundIsAColour(const char (&text)[sizeof(InputEvent{}.foreground)]) {
  const std::string_view s(text, strnlen(text, sizeof text));
  if (s.size() == sizeof text || !s.starts_with("rgb:")) return false;
  size_t at = 4;
  for (int group = 0; group < 3; ++group) {
    size_t digits = 0;
    while (at < s.size() && std::isxdigit(static_cast<unsigned char>(s[at]))) ++at, ++digits;
    if (digits < 1 || digits > 4) return false;
    if (group < 2 && (at >= s.size() || s[at++] != '/')) return false;
  }
  return at == s.size();
}

void CheckEvent(const InputEvent& ev) {
  switch (ev.kind) {
    case InputEvent::Kind::Key:
      if (ev.key.ch != 0) {
        Require(ev.key.scan == 0, "a character key carries a scan code");
      } else {
        Require(ev.key.scan >= LowestScan && ev.key.scan <= HighestScan,
                "an extended key with a scan code the keyboard read never gives");
      }
      return;
    case InputEvent::Kind::Mouse: {
      const platform::terminal::MouseEvent& m = ev.mouse;
      Require(m.action == MouseAction::Press || m.action == MouseAction::Release ||
                  m.action == MouseAction::Motion,
              "an unknown mouse action");
      Require(m.button <= platform::terminal::MouseRight ||
                  m.button == platform::terminal::MouseNoButton,
              "an unknown mouse button");
      Require(m.action != MouseAction::Press || m.button != platform::terminal::MouseNoButton,
              "a press of no button");
      return;
    }
    case InputEvent::Kind::FocusLost: return;
    case InputEvent::Kind::CursorStyle:
      Require(ev.cursor_style <= 6, "a cursor style DECSCUSR does not have");
      return;
    case InputEvent::Kind::Foreground:
      Require(ForegroundIsAColour(ev.foreground), "a foreground that is not rgb:R/G/B");
      return;
  }
  Require(false, "an unknown event kind");
}

bool SameEvent(const InputEvent& a, const InputEvent& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case InputEvent::Kind::Key: return a.key.ch == b.key.ch && a.key.scan == b.key.scan;
    case InputEvent::Kind::Mouse:
      return a.mouse.action == b.mouse.action && a.mouse.button == b.mouse.button &&
             a.mouse.col == b.mouse.col && a.mouse.row == b.mouse.row;
    case InputEvent::Kind::FocusLost: return true;
    case InputEvent::Kind::CursorStyle: return a.cursor_style == b.cursor_style;
    case InputEvent::Kind::Foreground:
      return std::string_view(a.foreground) == std::string_view(b.foreground);
  }
  return false;
}

// The terminal backend's buffer of undecoded bytes and what came out of it.
struct Reader {
  std::vector<uint8_t> pending;
  std::vector<InputEvent> events;
  // Offsets into the whole input where a decoded piece ended, before any wait.
  std::vector<size_t> ends;
  size_t taken = 0;  // bytes of the input consumed so far

  void Arrive(const uint8_t* data, size_t len) { pending.insert(pending.end(), data, data + len); }

  // Decodes as the backend does: WAITED false after a read, true once no byte has come
  // for the wait; stops at Partial and keeps the bytes from there.
  void Decode(bool waited) {
    size_t pos = 0;
    while (pos < pending.size()) {
      const size_t left = pending.size() - pos;
      const DecodeResult r = DecodeInput(pending.data() + pos, left, waited);
      if (r.status == DecodeStatus::Partial) {
        Require(!waited, "Partial after the wait");
        Require(r.consumed == 0, "Partial consumed bytes");
        break;
      }
      Require(r.status == DecodeStatus::Complete || r.status == DecodeStatus::Dropped,
              "an unknown status");
      Require(r.consumed >= 1 && r.consumed <= left, "consumed outside 1..length");
      if (r.status == DecodeStatus::Complete) {
        CheckEvent(r.event);
        events.push_back(r.event);
      }
      pos += r.consumed;
      taken += r.consumed;
      if (!waited) ends.push_back(taken);
    }
    pending.erase(pending.begin(), pending.begin() + long(pos));
  }

  // The input has ended and the wait has passed: nothing may stay behind.
  void Finish() {
    Decode(true);
    Require(pending.empty(), "bytes left undecoded after the wait");
  }
};

void CheckApplyMouse(const std::vector<InputEvent>& events) {
  uint8_t held = 0;
  for (const InputEvent& ev : events) {
    if (ev.kind != InputEvent::Kind::Mouse) continue;
    held = platform::terminal::ApplyMouseEvent(held, ev.mouse);
    Require((held & ~0x07) == 0, "button bits beyond left, right and middle");
  }
}

}  // namespace

// The first byte chooses where the input is split, as a fraction of the places it may
// be split at; the rest is the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t selector = data[0];
  const uint8_t* input = data + 1;
  const size_t len = size - 1;

  // One read holding everything, then the wait.
  Reader whole;
  whole.Arrive(input, len);
  whole.Decode(false);
  const size_t tail = whole.taken;  // where the sequence that waits for more begins
  whole.Finish();
  Require(whole.taken == len, "not every byte was consumed");
  CheckApplyMouse(whole.events);

  // Two reads with no pause between them. The first read may end anywhere but deep in an
  // escape sequence, where the bound on a sequence's length drops what it has by design,
  // and right after a bare letter that marks follow: a mark in a later read than its
  // letter is dropped by design, since waiting for one would delay every letter typed.
  std::vector<size_t> splits{0};
  auto add_splits = [&](size_t start, size_t end) {
    if (input[start] == 0x1B) {
      for (size_t k = start + 1; k < end && k - start < MaxSequence; ++k) splits.push_back(k);
      return;
    }
    char32_t cp;
    const int first = text::DecodeUtf8(
        std::string_view(reinterpret_cast<const char*>(input + start), end - start), cp);
    const size_t letter_end = first > 0 ? start + size_t(first) : end;
    for (size_t k = start + 1; k < end; ++k)
      if (k != letter_end) splits.push_back(k);
  };
  size_t start = 0;
  for (size_t end : whole.ends) {
    add_splits(start, end);
    splits.push_back(end);
    start = end;
  }
  // The same holds for what waits at the end; an escape sequence there is short.
  if (tail < len) {
    if (input[tail] == 0x1B) {
      for (size_t k = tail + 1; k < len; ++k) splits.push_back(k);
    } else {
      add_splits(tail, len);
    }
    splits.push_back(len);
  }
  const size_t k = splits[selector * splits.size() / 256];  // spread over the whole input
  Reader two;
  two.Arrive(input, k);
  two.Decode(false);
  two.Arrive(input + k, len - k);
  two.Decode(false);
  two.Finish();
  Require(two.taken == len, "not every byte was consumed in two reads");
  Require(two.events.size() == whole.events.size(), "two reads gave another number of events");
  for (size_t i = 0; i < whole.events.size(); ++i)
    Require(SameEvent(two.events[i], whole.events[i]), "two reads gave another event");

  // The same two reads with a pause between them: the events may differ, the contract
  // may not.
  Reader paused;
  paused.Arrive(input, k);
  paused.Decode(false);
  paused.Decode(true);
  paused.Arrive(input + k, len - k);
  paused.Decode(false);
  paused.Finish();
  Require(paused.taken == len, "not every byte was consumed around a pause");
  CheckApplyMouse(paused.events);
  return 0;
}
