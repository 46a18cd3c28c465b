#pragma once
// Code page 437 and Unicode: what each PC byte shows on a terminal, the byte a code
// point is stored as, UTF-8 both ways, and the conversions of typed text and of text
// files, which differ in how far they go to find a byte for a character.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quilmark::text {

// The code point that shows byte B. 0 is a blank (U+0020); 1-31 and 127 are the PC's
// graphic glyphs (1 is U+263A, 4 the diamond U+2666, 127 U+2302).
char32_t Cp437ToUnicode(uint8_t b);

// The byte that holds CP itself, or -1. ASCII 32-126 is itself; the control characters
// 0-31 and 127 are -1, since this is for text, but the glyphs' own code points (U+263A
// ...) give their bytes 1-31 and 127 back. A few look-alikes of the Greek glyphs count
// as them (U+03B2 beta as 225, the sharp s).
int UnicodeToCp437(char32_t cp);

// A typed character's byte, or -1. UnicodeToCp437 first; for a letter code page 437
// lacks, its base letter: the first code point of its canonical decomposition when that
// is a letter here (Á -> A, Š -> S, ć -> c, ř -> r, Ő -> O), or from a short table for
// letters that do not decompose (ł -> l, ø -> o, đ -> d, ı -> i, ħ -> h, ŧ -> t, ŋ -> n,
// ĸ -> q ...; those a Latin-to-ASCII transliteration gives one letter).
// Never a byte below 32 or 127: a typed U+2190 would arrive as Esc (27), U+266A as
// Enter (13).
int UnicodeToCp437Typed(char32_t cp);

// Decodes the UTF-8 sequence at the start of S into CP and gives its length (1-4); 0
// when S does not start with a valid sequence (overlong forms, surrogates, code points
// above U+10FFFF and stray continuation bytes are invalid); -1 when S, empty included,
// is a valid but incomplete prefix and more bytes are needed.
int DecodeUtf8(std::string_view s, char32_t& cp);

// Appends CP as UTF-8; a surrogate or a value above U+10FFFF appends U+FFFD.
void AppendUtf8(std::string& out, char32_t cp);

// The most bytes that one typed character becomes (the ligature "ffi" gives three).
constexpr size_t MaxBytesPerCharacter = 3;

// Typed text, UTF-8 to code page 437: the one conversion the keyboard and the soundex
// tool share. OUT is replaced, not appended to.
// - Printable ASCII (20h-7Eh) is copied as it is, with no lookup or normalisation,
//   unless a combining mark follows it; the other ASCII, control characters, is dropped.
// - A character beyond ASCII, with the combining marks after it (up to 30; more are
//   skipped), is composed to NFC first, so u + U+0308 is the ü of code page 437 (129).
// - Each resulting character gives UnicodeToCp437Typed's byte; failing that, a letter
//   whose compatibility decomposition is Latin letters (a ligature such as "fi",
//   fullwidth and mathematical letters, small capitals, digraphs such as "DZ" with
//   caron) gives those letters by the same rule, at most MaxBytesPerCharacter of them;
//   a Latin letter that a Latin-to-ASCII transliteration writes as two (Þ as TH, þ as
//   th, Œ as OE, ẞ as SS) gives those two; anything else, marks that do not compose
//   included, gives nothing.
// - False on invalid UTF-8, with OUT holding what came before; *bad_at, when given, gets
//   the byte offset where the failing sequence starts (a truncated one at the end too).
bool Utf8ToCp437Typed(std::string_view in, std::string& out, size_t* bad_at = nullptr);

// A letter that the readers of names write their own way: the character, as composed, and
// what it gives. A byte below 32, one the typed conversion never gives otherwise, keeps
// it apart from the base letter it would fold to (a coding chart with a row of its own
// for it); letters write it as names are spelt in ASCII (ß as SS, where the code page has
// one byte for ß and β).
struct KeptLetter {
  char32_t cp;
  std::string_view bytes;
};
using KeptLetters = std::span<const KeptLetter>;

// Utf8ToCp437Typed, but each of KEPT gives its bytes; every other character converts as there.
bool Utf8ToCp437Typed(std::string_view in, std::string& out, size_t* bad_at, KeptLetters kept);

// The length in bytes of the first character of S with the combining marks after it:
// what Utf8ToCp437Typed converts as one. 0 when S does not start with a valid sequence;
// -1 when more bytes are needed (S is an incomplete sequence, or ends in the first bytes
// of what may be another mark).
int Utf8CharacterLength(std::string_view s);

// For files, where each character has its place: IN composed to NFC, one entry a code
// point, ASCII (control characters too) as itself and the rest as UnicodeToCp437 gives
// it (-1 for a character code page 437 lacks). No base-letter or compatibility rule.
// False on invalid UTF-8.
bool Utf8ToCp437Characters(std::string_view in, std::vector<int>& out);

// Exact conversion for files: true only when IN is valid UTF-8 and every character is in
// code page 437 itself (UnicodeToCp437, no composition and no base-letter rule; every
// ASCII byte, control characters 9, 10, 13 and the rest included, stays the same byte).
// OUT means something only on true.
bool Utf8ToCp437Exact(std::string_view in, std::string& out);

// Each byte as Cp437ToUnicode shows it: bytes below 32 and 127 as their glyphs, always
// (4 is a diamond).
std::string Cp437ToUtf8(std::string_view in);

}  // namespace quilmark::text
