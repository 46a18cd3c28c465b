#include "text/codepage.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include <utf8proc.h>

#include "text/latin_letters.h"

namespace quilmark::text {
namespace {

// What each code page 437 byte shows. 0 is a blank; 1-31 and 127 are the PC glyphs.
constexpr std::array<char32_t, 256> Cp437 = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

struct CodeByte {
  char32_t cp;
  uint8_t byte;
};

// Other code points commonly taken for the Greek-looking glyphs, so that typed Greek and German
// text lands on them too.
constexpr CodeByte Alternatives[] = {
    {0x03B2, 225},  // beta for the sharp s glyph
    {0x2211, 228},  // n-ary summation for capital sigma
    {0x03BC, 230},  // mu for the micro sign
    {0x2126, 234},  // ohm sign for capital omega
    {0x2208, 238},  // element of for epsilon
};

// Every non-ASCII code point the table shows, plus the alternatives, sorted for binary search.
constexpr size_t ReverseSize = 256 - 95 - 1 + std::size(Alternatives);  // less ASCII 32-126 and 0

constexpr std::array<CodeByte, ReverseSize> BuildReverse() {
  std::array<CodeByte, ReverseSize> r{};
  size_t n = 0;
  for (int b = 1; b < 256; ++b) {
    if (b >= 32 && b <= 126) continue;
    r[n++] = {Cp437[b], static_cast<uint8_t>(b)};
  }
  for (const CodeByte& a : Alternatives) r[n++] = a;
  std::sort(r.begin(), r.end(), [](const CodeByte& x, const CodeByte& y) { return x.cp < y.cp; });
  return r;
}

constexpr std::array<CodeByte, ReverseSize> Reverse = BuildReverse();

// The accented letters of names are mostly Latin-1: those are looked up directly.
constexpr std::array<int16_t, 128> Latin1 = [] {
  std::array<int16_t, 128> t{};
  for (int16_t& b : t) b = -1;
  for (const CodeByte& e : Reverse)
    if (e.cp >= 0x80 && e.cp < 0x100) t[e.cp - 0x80] = e.byte;
  return t;
}();

constexpr bool NoDuplicateCodePoints() {
  for (size_t i = 1; i < Reverse.size(); ++i)
    if (Reverse[i - 1].cp == Reverse[i].cp) return false;
  return true;
}
static_assert(NoDuplicateCodePoints(), "a code point must name one byte");

// Letters with no canonical decomposition, and their plain base letter.
constexpr CodeByte BaseLetters[] = {
    {0x00D0, 'D'},  // Ð eth
    {0x00D8, 'O'},  // Ø
    {0x00F0, 'd'},  // ð
    {0x00F8, 'o'},  // ø
    {0x0110, 'D'},  // Đ
    {0x0111, 'd'},  // đ
    {0x0126, 'H'},  // Ħ
    {0x0127, 'h'},  // ħ
    {0x0131, 'i'},  // ı dotless i
    {0x013F, 'L'},  // Ŀ
    {0x0140, 'l'},  // ŀ
    {0x0141, 'L'},  // Ł
    {0x0142, 'l'},  // ł
    {0x0166, 'T'},  // Ŧ
    {0x0167, 't'},  // ŧ
    {0x0180, 'b'},  // ƀ
    {0x0197, 'I'},  // Ɨ
    {0x01B5, 'Z'},  // Ƶ
    {0x01B6, 'z'},  // ƶ
    {0x0237, 'j'},  // ȷ dotless j
    {0x0268, 'i'},  // ɨ
};

constexpr bool SortedByCodePoint(const CodeByte* first, const CodeByte* last) {
  for (const CodeByte* p = first + 1; p < last; ++p)
    if (p[-1].cp >= p->cp) return false;
  return true;
}
static_assert(SortedByCodePoint(std::begin(BaseLetters), std::end(BaseLetters)),
              "BaseLetters is searched by halves");

constexpr bool LatinLettersSortedAndApart() {
  for (size_t i = 0; i < std::size(LatinLetters); ++i) {
    if (i > 0 && LatinLetters[i - 1].cp >= LatinLetters[i].cp) return false;
    for (const CodeByte& base : BaseLetters)
      if (base.cp == LatinLetters[i].cp) return false;
  }
  return true;
}
static_assert(LatinLettersSortedAndApart(),
              "LatinLetters is searched by halves, and leaves BaseLetters' letters to it");

// The letters LatinLetters gives CP, or none.
std::string_view LatinLettersOf(char32_t cp) {
  const auto* p = std::lower_bound(std::begin(LatinLetters), std::end(LatinLetters), cp,
                                   [](const LatinLetter& e, char32_t c) { return e.cp < c; });
  return p != std::end(LatinLetters) && p->cp == cp ? p->letters : std::string_view();
}

int Find(const CodeByte* first, const CodeByte* last, char32_t cp) {
  const CodeByte* p =
      std::lower_bound(first, last, cp, [](const CodeByte& e, char32_t c) { return e.cp < c; });
  return (p != last && p->cp == cp) ? p->byte : -1;
}

bool IsLetter(char32_t cp) {
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(cp))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO: return true;
    default: return false;
  }
}

bool IsPrintableByte(int b) { return b >= 32 && b != 127; }

}  // namespace

char32_t Cp437ToUnicode(uint8_t b) { return Cp437[b]; }

int UnicodeToCp437(char32_t cp) {
  if (cp < 0x80) return (cp >= 0x20 && cp < 0x7F) ? static_cast<int>(cp) : -1;
  if (cp < 0x100) return Latin1[cp - 0x80];
  return Find(Reverse.data(), Reverse.data() + Reverse.size(), cp);
}

int UnicodeToCp437Typed(char32_t cp) {
  int b = UnicodeToCp437(cp);
  if (b >= 0) return IsPrintableByte(b) ? b : -1;
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  b = Find(std::begin(BaseLetters), std::end(BaseLetters), cp);
  if (b >= 0) return b;
  if (const std::string_view latin = LatinLettersOf(cp); latin.size() == 1) return latin[0];
  // Canonical decompositions run to at most four code points; a longer answer means the buffer
  // was too small and holds nothing usable.
  utf8proc_int32_t parts[8];
  utf8proc_ssize_t n = utf8proc_decompose_char(static_cast<utf8proc_int32_t>(cp), parts,
                                               static_cast<utf8proc_ssize_t>(std::size(parts)),
                                               UTF8PROC_DECOMPOSE, nullptr);
  if (n < 2 || n > static_cast<utf8proc_ssize_t>(std::size(parts))) return -1;
  char32_t base = static_cast<char32_t>(parts[0]);
  if (!IsLetter(base)) return -1;
  b = UnicodeToCp437(base);
  return IsPrintableByte(b) ? b : -1;
}

int DecodeUtf8(std::string_view s, char32_t& cp) {
  if (s.empty()) return -1;
  const uint8_t lead = static_cast<uint8_t>(s[0]);
  if (lead < 0x80) {
    cp = lead;
    return 1;
  }
  // The lead byte fixes the length and the range of the second byte; that range is what rules
  // out overlong forms, surrogates and code points above U+10FFFF.
  int len;
  uint8_t lo = 0x80, hi = 0xBF;
  char32_t value;
  if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3;
    value = lead & 0x0F;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4;
    value = lead & 0x07;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    return 0;  // continuation byte, C0/C1, or F5-FF
  }
  for (int i = 1; i < len; ++i) {
    if (static_cast<size_t>(i) >= s.size()) return -1;
    const uint8_t c = static_cast<uint8_t>(s[i]);
    if (c < lo || c > hi) return 0;
    lo = 0x80;
    hi = 0xBF;
    value = (value << 6) | (c & 0x3F);
  }
  cp = value;
  return len;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

namespace {

// Letters whose compatibility decomposition is Latin but that have no decomposition at
// all: the small capitals, each with its plain small letter.
constexpr CodeByte SmallCapitals[] = {
    {0x0262, 'g'}, {0x026A, 'i'}, {0x0274, 'n'}, {0x0280, 'r'}, {0x028F, 'y'},
    {0x0299, 'b'}, {0x029C, 'h'}, {0x029F, 'l'}, {0x1D00, 'a'}, {0x1D04, 'c'},
    {0x1D05, 'd'}, {0x1D07, 'e'}, {0x1D0A, 'j'}, {0x1D0B, 'k'}, {0x1D0D, 'm'},
    {0x1D0F, 'o'}, {0x1D18, 'p'}, {0x1D1B, 't'}, {0x1D1C, 'u'}, {0x1D20, 'v'},
    {0x1D21, 'w'}, {0x1D22, 'z'}, {0xA730, 'f'}, {0xA731, 's'}, {0xA7AF, 'q'},
};
static_assert(SortedByCodePoint(std::begin(SmallCapitals), std::end(SmallCapitals)),
              "SmallCapitals is searched by halves");

bool IsMark(char32_t cp) {
  if (cp < 0x300) return false;  // the first block of combining marks; no lookup before it
  const utf8proc_property_t* p = utf8proc_get_property(static_cast<utf8proc_int32_t>(cp));
  return p->combining_class != 0 || p->category == UTF8PROC_CATEGORY_MN ||
         p->category == UTF8PROC_CATEGORY_MC || p->category == UTF8PROC_CATEGORY_ME;
}

// The Latin blocks: what a compatibility decomposition may give for it to count.
bool IsLatinLetter(char32_t cp) {
  if (!IsLetter(cp)) return false;
  return cp < 0x250 || (cp >= 0x1E00 && cp <= 0x1EFF) || (cp >= 0x2C60 && cp <= 0x2C7F) ||
         (cp >= 0xA720 && cp <= 0xA7FF);
}

// A letter code page 437 lacks that is only a form of Latin letters (a ligature, a
// fullwidth or mathematical letter, a small capital, a digraph such as Ǆ): those letters,
// through the typed-text rule. Nothing for anything else, nor for more than
// MaxBytesPerCharacter letters.
void AppendCompatibilityLetters(char32_t cp, std::string& out) {
  if (!IsLetter(cp)) return;
  const int small_capital = Find(std::begin(SmallCapitals), std::end(SmallCapitals), cp);
  if (small_capital >= 0) {
    out += static_cast<char>(small_capital);
    return;
  }
  utf8proc_int32_t parts[18];
  utf8proc_ssize_t n = utf8proc_decompose_char(
      static_cast<utf8proc_int32_t>(cp), parts, static_cast<utf8proc_ssize_t>(std::size(parts)),
      static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT), nullptr);
  if (n < 1 || n > static_cast<utf8proc_ssize_t>(std::size(parts))) return;
  if (n == 1 && static_cast<char32_t>(parts[0]) == cp) return;  // no decomposition
  n = utf8proc_normalize_utf32(parts, n,
                               static_cast<utf8proc_option_t>(UTF8PROC_COMPOSE | UTF8PROC_STABLE));
  char letters[MaxBytesPerCharacter];
  size_t count = 0;
  for (utf8proc_ssize_t k = 0; k < n; ++k) {
    const char32_t part = static_cast<char32_t>(parts[k]);
    if (IsMark(part)) continue;  // an accent code page 437 cannot hold on that letter
    if (!IsLatinLetter(part) || count == MaxBytesPerCharacter) return;
    const int b = UnicodeToCp437Typed(part);
    if (b < 0) return;
    letters[count++] = static_cast<char>(b);
  }
  out.append(letters, count);
}

void AppendTypedCharacter(char32_t cp, std::string& out, KeptLetters kept) {
  for (const KeptLetter& letter : kept) {
    if (letter.cp == cp) {
      out += letter.bytes;
      return;
    }
  }
  const int b = UnicodeToCp437Typed(cp);
  if (b >= 0) {
    out += static_cast<char>(b);
  } else if (const std::string_view latin = LatinLettersOf(cp); !latin.empty()) {
    out += latin;  // a letter written as two, such as Þ as TH
  } else {
    AppendCompatibilityLetters(cp, out);
  }
}

// Combining marks beyond this many on one letter are skipped: no text of any language
// needs them, and the composition buffer stays fixed.
constexpr size_t MaxMarks = 30;

// The end of the marks that follow a starter at BEGIN and how many of them count.
size_t ClusterEnd(std::string_view in, size_t begin, size_t& counted_end) {
  size_t i = begin;
  size_t marks = 0;
  counted_end = begin;
  while (i < in.size() && static_cast<uint8_t>(in[i]) >= 0x80) {
    char32_t cp;
    const int len = DecodeUtf8(in.substr(i), cp);
    if (len <= 0 || !IsMark(cp)) break;
    i += static_cast<size_t>(len);
    if (++marks <= MaxMarks) counted_end = i;
  }
  return i;
}

// A letter and its combining marks, composed to NFC and then converted.
void AppendCluster(std::string_view cluster, std::string& out, KeptLetters kept) {
  // Each code point decomposes canonically to at most four.
  utf8proc_int32_t cps[4 * (MaxMarks + 1)];
  utf8proc_ssize_t n =
      utf8proc_decompose(reinterpret_cast<const utf8proc_uint8_t*>(cluster.data()),
                         static_cast<utf8proc_ssize_t>(cluster.size()), cps,
                         static_cast<utf8proc_ssize_t>(std::size(cps)),
                         static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_STABLE));
  if (n <= 0 || n > static_cast<utf8proc_ssize_t>(std::size(cps))) return;
  n = utf8proc_normalize_utf32(cps, n,
                               static_cast<utf8proc_option_t>(UTF8PROC_COMPOSE | UTF8PROC_STABLE));
  for (utf8proc_ssize_t k = 0; k < n; ++k)
    AppendTypedCharacter(static_cast<char32_t>(cps[k]), out, kept);
}

}  // namespace

bool Utf8ToCp437Typed(std::string_view in, std::string& out, size_t* bad_at) {
  return Utf8ToCp437Typed(in, out, bad_at, {});
}

bool Utf8ToCp437Typed(std::string_view in, std::string& out, size_t* bad_at, KeptLetters kept) {
  out.clear();
  out.reserve(in.size());
  size_t i = 0;
  while (i < in.size()) {
    const uint8_t c = static_cast<uint8_t>(in[i]);
    if (c < 0x80) {  // names are mostly ASCII: no lookup, no normalisation, one copy a run
      size_t end = i;
      while (end < in.size() && static_cast<uint8_t>(in[end] - 0x20) < 0x5F) ++end;
      out.append(in.data() + i, end - i);
      i = end == i ? i + 1 : end;  // a control character is dropped
      continue;
    }
    char32_t cp;
    const int len = DecodeUtf8(in.substr(i), cp);
    if (len <= 0) {
      if (bad_at) *bad_at = i;
      return false;
    }
    size_t begin = i;                                  // where the letter starts
    size_t marks_from = i + static_cast<size_t>(len);  // and its marks
    if (IsMark(cp)) {
      // Marks after a plain letter: the letter was written decomposed, and they compose
      // with it. Marks after anything else have been taken with it, or stand alone.
      const uint8_t before = i > 0 ? static_cast<uint8_t>(in[i - 1]) : 0;
      if (before < 0x20 || before >= 0x7F) {
        size_t counted_end;
        i = ClusterEnd(in, i, counted_end);
        continue;
      }
      out.pop_back();
      begin = i - 1;
      marks_from = i;
    } else if (marks_from == in.size() || static_cast<uint8_t>(in[marks_from]) < 0x80) {
      AppendTypedCharacter(cp, out, kept);  // no mark can follow: nothing to compose
      i = marks_from;
      continue;
    }
    size_t counted_end;
    i = ClusterEnd(in, marks_from, counted_end);
    if (counted_end == marks_from) AppendTypedCharacter(cp, out, kept);  // no marks to compose
    else AppendCluster(in.substr(begin, counted_end - begin), out, kept);
  }
  return true;
}

int Utf8CharacterLength(std::string_view s) {
  char32_t cp;
  const int len = DecodeUtf8(s, cp);
  if (len <= 0) return len;
  size_t i = static_cast<size_t>(len);
  while (i < s.size()) {
    const int mark_len = DecodeUtf8(s.substr(i), cp);
    if (mark_len < 0) return -1;  // perhaps a mark still to come
    if (mark_len == 0 || !IsMark(cp)) break;
    i += static_cast<size_t>(mark_len);
  }
  return static_cast<int>(i);
}

bool Utf8ToCp437Characters(std::string_view in, std::vector<int>& out) {
  out.clear();
  for (size_t i = 0; i < in.size();) {
    char32_t cp;
    const int len = DecodeUtf8(in.substr(i), cp);
    if (len <= 0) return false;
    i += static_cast<size_t>(len);
  }
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(in.data());
  const auto length = static_cast<utf8proc_ssize_t>(in.size());
  const auto options = static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_STABLE);
  const utf8proc_ssize_t needed = utf8proc_decompose(bytes, length, nullptr, 0, options);
  if (needed < 0) return false;
  std::vector<utf8proc_int32_t> cps(static_cast<size_t>(needed) + 1);
  utf8proc_ssize_t n = utf8proc_decompose(bytes, length, cps.data(), needed, options);
  if (n < 0 || n > needed) return false;
  n = utf8proc_normalize_utf32(cps.data(), n,
                               static_cast<utf8proc_option_t>(UTF8PROC_COMPOSE | UTF8PROC_STABLE));
  out.reserve(static_cast<size_t>(n));
  for (utf8proc_ssize_t k = 0; k < n; ++k) {
    const char32_t cp = static_cast<char32_t>(cps[k]);
    // ASCII, control characters included, is the same byte in both.
    out.push_back(cp < 0x80 ? static_cast<int>(cp) : UnicodeToCp437(cp));
  }
  return true;
}

bool Utf8ToCp437Exact(std::string_view in, std::string& out) {
  out.clear();
  out.reserve(in.size());
  size_t i = 0;
  while (i < in.size()) {
    const uint8_t c = static_cast<uint8_t>(in[i]);
    if (c < 0x80) {  // ASCII, control characters included, is the same byte in both
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    char32_t cp;
    const int len = DecodeUtf8(in.substr(i), cp);
    if (len <= 0) return false;
    const int b = UnicodeToCp437(cp);
    if (b < 0) return false;
    out += static_cast<char>(b);
    i += static_cast<size_t>(len);
  }
  return true;
}

std::string Cp437ToUtf8(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (char ch : in) AppendUtf8(out, Cp437[static_cast<uint8_t>(ch)]);
  return out;
}

}  // namespace quilmark::text
