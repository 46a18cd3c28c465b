// Padding, stripping and number <-> text conversion, on top of the runtime's
// conversions so that every caller parses and prints numbers the same way.
#include "text/text_utils.h"

#include "text/conversions.h"

namespace quilmark::text {

Text PadRight(const Text& source, uint8_t width, uint8_t fill) {
  // Copy counts from 1 and cuts a longer text; a shorter one comes out whole and the loop fills
  // it.
  Text out = source.Copy(1, width);
  while (out.Length() < width) out.Append(fill);
  return out;
}

Text StripChar(uint8_t mode, uint8_t ch, const Text& source) {
  const size_t length = source.Length();
  switch (UpCase(mode)) {
    case 'L': {
      // Positions count from 1. For five dashes first ends at 6, and Copy from there gives an
      // empty text.
      size_t first = 1;
      while (first <= length && source.At(first) == ch) ++first;
      return source.Copy(long(first), long(length));
    }
    case 'R': {
      size_t last = length;
      while (last > 0 && source.At(last) == ch) --last;
      return source.Copy(1, long(last));
    }
    case 'B': return StripChar('R', ch, StripChar('L', ch, source));
    case 'A': {
      Text kept;
      for (size_t i = 1; i <= length; ++i)
        if (source.At(i) != ch) kept.Append(source.At(i));
      return kept;
    }
    default: return source;
  }
}

Text LongToText(int32_t value) {
  // The longest value, -2147483648, takes 11 characters.
  char digits[12];
  return Text(std::string_view(digits, NumberToText(value, digits)));
}

int32_t TextToLong(const Text& source) {
  int32_t value = 0;
  // A failed parse gives 0 whatever it left in value, so callers cannot tell it from a real 0.
  if (source.Empty() || !TextToNumber(source.View(), value)) return 0;
  return value;
}

// -1 is 0xFFFFFFFF unsigned, so its low half gives 65535.
uint16_t TextToWord(const Text& source) { return uint16_t(uint32_t(TextToLong(source)) & 0xFFFF); }

}  // namespace quilmark::text
