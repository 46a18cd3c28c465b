#pragma once
// Bytes for the terminal that ncurses does not send itself (mouse modes, cursor shapes,
// the exit dump). They go straight to the tty: ncurses has flushed its own output at
// the end of each of its calls, so the order on the wire stays the order of the calls.
// (putp would go through stdio's buffer and come out late.)
#include <string>
#include <string_view>

namespace quilmark::platform::terminal {

// Writes all of BYTES to standard output; gives up quietly when the terminal is gone.
// Async-signal-safe.
void WriteTerminal(const char* bytes, size_t len);
inline void WriteTerminal(std::string_view bytes) { WriteTerminal(bytes.data(), bytes.size()); }

// A terminfo string capability, or nullptr when the terminal has none.
const char* Capability(const char* name);
// CAP with its padding resolved, ready to write; empty for nullptr.
std::string Resolved(const char* cap);

}  // namespace quilmark::platform::terminal
