// The letters are translated in their own buffer, one place after another, and the key
// is written over the letters already passed: it never has more characters than the
// letters read, and each place it takes holds the very letter it would write there or
// one no rule reads again.
#include "soundex/nysiis.h"

#include <algorithm>
#include <cstring>

#include "soundex/letter_buffer.h"

namespace quilmark::soundex {
namespace {

constexpr bool IsVowel(uint8_t ch) {
  return ch == 'A' || ch == 'E' || ch == 'I' || ch == 'O' || ch == 'U';
}

bool StartsWith(const uint8_t* s, size_t n, const char* prefix) {
  const size_t k = std::strlen(prefix);
  return n >= k && std::memcmp(s, prefix, k) == 0;
}

bool EndsWith(const uint8_t* s, size_t n, uint8_t a, uint8_t b) {
  return n >= 2 && s[n - 2] == a && s[n - 1] == b;
}

// The first letters of the name as the code reads them; N is the count.
void TranslateStart(uint8_t* s, size_t n) {
  if (StartsWith(s, n, "MAC")) {
    s[1] = 'C';
  } else if (StartsWith(s, n, "KN")) {
    s[0] = 'N';
  } else if (s[0] == 'K') {
    s[0] = 'C';
  } else if (StartsWith(s, n, "PH") || StartsWith(s, n, "PF")) {
    s[0] = s[1] = 'F';
  } else if (StartsWith(s, n, "SCH")) {
    s[1] = s[2] = 'S';
  }
}

// The last letters, read after the first.
void TranslateEnd(uint8_t* s, size_t& n) {
  if (EndsWith(s, n, 'E', 'E') || EndsWith(s, n, 'I', 'E')) {
    s[--n - 1] = 'Y';
  } else if (n >= 2 && s[n - 1] == 'T' && (s[n - 2] == 'D' || s[n - 2] == 'R' || s[n - 2] == 'N')) {
    s[--n - 1] = 'D';
  } else if (n >= 2 && s[n - 1] == 'D' && (s[n - 2] == 'R' || s[n - 2] == 'N')) {
    s[--n - 1] = 'D';
  }
}

// The letter at I of S (N letters) as the code reads it after the one before; a rule
// that reads more than one letter writes all of them. Past the end is 0, no vowel.
inline void Translate(uint8_t* s, size_t i) {
  const uint8_t prev = s[i - 1], curr = s[i], next = s[i + 1];
  switch (curr) {
    case 'E':
      if (next == 'V') {
        s[i] = 'A';
        s[i + 1] = 'F';
        return;
      }
      [[fallthrough]];
    case 'A':
    case 'I':
    case 'O':
    case 'U': s[i] = 'A'; return;
    case 'Q': s[i] = 'G'; return;
    case 'Z': s[i] = 'S'; return;
    case 'M': s[i] = 'N'; return;
    case 'K': s[i] = next == 'N' ? 'N' : 'C'; return;
    case 'S':
      if (next == 'C' && s[i + 2] == 'H') s[i + 1] = s[i + 2] = 'S';
      return;
    case 'P':
      if (next == 'H') s[i] = s[i + 1] = 'F';
      return;
    case 'H':
      if (!IsVowel(prev) || !IsVowel(next)) s[i] = prev;
      return;
    case 'W':
      if (IsVowel(prev)) s[i] = prev;
      return;
    default: return;
  }
}

// The end of the key S[0, K), of any length; returns its length.
size_t EndKey(uint8_t* s, size_t k) {
  // The end of the key; its first letter stays, whatever it is.
  if (k > 1) {
    uint8_t last = s[k - 1];
    if (last == 'S') last = s[--k - 1];
    if (k > 2 && s[k - 2] == 'A' && last == 'Y') s[--k - 1] = 'Y';
    if (last == 'A' && k > 1) --k;
  }
  return k;
}

// The end of the key S[0, K), and its first NysiisLength letters; returns the length.
size_t FinishKey(uint8_t* s, size_t k, uint8_t* out) {
  k = std::min(EndKey(s, k), NysiisLength);
  std::memcpy(out, s, NysiisLength);  // all of OUT: one store, not a call
  return k;
}

// The whole key, of any length, of the N letters at S, with zeros after them (N at
// least 1), at S; returns its length.
[[gnu::always_inline]] inline size_t WholeKey(uint8_t* s, size_t n) {
  TranslateStart(s, n);
  TranslateEnd(s, n);
  s[n] = 0;      // the last letters may have been merged into one
  size_t k = 1;  // the key so far is s[0, k)
  for (size_t i = 1; i < n; ++i) {
    Translate(s, i);
    const uint8_t ch = s[i];
    if (ch != s[i - 1]) s[k++] = ch;
  }
  return EndKey(s, k);
}

// The code of the N letters at S, with zeros after them (N at least 1).
[[gnu::always_inline]] inline size_t CodeLetters(uint8_t* s, size_t n, uint8_t* out) {
  const size_t k = std::min(WholeKey(s, n), NysiisLength);
  std::memcpy(out, s, NysiisLength);  // all of OUT: one store, not a call; the margin
  return k;                           // has zeros past the letters
}

// The key's next letter in STREAM.
void PutKey(NysiisStream& stream, uint8_t ch) {
  if (stream.key_count < NysiisStream::KeyHead) stream.key[stream.key_count] = ch;
  ++stream.key_count;
}

// Translates the letter at I of STREAM's letters, after the one before, and keys it.
void CodeLetterAt(NysiisStream& stream, size_t i) {
  uint8_t* s = stream.letters;
  Translate(s, i);
  if (s[i] != s[i - 1]) PutKey(stream, s[i]);
}

}  // namespace

size_t NysiisCode(const uint8_t* chars, size_t length, const CoderSettings& settings,
                  uint8_t* out) {
  LetterBuffer buffer;
  ReadLetters(chars, length, settings, buffer);
  if (buffer.count == 0) return 0;
  return CodeLetters(buffer.letters, buffer.count, out);
}

size_t NysiisCodeUpTo(const uint8_t* chars, size_t length, const CoderSettings& settings,
                      uint8_t* out, size_t capacity) {
  const size_t max_length = settings.max_length != 0 ? settings.max_length : NysiisLength;
  LetterBuffer buffer;
  ReadLetters(chars, length, settings, buffer);
  if (buffer.count == 0) return 0;
  const size_t k = std::min(WholeKey(buffer.letters, buffer.count), max_length);
  if (const size_t n = std::min(k, capacity); n > 0) std::memcpy(out, buffer.letters, n);
  return k;
}

void NysiisAdd(NysiisStream& stream, const uint8_t* letters, size_t count) {
  uint8_t* s = stream.letters;
  for (size_t c = 0; c < count; ++c) {
    if (stream.held == NysiisStream::Capacity) {
      // Only the letter before the next to code, and those after it, are read again.
      const size_t from = stream.next - 1;
      std::memmove(s, s + from, stream.held - from);
      stream.held -= from;
      stream.next = 1;
    }
    s[stream.held++] = letters[c];
    if (!stream.started) {
      if (stream.held < NysiisStream::StartAfter) continue;
      TranslateStart(s, stream.held);
      PutKey(stream, s[0]);
      stream.started = true;
    }
    // The last two letters wait for the end, which may change them, and so does any
    // letter a rule for them reads.
    while (stream.held - stream.next > NysiisStream::Waiting) CodeLetterAt(stream, stream.next++);
  }
}

size_t NysiisFinish(NysiisStream& stream, uint8_t* out) {
  uint8_t* s = stream.letters;
  size_t n = stream.held;
  std::memset(s + n, 0, NysiisStream::Margin);
  if (!stream.started) return n == 0 ? 0 : CodeLetters(s, n, out);
  TranslateEnd(s, n);
  s[n] = 0;
  for (size_t i = stream.next; i < n; ++i) CodeLetterAt(stream, i);
  if (stream.key_count <= NysiisStream::KeyHead)
    return FinishKey(stream.key, stream.key_count, out);
  // The end rules take at most two letters off a key this long.
  std::memcpy(out, stream.key, NysiisLength);
  return NysiisLength;
}

}  // namespace quilmark::soundex
