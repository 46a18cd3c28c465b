#pragma once
// The terminal session: taking the tty and giving it back, and the signals that
// interrupt it. Handlers only note a flag and wake the key wait through a pipe; the
// work happens in ServeSignals, called wherever the program waits.
#include <cstdint>

namespace quilmark::platform::terminal {

// Set-up: locale, signals, ncurses on the tty, the emulated adapter in mode 3 or 7,
// mouse reporting. False after a message on standard error.
bool SetUpSession();

// The one restore routine, safe to call any number of times: turns off every mode that
// was turned on, leaves the alternate screen, gives back the tty settings, drops input
// still pending, and with DUMP prints the final console content on the normal screen.
void RestoreTerminal(bool dump);
// Restores the terminal and ends the program with EXIT_CODE.
[[noreturn]] void Finish(int exit_code, bool dump);
// The terminal went away (hang-up, end of input, I/O error): end as SIGHUP ends.
[[noreturn]] void TerminalGone();

// Acts on the signals noted since the last call: ends on SIGTERM and SIGHUP, suspends
// on Ctrl-Z, redraws on resume and on a size change.
void ServeSignals();
// Ctrl-C was pressed and the break has not been served yet.
bool BreakRequested();

bool MouseReporting();

}  // namespace quilmark::platform::terminal
