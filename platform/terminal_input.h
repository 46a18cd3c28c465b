#pragma once
// Input from the terminal: raw bytes read from standard input, decoded into the
// keyboard read's bytes (a character, or 0 and a scan code) and the emulated mouse
// driver's state.
#include <cstdint>

#include "platform/mouse_driver.h"

namespace platform::terminal {

// Waits up to TIMEOUT_MS (0: no wait, negative: no limit) for input or a signal, then
// reads and decodes what came. A lone Esc becomes a key once EscWaitMs have passed without more bytes.
// True when a key or a mouse report arrived. Ends the program when the terminal is gone.
bool PumpInput(int timeout_ms);
bool KeyQueued();
// The next byte of the keyboard read; the caller makes sure one is queued. Presses that
// came before it and that no mouse poll has seen yet expire: the key reader was not
// watching the mouse.
uint8_t TakeKeyByte();
// Forgets keys and bytes not yet decoded.
void DropInput();

MouseDriver& Mouse();

}  // namespace platform::terminal
