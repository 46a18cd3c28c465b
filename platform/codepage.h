#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
namespace platform {
// Unicode code point that shows code page 437 byte B on a terminal. 0 shows as a blank (U+0020);
// 1-31 and 127 are the PC graphic glyphs (1 = U+263A ... 4 = U+2666 diamond ... 127 = U+2302).
char32_t Cp437ToUnicode(uint8_t b);
// The code page 437 byte that holds code point CP itself, or -1. (ASCII 32-126 map to themselves;
// control characters 0-31 and 127 are -1 here: this is for text, not glyphs. But the graphic glyph
// code points U+263A etc. map back to 1-31/127.)
int UnicodeToCp437(char32_t cp);
// As UnicodeToCp437, then the base-letter rule for letters code page 437 lacks: Unicode canonical
// decomposition with utf8proc, taking the first code point when it is a letter that code page 437
// holds (Á -> A, Š -> S, ć -> c, ř -> r, Ő -> O), plus a short table for letters that do not
// decompose: ł->l Ł->L ø->o Ø->O đ->d Đ->D ı->i (and any other obvious ones: ħ->h, Ħ->H, ŧ->t,
// Ŧ->T ...). Anything else: -1.
// Typed text never yields a byte below 32 or 127: a typed glyph such as U+2190 would otherwise
// arrive as Esc (27), U+266A as Enter (13), so those glyph points are -1 here.
int UnicodeToCp437Typed(char32_t cp);
// Decodes one UTF-8 sequence at the start of S. Returns its length (1-4) and sets CP; returns 0
// when S does not start with a complete valid sequence (overlong forms, surrogates, > U+10FFFF,
// stray continuation bytes are invalid); returns -1 when S is a valid but incomplete prefix.
// An empty S is an incomplete prefix (-1): more bytes are needed.
int DecodeUtf8(std::string_view s, char32_t& cp);
// Appends CP as UTF-8; a surrogate or a value above U+10FFFF appends U+FFFD instead.
void AppendUtf8(std::string& out, char32_t cp);
// The most code page 437 characters that one character of typed text becomes (the
// ligature "ffi" gives three).
constexpr size_t MaxBytesPerCharacter = 3;
// Typed-text conversion, the one that both the program's keyboard and the soundex tool use:
// UTF-8 to code page 437. OUT is replaced, not appended to.
// - Printable ASCII (20h-7Eh) is copied as it is, with no lookup or normalisation, unless a
//   combining mark follows it; other ASCII (control characters) is dropped.
// - A character beyond ASCII and the combining marks after it (up to 30; more are skipped)
//   are composed to NFC first, so a decomposed u + U+0308 is the ü of code page 437 (129).
// - Each resulting character: UnicodeToCp437Typed when it gives a byte; else, for a letter
//   whose compatibility decomposition is Latin letters (a ligature such as "fi", fullwidth
//   and mathematical letters, small capitals, digraphs such as "DZ" with caron), those
//   letters through the same rule, at most MaxBytesPerCharacter of them; else nothing.
//   Marks that do not compose are dropped, as is anything else code page 437 lacks.
// - Returns false on invalid UTF-8 (and OUT holds what was converted before the error); the
//   byte offset where the sequence that fails to decode starts (a truncated one at the end
//   included) goes to *bad_at when given.
bool Utf8ToCp437Typed(std::string_view in, std::string& out, size_t* bad_at = nullptr);
// The length in bytes of the first character of S with the combining marks that follow
// it, the unit that Utf8ToCp437Typed converts as one. 0 when S does not start with a valid
// sequence; -1 when more bytes are needed (S is an incomplete sequence, or ends in the
// first bytes of what may be another mark).
int Utf8CharacterLength(std::string_view s);
// NFC composition of IN, one code point a character, each as UnicodeToCp437 gives it (-1
// for a character code page 437 lacks). False for invalid UTF-8. For files, where each
// character has its place: no base-letter or compatibility rule.
bool Utf8ToCp437Characters(std::string_view in, std::vector<int>& out);
// Exact conversion for files: true only when IN is valid UTF-8 and every character is in code page
// 437 itself (UnicodeToCp437, no base-letter rule, control chars 9/10/13 etc. pass through as the
// same byte). OUT is only meaningful on true.
bool Utf8ToCp437Exact(std::string_view in, std::string& out);
// Each byte through Cp437ToUnicode, except that for text output a byte below 32 or 127 may be kept
// as glyph: this one always gives glyphs (a cell holding 4 shows a diamond).
std::string Cp437ToUtf8(std::string_view in);
}
