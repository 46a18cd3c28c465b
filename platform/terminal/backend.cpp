// The platform services as the program gets them on a terminal: the emulated PC's
// video, mouse, timer and keyboard, fed by the tty and shown through ncurses.
#include "platform/terminal/backend.h"

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/emulated_pc.h"
#include "platform/terminal/input.h"
#include "platform/terminal/screen.h"
#include "platform/terminal/session.h"

namespace quilmark::platform::terminal {
namespace {

// How long a key wait that the caller wants back soon (its idle hook) sleeps at most.
constexpr int TickWaitMs = 50;
constexpr int NoTimeout = -1;
// The interrupt vector word of the emulated driver: anything but 0 says "installed".
constexpr uint16_t MouseDriverEntry = 0x0040;
// The heap a DOS program of this size would find free.
constexpr uint32_t FreeHeap = 0x0009FFF0;
// The runtime's exit code for a heap that cannot serve an allocation.
constexpr int HeapOverflow = 203;

// What the handlers noted is served first; a Ctrl-C then ends the program as
// Ctrl-Break does at a key read.
void ServeWaitingSignals() {
  ServeSignals();
  if (emu::BreakPending()) emu::CtrlBreak();
}

// One pass of a key wait: what is already there, else the screen brought up to date
// and a sleep on the terminal as long as WAIT allows. A signal wakes the sleep through
// the pipe, a resize with its signal.
void WaitForInput(KeyWait wait) {
  if (PumpInput(0) || wait == KeyWait::None) return;
  ServeWaitingSignals();
  Present();
  PumpInput(wait == KeyWait::Tick ? TickWaitMs : NoTimeout);
}

}  // namespace

bool Start() { return SetUpSession(); }

}  // namespace quilmark::platform::terminal

namespace quilmark::platform {

namespace term = platform::terminal;

void VideoInterrupt(Registers& regs) { emu::HandleVideo(regs); }

void MouseInterrupt(Registers& regs) { term::CallMouseDriver(term::Mouse(), regs); }

// The exit dump shows the console's lines on the terminal, cut at its edge.
uint8_t WindowColumns() {
  const int columns = term::TerminalColumns();
  return uint8_t(columns > 0 && columns < ScreenColumns ? columns : ScreenColumns);
}

uint16_t MouseVectorOffset() { return term::MouseReporting() ? term::MouseDriverEntry : 0; }

// An emulated VGA: always "in retrace", so no wait ever spins.
uint8_t ReadStatusPort() { return 0x09; }
void DisableInterrupts() {}
void EnableInterrupts() {}

uint32_t BiosTicks() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  const double seconds =
      local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + now.tv_nsec / 1e9;
  // The PC timer: 1193180 Hz divided by 65536.
  return uint32_t(seconds * 1193180.0 / 65536.0);
}

void Delay(uint16_t ms) {
  using Clock = std::chrono::steady_clock;
  term::ServeSignals();
  term::Present();
  const auto until = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) return;
    term::PumpInput(int(left));
    term::ServeSignals();
  }
}

bool KeyPressed(KeyWait wait) {
  term::ServeWaitingSignals();
  if (term::KeyQueued()) return true;
  term::WaitForInput(wait);
  term::ServeWaitingSignals();
  // A click that came in the same read as the key, before it: the caller polls the
  // mouse before the keyboard on every pass, so the key waits for the next pass, whose
  // poll sees the click first. The key is queued then, so that pass answers true.
  return term::KeyQueued() && !term::ClickBeforeKey();
}

uint8_t ReadKey() {
  term::ServeWaitingSignals();
  while (!term::KeyQueued()) {
    term::WaitForInput(KeyWait::UntilInput);
    term::ServeWaitingSignals();
  }
  return term::TakeKeyByte();
}

uint32_t LargestFreeBlock() { return term::FreeHeap; }

void* Allocate(uint32_t bytes) {
  void* block = std::calloc(1, bytes ? bytes : 1);
  if (block == nullptr) {
    term::RestoreTerminal(true);
    std::fputs("quilmark: out of memory\n", stderr);
    std::exit(term::HeapOverflow);
  }
  return block;
}

void Release(void* block, uint32_t) { std::free(block); }

[[noreturn]] void Halt(uint8_t exit_code) {
  term::Present();
  term::Finish(exit_code, true);
}

}  // namespace quilmark::platform
