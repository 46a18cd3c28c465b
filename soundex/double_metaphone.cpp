// The rules letter by letter, each looking around it in the letters' own buffer, which
// has no letter (0) on either side; both codes stop growing at four characters, and the
// coding stops when both have them.
#include "soundex/double_metaphone.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "soundex/letter_buffer.h"
#include "text/byte_order.h"

namespace quilmark::soundex {
namespace {

struct Word {
  const uint8_t* s;
  long n;
  const uint8_t* first;  // the name's first letters, eight of them readable
  bool spanish_end;      // the name ends in AS, OS, A or O

  [[gnu::always_inline]] uint8_t At(long i) const { return i < 0 || i >= n ? 0 : s[i]; }
  // Whether the letters from START are one of the texts of LENGTH letters (up to eight)
  // that ALTERNATIVES holds one after another. A text reaching past either end of the word
  // meets the buffer's zeros there and is not matched, but where it holds a 0 itself: that
  // 0 is the end of the word. No rule looks further than the zeros reach. Inlined, each text is a
  // constant, and each compare one load of eight letters, masked to the text's length, and a
  // compare.
  template <size_t N>
  [[gnu::always_inline]] bool Has(long start, const char (&alternatives)[N], long length) const {
    uint64_t letters;
    std::memcpy(&letters, s + start, sizeof letters);
    if constexpr (text::BigEndian) letters = text::LittleEndian(letters);  // the first letter low
    letters &= ~uint64_t(0) >> (64 - 8 * length);
    bool found = false;
    for (size_t at = 0; at + 1 < N; at += size_t(length)) {
      uint64_t text = 0;
      for (long k = 0; k < length; ++k)
        text |= uint64_t(uint8_t(alternatives[at + size_t(k)])) << (8 * k);
      found |= letters == text;
    }
    return found;
  }
  [[gnu::always_inline]] bool IsVowel(long i) const {
    const uint8_t c = At(i);
    return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U' || c == 'Y';
  }
  [[gnu::always_inline]] bool Last(long i) const { return i == n - 1; }
  // Has for the name's first letters.
  template <size_t N>
  [[gnu::always_inline]] bool HasAtStart(const char (&alternatives)[N], long length) const {
    return Word{first, n, first, spanish_end}.Has(0, alternatives, length);
  }
};

[[gnu::always_inline]] inline Word WholeWord(const uint8_t* s, long n) {
  Word w{s, n, s, false};
  w.spanish_end = w.Has(n - 2, "ASOS", 2) || w.Has(n - 1, "AO", 1);
  return w;
}

// The codes as they grow, kept apart from the caller's until the end: written through a
// reference, every byte stored could be the length, which would then be read back. Each
// has room for two characters past the four, so that a letter's sound can be stored
// whole, without a test for each character; what lies past the fourth is never copied
// out, and what lies past the length inside the four is 0.
struct Result : DoubleMetaphoneProgress {
  template <size_t N>
  [[gnu::always_inline]] void Primary(const char (&text)[N]) {
    for (size_t k = 0; k + 1 < N; ++k)
      if (primary_length < DoubleMetaphoneLength) primary[primary_length++] = uint8_t(text[k]);
  }
  template <size_t N>
  [[gnu::always_inline]] void Alternate(const char (&text)[N]) {
    for (size_t k = 0; k + 1 < N; ++k)
      if (alternate_length < DoubleMetaphoneLength)
        alternate[alternate_length++] = uint8_t(text[k]);
  }
  template <size_t N>
  [[gnu::always_inline]] void Add(const char (&both)[N]) {
    Primary(both);
    Alternate(both);
  }
  template <size_t N, size_t M>
  [[gnu::always_inline]] void Add(const char (&primary_text)[N], const char (&alternate_text)[M]) {
    Primary(primary_text);
    Alternate(alternate_text);
  }
  // Up to two characters (the second 0 for one, both for none) to both codes.
  void AddBoth(const uint8_t (&chars)[2], uint8_t length) {
    primary[primary_length] = chars[0];
    primary[primary_length + 1] = chars[1];
    primary_length = std::min(primary_length + length, DoubleMetaphoneLength);
    alternate[alternate_length] = chars[0];
    alternate[alternate_length + 1] = chars[1];
    alternate_length = std::min(alternate_length + length, DoubleMetaphoneLength);
  }
  bool Complete() const {
    return primary_length + alternate_length == 2 * DoubleMetaphoneLength;  // neither grows past
  }
};

// The codes of at most LIMIT characters each, for a length other than four.
struct UpTo {
  explicit UpTo(size_t max_length) : limit(max_length) {}
  size_t limit;
  std::string primary, alternate;

  template <size_t N>
  void Primary(const char (&text)[N]) {
    primary.append(text, std::min(N - 1, limit - primary.size()));
  }
  template <size_t N>
  void Alternate(const char (&text)[N]) {
    alternate.append(text, std::min(N - 1, limit - alternate.size()));
  }
  template <size_t N>
  void Add(const char (&both)[N]) {
    Primary(both);
    Alternate(both);
  }
  template <size_t N, size_t M>
  void Add(const char (&primary_text)[N], const char (&alternate_text)[M]) {
    Primary(primary_text);
    Alternate(alternate_text);
  }
  void AddBoth(const uint8_t (&chars)[2], uint8_t length) {
    const char* text = reinterpret_cast<const char*>(chars);
    primary.append(text, std::min(size_t(length), limit - primary.size()));
    alternate.append(text, std::min(size_t(length), limit - alternate.size()));
  }
  bool Complete() const { return primary.size() == limit && alternate.size() == limit; }
};

// Eight letters at a time: a byte of the letters' buffer is below 0x80 (a letter, or 0),
// so that adding 0x7F to it sets its high bit exactly when it is not 0, with no carry into
// the next byte. The buffer has zeros after the last letter, as far as a load from
// a letter reaches.
constexpr uint64_t EachByte(uint8_t byte) { return 0x0101010101010101u * byte; }
constexpr uint64_t HighBits = EachByte(0x80);
inline uint64_t Load8(const uint8_t* at) { return text::LoadLittle64(at); }
// The high bit of each byte of WORD that is LETTER.
inline uint64_t BytesThatAre(uint64_t word, uint8_t letter) {
  return ~((word ^ EachByte(letter)) + EachByte(0x7F)) & HighBits;
}

bool SlavoGermanic(const Word& w) {
  // Without a branch on each letter: which names have one of these is too varied to
  // predict.
  uint64_t found = 0;
  for (long i = 0; i < w.n; i += 8) {
    const uint64_t here = Load8(w.s + i), after = Load8(w.s + i + 1);
    found |= BytesThatAre(here, 'W') | BytesThatAre(here, 'K') |
             (BytesThatAre(here, 'C') & BytesThatAre(after, 'Z'));
  }
  return found != 0;  // WITZ has W
}

// Where the next letter is, one or two on: as a branch, which is predicted, rather than a
// conditional move, which would make the next letter wait for all this one looked at.
inline long Next(long i, bool two) {
  if (two) {
    asm volatile("");  // keeps the branch
    return i + 2;
  }
  return i + 1;
}

// The coding of each letter returns where the next begins.
template <typename Result>
[[gnu::always_inline]] inline long CodeC(const Word& w, Result& r, long i) {
  // C in ACH not before I or E but in BACHER, MACHER; and CHIA.
  const bool ach =
      w.Has(i, "CHIA", 4) ||
      (i > 1 && !w.IsVowel(i - 2) && w.Has(i - 1, "ACH", 3) &&
       ((w.At(i + 2) != 'I' && w.At(i + 2) != 'E') || w.Has(i - 2, "BACHERMACHER", 6)));
  if (ach) {
    r.Add("K");
    return i + 2;
  }
  if (i == 0 && w.Has(i, "CAESAR", 6)) {
    r.Add("S");
    return i + 2;
  }
  if (w.Has(i, "CH", 2)) {
    if (i > 0 && w.Has(i, "CHAE", 4)) {  // Michael
      r.Add("K", "X");
    } else if (i == 0 && (w.Has(i + 1, "HARACHARIS", 5) || w.Has(i + 1, "HORHYMHIAHEM", 3)) &&
               !w.HasAtStart("CHORE", 5)) {  // Greek roots
      r.Add("K");
    } else if (w.HasAtStart("SCH", 3) || w.Has(i - 2, "ORCHESARCHITORCHID", 6) ||
               w.Has(i + 2, "TS", 1) ||
               ((w.Has(i - 1, "AOUE", 1) || i == 0) &&
                (w.Has(i + 2, "LRNMBHFVW", 1) || i + 1 == w.n - 1))) {  // CH as KH
      r.Add("K");
    } else if (i > 0) {
      if (w.HasAtStart("MC", 2)) r.Add("K");
      else r.Add("X", "K");
    } else {
      r.Add("X");
    }
    return i + 2;
  }
  if (w.Has(i, "CZ", 2) && !w.Has(i - 2, "WICZ", 4)) {  // Czerny
    r.Add("S", "X");
    return i + 2;
  }
  if (w.Has(i + 1, "CIA", 3)) {  // focaccia
    r.Add("X");
    return i + 3;
  }
  if (w.Has(i, "CC", 2) && !(i == 1 && w.At(0) == 'M')) {  // but McClelland
    if (w.Has(i + 2, "IEH", 1) && !w.Has(i + 2, "HU", 2)) {
      if ((i == 1 && w.At(i - 1) == 'A') || w.Has(i - 1, "UCCEEUCCES", 5)) r.Add("KS");
      else r.Add("X");  // bacci, bertucci
      return i + 3;
    }
    r.Add("K");
    return i + 2;
  }
  if (w.Has(i, "CKCGCQ", 2)) {
    r.Add("K");
    return i + 2;
  }
  if (w.Has(i, "CICECY", 2)) {
    if (w.Has(i, "CIOCIECIA", 3)) r.Add("S", "X");
    else r.Add("S");
    return i + 2;
  }
  r.Add("K");
  if (w.Has(i + 1, "CKQ", 1) && !w.Has(i + 1, "CECI", 2)) return i + 2;
  return i + 1;
}

template <typename Result>
[[gnu::always_inline]] inline long CodeD(const Word& w, Result& r, long i) {
  if (w.Has(i, "DG", 2)) {
    if (w.Has(i + 2, "IEY", 1)) {  // edge
      r.Add("J");
      return i + 3;
    }
    r.Add("TK");  // Edgar
    return i + 2;
  }
  r.Add("T");
  return Next(i, w.Has(i, "DTDD", 2));
}

template <typename Result>
[[gnu::always_inline]] inline long CodeGH(const Word& w, Result& r, long i) {
  if (i > 0 && !w.IsVowel(i - 1)) {
    r.Add("K");
  } else if (i == 0) {
    r.Add(w.At(i + 2) == 'I' ? "J" : "K");
  } else if ((i > 1 && w.Has(i - 2, "BHD", 1)) || (i > 2 && w.Has(i - 3, "BHD", 1)) ||
             (i > 3 && w.Has(i - 4, "BH", 1))) {
    // silent: Hugh
  } else if (i > 2 && w.At(i - 1) == 'U' && w.Has(i - 3, "CGLRT", 1)) {
    r.Add("F");  // laugh, cough, tough
  } else if (w.At(i - 1) != 'I') {
    r.Add("K");
  }
  return i + 2;
}

template <typename Result>
[[gnu::always_inline]] inline long CodeG(const Word& w, Result& r, long i, bool slavo_germanic) {
  const uint8_t next = w.At(i + 1);
  if (next == 'H') return CodeGH(w, r, i);
  if (next == 'N') {
    if (i == 1 && w.IsVowel(0) && !slavo_germanic) r.Add("KN", "N");
    else if (!w.Has(i + 2, "EY", 2) && !slavo_germanic) r.Add("N", "KN");
    else r.Add("KN");
    return i + 2;
  }
  if (w.Has(i + 1, "LI", 2) && !slavo_germanic) {
    r.Add("KL", "L");
    return i + 2;
  }
  if (i == 0 && (next == 'Y' || w.Has(i + 1, "ESEPEBELEYIBILINIEEIER", 2))) {
    r.Add("K", "J");
    return i + 2;
  }
  if ((w.Has(i + 1, "ER", 2) || next == 'Y') && !w.HasAtStart("DANGERRANGERMANGER", 6) &&
      !w.Has(i - 1, "EI", 1) && !w.Has(i - 1, "RGYOGY", 3)) {
    r.Add("K", "J");
    return i + 2;
  }
  if (w.Has(i + 1, "EIY", 1) || w.Has(i - 1, "AGGIOGGI", 4)) {
    if (w.HasAtStart("SCH", 3) || w.Has(i + 1, "ET", 2)) r.Add("K");  // Germanic
    else if (w.Has(i + 1, "IER\0", 4)) r.Add("J");                    // French, at the end
    else r.Add("J", "K");
    return i + 2;
  }
  r.Add("K");
  return Next(i, next == 'G');
}

template <typename Result>
[[gnu::always_inline]] inline long CodeJ(const Word& w, Result& r, long i, bool slavo_germanic) {
  if (w.Has(i, "JOSE", 4)) {  // Spanish
    if (w.n == 4) r.Add("H");
    else r.Add("J", "H");
    return i + 1;
  }
  if (i == 0) {
    r.Add("J", "A");
  } else if (w.IsVowel(i - 1) && !slavo_germanic && (w.At(i + 1) == 'A' || w.At(i + 1) == 'O')) {
    r.Add("J", "H");
  } else if (w.Last(i)) {
    r.Add("J", "");  // silent in the alternate
  } else if (!w.Has(i + 1, "LTKSNMBZ", 1) && !w.Has(i - 1, "SKL", 1)) {
    r.Add("J");
  }
  return Next(i, w.At(i + 1) == 'J');
}

template <typename Result>
[[gnu::always_inline]] inline long CodeL(const Word& w, Result& r, long i) {
  if (w.At(i + 1) != 'L') {
    r.Add("L");
    return i + 1;
  }
  // Spanish LL: Cabrillo, Gallegos.
  const bool spanish = (i == w.n - 3 && w.Has(i - 1, "ILLOILLAALLE", 4)) ||
                       (w.spanish_end && w.Has(i - 1, "ALLE", 4));
  if (spanish) r.Primary("L");
  else r.Add("L");
  return i + 2;
}

template <typename Result>
[[gnu::always_inline]] inline long CodeS(const Word& w, Result& r, long i, bool slavo_germanic) {
  if (w.Has(i - 1, "ISLYSL", 3)) return i + 1;  // island, carlisle
  if (i == 0 && w.Has(i, "SUGAR", 5)) {
    r.Add("X", "S");
    return i + 1;
  }
  if (w.Has(i, "SH", 2)) {
    r.Add(w.Has(i + 1, "HEIMHOEKHOLMHOLZ", 4) ? "S" : "X");  // Germanic
    return i + 2;
  }
  if (w.Has(i, "SIOSIA", 3) || w.Has(i, "SIAN", 4)) {  // Italian, Armenian
    if (slavo_germanic) r.Add("S");
    else r.Add("S", "X");
    return i + 3;
  }
  if ((i == 0 && w.Has(i + 1, "MNLW", 1)) || w.Has(i + 1, "Z", 1)) {
    r.Add("S", "X");  // Smith and Schmidt, Snider and Schneider
    return Next(i, w.Has(i + 1, "Z", 1));
  }
  if (w.Has(i, "SC", 2)) {
    if (w.At(i + 2) == 'H') {
      if (w.Has(i + 3, "OOERENUYEDEM", 2)) {  // Dutch: school
        if (w.Has(i + 3, "EREN", 2)) r.Add("X", "SK");
        else r.Add("SK");
      } else if (i == 0 && !w.IsVowel(3) && w.At(3) != 'W') {
        r.Add("X", "S");
      } else {
        r.Add("X");
      }
    } else if (w.Has(i + 2, "IEY", 1)) {
      r.Add("S");
    } else {
      r.Add("SK");
    }
    return i + 3;
  }
  if (w.Last(i) && w.Has(i - 2, "AIOI", 2)) r.Alternate("S");  // French: Artois
  else r.Add("S");
  return Next(i, w.Has(i + 1, "SZ", 1));
}

template <typename Result>
[[gnu::always_inline]] inline long CodeT(const Word& w, Result& r, long i) {
  if (w.Has(i, "TION", 4) || w.Has(i, "TIATCH", 3)) {
    r.Add("X");
    return i + 3;
  }
  if (w.Has(i, "TH", 2) || w.Has(i, "TTH", 3)) {
    if (w.Has(i + 2, "OMAM", 2) || w.HasAtStart("SCH", 3)) r.Add("T");  // Thomas, Thames
    else r.Add("0", "T");
    return i + 2;
  }
  r.Add("T");
  return Next(i, w.Has(i + 1, "TD", 1));
}

template <typename Result>
[[gnu::always_inline]] inline long CodeW(const Word& w, Result& r, long i) {
  if (w.Has(i, "WR", 2)) {
    r.Add("R");
    return i + 2;
  }
  if (i == 0 && (w.IsVowel(i + 1) || w.Has(i, "WH", 2))) {
    if (w.IsVowel(i + 1)) r.Add("A", "F");  // Wasserman and Vasserman
    else r.Add("A");
    // Of the rules of any W, only WICZ and WITZ can follow at the start: Witz is ATS, FFX.
    if (!w.Has(i, "WICZWITZ", 4)) return i + 1;
  }
  if ((w.Last(i) && w.IsVowel(i - 1)) || w.Has(i - 1, "EWSKIEWSKYOWSKIOWSKY", 5) ||
      w.HasAtStart("SCH", 3)) {
    r.Alternate("F");  // Arnow and Arnoff
    return i + 1;
  }
  if (w.Has(i, "WICZWITZ", 4)) {  // Polish
    r.Add("TS", "FX");
    return i + 4;
  }
  return i + 1;
}

template <typename Result>
[[gnu::always_inline]] inline long CodeX(const Word& w, Result& r, long i) {
  if (i == 0) {
    r.Add("S");
    return i + 1;
  }
  if (!(w.Last(i) && (w.Has(i - 3, "IAUEAU", 3) || w.Has(i - 2, "AUOU", 2))))
    r.Add("KS");  // but French: Breaux
  return Next(i, w.Has(i + 1, "CX", 1));
}

template <typename Result>
[[gnu::always_inline]] inline long CodeZ(const Word& w, Result& r, long i, bool slavo_germanic) {
  if (w.At(i + 1) == 'H') {  // Chinese: Zhao
    r.Add("J");
    return i + 2;
  }
  if (w.Has(i + 1, "ZOZIZA", 2) || (slavo_germanic && i > 0 && w.At(i - 1) != 'T'))
    r.Add("S", "TS");
  else r.Add("S");
  return Next(i, w.At(i + 1) == 'Z');
}

// A letter that codes as one sound, or as nothing, once however often it is doubled.
template <typename Result>
[[gnu::always_inline]] inline long CodeSimply(const Word& w, Result& r, long i,
                                              const char (&sound)[2]) {
  r.Add(sound);
  return Next(i, w.At(i + 1) == w.At(i));
}

// Every rule for the letter at I: for the first letter, and for those SimpleSounds leaves
// to the rules.
template <typename Result>
[[gnu::always_inline]] inline long CodeLetter(const Word& w, Result& r, long i,
                                              bool slavo_germanic) {
  switch (w.s[i]) {
    case 'A':
    case 'E':
    case 'I':
    case 'O':
    case 'U':
    case 'Y':
      if (i == 0) r.Add("A");
      return i + 1;
    case 'B': i = CodeSimply(w, r, i, "P"); break;
    case 'C': i = CodeC(w, r, i); break;
    case 'D': i = CodeD(w, r, i); break;
    case 'F': i = CodeSimply(w, r, i, "F"); break;
    case 'G': i = CodeG(w, r, i, slavo_germanic); break;
    case 'H':
      // Only first or after a vowel, and before a vowel.
      if ((i == 0 || w.IsVowel(i - 1)) && w.IsVowel(i + 1)) {
        r.Add("H");
        return i + 2;
      }
      return i + 1;
    case 'J': i = CodeJ(w, r, i, slavo_germanic); break;
    case 'K': i = CodeSimply(w, r, i, "K"); break;
    case 'L': i = CodeL(w, r, i); break;
    case 'M':
      r.Add("M");
      i = Next(i, w.At(i + 1) == 'M' ||
                      (w.Has(i - 1, "UMB", 3) && (i + 1 == w.n - 1 || w.Has(i + 2, "ER", 2))));
      // MM, and MB in dumb, thumber
      break;
    case 'N': i = CodeSimply(w, r, i, "N"); break;
    case 'P':
      if (w.At(i + 1) == 'H') {
        r.Add("F");
        i += 2;
      } else {
        r.Add("P");
        i = Next(i, w.Has(i + 1, "PB", 1));
      }
      break;
    case 'Q': i = CodeSimply(w, r, i, "K"); break;
    case 'R':
      // French: Rogier; but not in Meier, Maier.
      if (w.Last(i) && !slavo_germanic && w.Has(i - 2, "IE", 2) && !w.Has(i - 4, "MEMA", 2))
        r.Alternate("R");
      else r.Add("R");
      i = Next(i, w.At(i + 1) == 'R');
      break;
    case 'S': i = CodeS(w, r, i, slavo_germanic); break;
    case 'T': i = CodeT(w, r, i); break;
    case 'V': i = CodeSimply(w, r, i, "F"); break;
    case 'W': i = CodeW(w, r, i); break;
    case 'X': i = CodeX(w, r, i); break;
    case 'Z': i = CodeZ(w, r, i, slavo_germanic); break;
    default: return i + 1;
  }
  return i;
}

// The letters whose sound the letter after them alone tells: by the letter and the one
// after it (0: none), whether it is the first, and whether the word begins with SCH, the
// one rule of the whole word such a letter asks. Each is a look-up and no branch on the
// letter; the rest go through CodeLetter.
struct Simple {
  uint8_t chars[2] = {};  // to both codes
  uint8_t length = 0;
  uint8_t advance = 0;  // letters taken; 0: not simple
};

constexpr bool IsVowelLetter(uint8_t c) {
  return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U' || c == 'Y';
}

constexpr Simple SimpleSound(uint8_t c, uint8_t next, bool sch, bool first) {
  const auto sound = [](char a, char b, uint8_t length, bool two) {
    return Simple{{uint8_t(a), uint8_t(b)}, length, uint8_t(two ? 2 : 1)};
  };
  if (first) {
    if (IsVowelLetter(c)) return sound('A', 0, 1, false);
    switch (c) {
      case 'C':  // CAESAR
        if (next == 'A') return Simple{};
        break;
      case 'S':  // SUGAR, SM, SN, SL, SW
        if (next == 'U' || next == 'M' || next == 'N' || next == 'L' || next == 'W')
          return Simple{};
        break;
      case 'H': return IsVowelLetter(next) ? sound('H', 0, 1, true) : sound(0, 0, 0, false);
      case 'W':  // WA as A and F; WH as A; W before a consonant silent
        if (next == 'H') return sound('A', 0, 1, false);
        return IsVowelLetter(next) ? Simple{} : sound(0, 0, 0, false);
      case 'X': return sound('S', 0, 1, false);
      default: break;
    }
  }
  // The rest as after the first.
  if (IsVowelLetter(c)) return sound(0, 0, 0, false);  // silent after the first
  switch (c) {
    case 'B': return sound('P', 0, 1, next == 'B');
    case 'F': return sound('F', 0, 1, next == 'F');
    case 'K': return sound('K', 0, 1, next == 'K');
    case 'N': return sound('N', 0, 1, next == 'N');
    case 'Q': return sound('K', 0, 1, next == 'Q');
    case 'V': return sound('F', 0, 1, next == 'V');
    case 'M': return next == 'B' ? Simple{} : sound('M', 0, 1, next == 'M');  // MB: dumb
    case 'P':
      return next == 'H' ? sound('F', 0, 1, true) : sound('P', 0, 1, next == 'P' || next == 'B');
    case 'R': return next == 0 ? Simple{} : sound('R', 0, 1, next == 'R');  // last: French
    case 'L': return next == 'L' ? Simple{} : sound('L', 0, 1, false);      // LL: Spanish
    case 'D': return next == 'G' ? Simple{} : sound('T', 0, 1, next == 'T' || next == 'D');
    case 'T':  // TION, TIA, TCH, TH, TTH
      return next == 'I' || next == 'C' || next == 'H' || next == 'T'
                 ? Simple{}
                 : sound('T', 0, 1, next == 'D');
    case 'X':  // last: French
      return next == 0 ? Simple{} : sound('K', 'S', 2, next == 'C' || next == 'X');
    case 'C':  // ACH, CH, CZ, CCIA, CC, CI, CE, CY; CK, CG and CQ as K
      if (next == 'K' || next == 'G' || next == 'Q') return sound('K', 0, 1, true);
      return next == 'H' || next == 'Z' || next == 'C' || next == 'I' || next == 'E' || next == 'Y'
                 ? Simple{}
                 : sound('K', 0, 1, false);
    case 'G':  // GH, GN, GLI, GER, GY, GE, GI, AGGI
      return next == 'H' || next == 'N' || next == 'L' || next == 'E' || next == 'I' ||
                     next == 'Y' || next == 'G'
                 ? Simple{}
                 : sound('K', 0, 1, false);
    case 'S':  // ISL, SH, SIO, SIA, SZ, SC, and last: French
      return next == 'L' || next == 'H' || next == 'I' || next == 'Z' || next == 'C' || next == 0
                 ? Simple{}
                 : sound('S', 0, 1, next == 'S');
    case 'W':  // WR, WICZ, WITZ, OWSKI, last after a vowel, and any W of a word of SCH
      return sch || next == 'R' || next == 'I' || next == 'S' || next == 0 ? Simple{}
                                                                           : sound(0, 0, 0, false);
    case 'H':  // before a vowel, where it is coded after one
      return IsVowelLetter(next) ? Simple{} : sound(0, 0, 0, false);
    default: return Simple{};
  }
}

using SimpleTable = std::array<std::array<Simple, 32>, 32>;
constexpr size_t FirstLetter = 2;  // the table of the first letter; 0 and 1: by SCH
constexpr std::array<SimpleTable, 3> SimpleSounds = [] {
  std::array<SimpleTable, 3> sounds{};
  for (size_t t = 0; t < sounds.size(); ++t)
    for (uint8_t c = 'A'; c <= 'Z'; ++c) {
      const bool sch = t == 1, first = t == FirstLetter;
      sounds[t][c & 31][0] = SimpleSound(c, 0, sch, first);
      for (uint8_t next = 'A'; next <= 'Z'; ++next)
        sounds[t][c & 31][next & 31] = SimpleSound(c, next, sch, first);
    }
  return sounds;
}();

// Whether the first of the first two letters is silent: GN, KN, PN, WR and PS.
constexpr std::array<std::array<bool, 32>, 32> SilentFirst = [] {
  std::array<std::array<bool, 32>, 32> silent{};
  for (const char* pair : {"GN", "KN", "PN", "WR", "PS"}) silent[pair[0] & 31][pair[1] & 31] = true;
  return silent;
}();

// Codes the first letter, by rules of its own; returns where the next place is.
template <typename Codes>
[[gnu::always_inline]] inline long CodeFirst(const Word& w, Codes& r, bool slavo_germanic) {
  long i = SilentFirst[w.s[0] & 31][w.s[1] & 31];
  // The first letter by its own table, so that only the first letters with rules of
  // their own cost the branch on the letter.
  if (i == 0 && w.n > 0) {
    const Simple& simple = SimpleSounds[FirstLetter][w.s[0] & 31][w.s[1] & 31];
    if (simple.advance == 0) {
      i = CodeLetter(w, r, i, slavo_germanic);
    } else {
      r.AddBoth(simple.chars, simple.length);
      i = simple.advance;
    }
  }
  return i;
}

// Codes the places from I on that lie before END, until the codes are complete; returns
// where the next place is.
template <typename Codes>
[[gnu::always_inline]] inline long CodeFrom(const Word& w, Codes& r, long i, long end,
                                            bool slavo_germanic) {
  const SimpleTable& simple_sounds = SimpleSounds[w.HasAtStart("SCH", 3)];
  while (!r.Complete() && i < end) {
    const Simple& simple = simple_sounds[w.s[i] & 31][w.s[i + 1] & 31];
    if (simple.advance == 0) {
      i = CodeLetter(w, r, i, slavo_germanic);
      continue;
    }
    r.AddBoth(simple.chars, simple.length);
    i += simple.advance;
  }
  return i;
}

void CopyOut(const Result& r, DoubleMetaphoneCodes& codes) {
  std::memcpy(codes.primary, r.primary, DoubleMetaphoneLength);
  std::memcpy(codes.alternate, r.alternate, DoubleMetaphoneLength);
  codes.primary_length = r.primary_length;
  codes.alternate_length = r.alternate_length;
}

bool Complete(const DoubleMetaphoneProgress& progress) {
  return progress.primary_length + progress.alternate_length == 2 * DoubleMetaphoneLength;
}

// Codes each of STREAM's runs up to Ahead letters before the last known, once its first
// letters are known.
void Advance(DoubleMetaphoneStream& stream) {
  using Stream = DoubleMetaphoneStream;
  if (stream.known < Stream::StartAfter) return;
  const uint8_t* held = stream.letters + Stream::Margin;
  // A name of 2^62 letters is past any line: no place is taken for one near its end.
  const long far = long(1) << 62;
  for (int k = 0; k < 4; ++k) {
    const bool slavo_germanic = (k & 1) != 0;
    const Word w{held - stream.offset, far, stream.first, (k & 2) != 0};
    Result r;
    static_cast<DoubleMetaphoneProgress&>(r) = stream.runs[k];
    const long i = stream.started ? stream.at[k] : CodeFirst(w, r, slavo_germanic);
    stream.at[k] = CodeFrom(w, r, i, stream.known - Stream::Ahead, slavo_germanic);
    stream.runs[k] = r;
  }
  stream.started = true;
}

}  // namespace

void DoubleMetaphoneCode(const uint8_t* chars, size_t length, const CoderSettings& settings,
                         DoubleMetaphoneCodes& codes) {
  LetterBuffer buffer;
  ReadLetters(chars, length, settings, buffer);
  const Word w = WholeWord(buffer.letters, long(buffer.count));
  const bool slavo_germanic = SlavoGermanic(w);
  Result r;
  const long i = CodeFirst(w, r, slavo_germanic);
  CodeFrom(w, r, i, w.n, slavo_germanic);
  CopyOut(r, codes);
  codes.any_letter = buffer.count > 0;
}

void DoubleMetaphoneAdd(DoubleMetaphoneStream& stream, const uint8_t* letters, size_t count) {
  using Stream = DoubleMetaphoneStream;
  uint8_t* held = stream.letters + Stream::Margin;
  for (size_t c = 0; c < count; ++c) {
    if (stream.known - stream.offset == long(Stream::Capacity)) {
      // Only the letters a rule may read back from the earliest place still to code stay.
      Advance(stream);
      long earliest = stream.known;
      for (int k = 0; k < 4; ++k)
        if (!Complete(stream.runs[k])) earliest = std::min(earliest, stream.at[k]);
      const long drop = std::max(0L, earliest - Stream::Behind - stream.offset);
      std::memmove(held, held + drop, size_t(stream.known - stream.offset - drop));
      stream.offset += drop;
    }
    const uint8_t letter = letters[c];
    const uint8_t before = stream.known > 0 ? held[stream.known - 1 - stream.offset] : 0;
    stream.slavo_germanic = stream.slavo_germanic || letter == 'W' || letter == 'K' ||
                            (before == 'C' && letter == 'Z');  // WITZ has W
    held[stream.known++ - stream.offset] = letter;
    if (stream.known <= long(sizeof stream.first)) stream.first[stream.known - 1] = letter;
  }
  Advance(stream);
}

void DoubleMetaphoneFinish(DoubleMetaphoneStream& stream, DoubleMetaphoneCodes& codes) {
  using Stream = DoubleMetaphoneStream;
  uint8_t* held = stream.letters + Stream::Margin;
  const long n = stream.known;
  std::memset(held + (n - stream.offset), 0, Stream::Margin);
  Word w = WholeWord(held - stream.offset, n);
  w.first = stream.first;
  Result r;
  if (!stream.started) {
    const bool slavo_germanic = SlavoGermanic(w);
    CodeFrom(w, r, CodeFirst(w, r, slavo_germanic), n, slavo_germanic);
  } else {
    const int k = (stream.slavo_germanic ? 1 : 0) | (w.spanish_end ? 2 : 0);
    static_cast<DoubleMetaphoneProgress&>(r) = stream.runs[k];
    CodeFrom(w, r, stream.at[k], n, stream.slavo_germanic);
  }
  CopyOut(r, codes);
  codes.any_letter = n > 0;
}

size_t DoubleMetaphoneCodeUpTo(const uint8_t* chars, size_t length, const CoderSettings& settings,
                               uint8_t* out, size_t capacity) {
  const size_t max_length = settings.max_length != 0 ? settings.max_length : DoubleMetaphoneLength;
  if (max_length == DoubleMetaphoneLength && capacity >= DoubleMetaphoneJoinedMax) {
    DoubleMetaphoneCodes codes;
    DoubleMetaphoneCode(chars, length, settings, codes);
    return JoinCodes(codes, out);
  }
  LetterBuffer buffer;
  ReadLetters(chars, length, settings, buffer);
  if (buffer.count == 0) return 0;
  const Word w = WholeWord(buffer.letters, long(buffer.count));
  const bool slavo_germanic = SlavoGermanic(w);
  UpTo r(max_length);
  CodeFrom(w, r, CodeFirst(w, r, slavo_germanic), w.n, slavo_germanic);
  const std::string joined = r.primary + '|' + r.alternate;
  if (const size_t n = std::min(joined.size(), capacity); n > 0) std::memcpy(out, joined.data(), n);
  return joined.size();
}

size_t JoinCodes(const DoubleMetaphoneCodes& codes, uint8_t* out) {
  if (!codes.any_letter) return 0;
  // Fixed-size copies, which are single stores; each is then cut by what follows it.
  std::memcpy(out, codes.primary, DoubleMetaphoneLength);
  out[codes.primary_length] = '|';
  std::memcpy(out + codes.primary_length + 1, codes.alternate, DoubleMetaphoneLength);
  return codes.primary_length + 1 + codes.alternate_length;
}

}  // namespace quilmark::soundex
