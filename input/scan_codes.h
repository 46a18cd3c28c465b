#pragma once
// Extended keys: the scan code that follows a zero byte of the keyboard read, as a KeyCode.
#include <cstdint>

namespace quilmark::input {

// 0 for a scan code that gives no key (no mapped key has code 0).
extern const uint8_t ExtendedKeyCodes[256];

}  // namespace quilmark::input
