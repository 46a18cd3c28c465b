#pragma once
// The small conversions of the DOS runtime: upper case, numbers to text and back.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quilmark::text {

// Upper case of one character: only a-z change.
inline uint8_t UpCase(uint8_t ch) { return (ch >= 'a' && ch <= 'z') ? uint8_t(ch - 32) : ch; }
// Decimal text of VALUE, minus sign first, no blanks. OUT needs 12 bytes; returns the length.
size_t NumberToText(int32_t value, char* out);
// Leading blanks, optional sign, decimal digits or "$" and hex digits, nothing after.
// False for anything else and for a decimal number beyond signed 32 bits.
bool TextToNumber(std::string_view text, int32_t& value);

}  // namespace quilmark::text
