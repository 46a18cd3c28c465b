// Number <-> text conversions with the DOS runtime's rules.
#include "text/conversions.h"

namespace quilmark::text {

// Digits come out lowest first, so they collect in a scratch array and are copied to OUT in
// reverse. No NUL is written: the caller must use the returned length.
size_t NumberToText(int32_t value, char* out) {
  char digits[12];
  size_t n = 0;
  // Work in unsigned so that the most negative number has a magnitude.
  uint32_t magnitude = value < 0 ? 0u - uint32_t(value) : uint32_t(value);
  // The body runs before the test, so 0 still yields one digit.
  do {
    digits[n++] = char('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  size_t len = 0;
  if (value < 0) out[len++] = '-';
  while (n > 0) out[len++] = digits[--n];
  return len;
}

namespace {
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

// VALUE is written only on success; on false the caller's old value stays.
bool TextToNumber(std::string_view text, int32_t& value) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  uint64_t magnitude = 0;
  if (text[i] == '$') {
    ++i;
    // Leading zeros count towards the eight digits, which keep the magnitude within 32 bits.
    if (i == text.size() || text.size() - i > 8) return false;
    for (; i < text.size(); ++i) {
      int h = HexValue(text[i]);
      if (h < 0) return false;
      magnitude = magnitude * 16 + uint64_t(h);
    }
    // Hex gives the 32-bit pattern: $FFFFFFFF is -1.
    uint32_t bits = uint32_t(magnitude);
    // Negation wraps in unsigned: "-$10" gives 0 - 16 = FFFFFFF0h, which is -16.
    value = int32_t(negative ? 0u - bits : bits);
    return true;
  }
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return false;
    magnitude = magnitude * 10 + uint64_t(c - '0');
    // Checking after each digit stops a long input before the 64-bit magnitude can overflow.
    // 2147483648 passes here because it is valid after a minus.
    if (magnitude > 2147483648ull) return false;
  }
  if (!negative && magnitude > 2147483647ull) return false;
  value = negative ? int32_t(-int64_t(magnitude)) : int32_t(magnitude);
  return true;
}

}  // namespace quilmark::text
