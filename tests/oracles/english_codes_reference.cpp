// The codes that record linkage uses beside Soundex, each step of its published rules
// on a whole string, as simply as the rules read.
#include <algorithm>
#include <initializer_list>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "soundex/soundex.h"
#include "tests/oracles/phonetic_reference.h"
#include "text/alphabet.h"

namespace quilmark::soundex::reference {
namespace {

// Upper-case through the alphabet table, fold, and keep the letters A-Z.
std::string Letters(std::string_view name) {
  std::string letters;
  for (char c : name) {
    uint8_t ch = text::UpperCaseChar(uint8_t(c));
    if (ch > 127) FoldAccent(ch);
    if (ch >= 'A' && ch <= 'Z') letters += char(ch);
  }
  return letters;
}

bool In(char c, std::string_view set) { return c != 0 && set.find(c) != set.npos; }

// Runs of one character to one.
std::string Squeezed(std::string_view s) {
  std::string out;
  for (char c : s)
    if (out.empty() || out.back() != c) out += c;
  return out;
}

}  // namespace

std::string RefinedSoundexCode(std::string_view name) {
  const std::string s = Letters(name);
  if (s.empty()) return "";
  // 1. Each letter to the digit of its group.
  constexpr struct {
    std::string_view letters;
    char digit;
  } groups[] = {{"AEHIOUWY", '0'}, {"BP", '1'}, {"FV", '2'}, {"CKS", '3'}, {"GJ", '4'},
                {"QXZ", '5'},      {"DT", '6'}, {"L", '7'},  {"MN", '8'},  {"R", '9'}};
  std::string digits;
  for (char c : s)
    for (const auto& group : groups)
      if (In(c, group.letters)) digits += group.digit;
  // 2. Runs of one digit to one; 3. the first letter in front.
  return s[0] + Squeezed(digits);
}

std::string NysiisCodeUpTo(std::string_view name, size_t max_length) {
  std::string s = Letters(name);
  if (s.empty()) return "";
  auto starts = [&](std::string_view p) { return s.starts_with(p); };
  auto ends = [&](std::string_view p) { return s.ends_with(p); };
  // 1. The first letters.
  constexpr std::pair<std::string_view, std::string_view> first[] = {
      {"MAC", "MCC"}, {"KN", "NN"}, {"K", "C"}, {"PH", "FF"}, {"PF", "FF"}, {"SCH", "SSS"}};
  for (const auto& [from, to] : first)
    if (starts(from)) {
      s.replace(0, from.size(), to);
      break;
    }
  // 2. The last letters.
  constexpr std::pair<std::string_view, std::string_view> last[] = {
      {"EE", "Y"}, {"IE", "Y"}, {"DT", "D"}, {"RT", "D"}, {"RD", "D"}, {"NT", "D"}, {"ND", "D"}};
  for (const auto& [from, to] : last)
    if (ends(from)) {
      s.replace(s.size() - 2, 2, to);
      break;
    }
  // 3. The key begins with the first letter; 4. each later letter is translated by the
  // first rule that fits, the translation written into the name, and added to the key
  // unless it repeats the letter before.
  auto vowel = [](char c) { return In(c, "AEIOU"); };
  std::string key(1, s[0]);
  for (size_t i = 1; i < s.size(); ++i) {
    const std::string_view rest = std::string_view(s).substr(i);
    const char prev = s[i - 1], next = i + 1 < s.size() ? s[i + 1] : 0;
    std::string to(1, s[i]);
    if (rest.starts_with("EV")) to = "AF";
    else if (vowel(s[i])) to = "A";
    else if (s[i] == 'Q') to = "G";
    else if (s[i] == 'Z') to = "S";
    else if (s[i] == 'M') to = "N";
    else if (rest.starts_with("KN")) to = "N";
    else if (s[i] == 'K') to = "C";
    else if (rest.starts_with("SCH")) to = "SSS";
    else if (rest.starts_with("PH")) to = "FF";
    else if (s[i] == 'H' && (!vowel(prev) || !vowel(next))) to = std::string(1, prev);
    else if (s[i] == 'W' && vowel(prev)) to = std::string(1, prev);
    s.replace(i, to.size(), to);
    if (s[i] != prev) key += s[i];
  }
  // 5. A last S goes; 6. a last AY becomes Y; 7. a last A goes. Never the first letter.
  if (key.size() > 1 && key.back() == 'S') key.pop_back();
  if (key.size() > 2 && key.ends_with("AY")) key.replace(key.size() - 2, 2, "Y");
  else if (key.size() > 1 && key.back() == 'A') key.pop_back();
  // 8. At most six letters, or as many as asked.
  return key.substr(0, max_length);
}

std::string CaverphoneCode(std::string_view name) {
  std::string s = Letters(name);
  if (s.empty()) return "";
  // 1. To lower case; 2. only the letters (done). The rules as published, in their order.
  for (char& c : s) c = char(c - 'A' + 'a');
  static const std::vector<std::pair<std::regex, std::string>> rules = [] {
    const char* const published[][2] = {
        {"e$", ""},
        {"^cough", "cou2f"},
        {"^rough", "rou2f"},
        {"^tough", "tou2f"},
        {"^enough", "enou2f"},
        {"^trough", "trou2f"},
        {"^gn", "2n"},
        {"mb$", "m2"},
        {"cq", "2q"},
        {"ci", "si"},
        {"ce", "se"},
        {"cy", "sy"},
        {"tch", "2ch"},
        {"c", "k"},
        {"q", "k"},
        {"x", "k"},
        {"v", "f"},
        {"dg", "2g"},
        {"tio", "sio"},
        {"tia", "sia"},
        {"d", "t"},
        {"ph", "fh"},
        {"b", "p"},
        {"sh", "s2"},
        {"z", "s"},
        {"^[aeiou]", "A"},
        {"[aeiou]", "3"},
        {"j", "y"},
        {"^y3", "Y3"},
        {"^y", "A"},
        {"y", "3"},
        {"3gh3", "3kh3"},
        {"gh", "22"},
        {"g", "k"},
        {"s+", "S"},
        {"t+", "T"},
        {"p+", "P"},
        {"k+", "K"},
        {"f+", "F"},
        {"m+", "M"},
        {"n+", "N"},
        {"w3", "W3"},
        {"wh3", "Wh3"},
        {"w$", "3"},
        {"w", "2"},
        {"^h", "A"},
        {"h", "2"},
        {"r3", "R3"},
        {"r$", "3"},
        {"r", "2"},
        {"l3", "L3"},
        {"l$", "3"},
        {"l", "2"},
        {"2", ""},
        {"3$", "A"},
        {"3", ""},
    };
    std::vector<std::pair<std::regex, std::string>> compiled;
    for (const auto& [from, to] : published) compiled.emplace_back(std::regex(from), to);
    return compiled;
  }();
  for (const auto& [from, to] : rules) s = std::regex_replace(s, from, to);
  // 3. Padded with ten 1s and cut to ten.
  return (s + "1111111111").substr(0, 10);
}

std::string MatchRatingCodex(std::string_view name) {
  const std::string s = Letters(name);
  if (s.empty()) return "";
  // 1. Every vowel goes, unless it begins the name.
  std::string codex(1, s[0]);
  for (char c : s.substr(1))
    if (!In(c, "AEIOU")) codex += c;
  // 2. The second consonant of each double consonant goes.
  for (char c = 'A'; c <= 'Z'; ++c) {
    const std::string twice(2, c);
    for (size_t at = 0; (at = codex.find(twice, at)) != codex.npos; ++at) codex.erase(at, 1);
  }
  // 3. Longer than six: the first three and the last three.
  return codex.size() > 6 ? codex.substr(0, 3) + codex.substr(codex.size() - 3) : codex;
}

bool MatchRatingSimilar(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty()) return false;
  // 1. Lengths that differ by 3 or more: no similarity worth reckoning.
  if (std::max(a.size(), b.size()) - std::min(a.size(), b.size()) >= 3) return false;
  // 2. The rating to reach, by the sum of the lengths.
  const size_t sum = a.size() + b.size();
  const size_t minimum = sum <= 4 ? 5 : sum <= 7 ? 4 : sum <= 11 ? 3 : 2;
  // 3. From the left, identical characters at the same places are removed from both.
  std::string x, y;
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const char p = i < a.size() ? a[i] : 0, q = i < b.size() ? b[i] : 0;
    if (p != q) {
      if (p != 0) x += p;
      if (q != 0) y += q;
    }
  }
  // 4. Then from the right, among the characters left.
  std::reverse(x.begin(), x.end());
  std::reverse(y.begin(), y.end());
  size_t left_x = 0, left_y = 0;
  for (size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
    const char p = i < x.size() ? x[i] : 0, q = i < y.size() ? y[i] : 0;
    if (p != q) {
      left_x += p != 0;
      left_y += q != 0;
    }
  }
  // 5. The similarity: 6 less the characters left unmatched in the longer.
  return 6 - std::max(left_x, left_y) >= minimum;
}

std::string MetaphoneCodeUpTo(std::string_view name, size_t max_length) {
  std::string w = Letters(name);
  // 1. The first letters: KN, GN, PN, AE, WR lose the first; WH becomes W.
  for (std::string_view silent : {"KN", "GN", "PN", "AE", "WR"})
    if (w.starts_with(silent)) w.erase(0, 1);
  if (w.starts_with("WH")) w.erase(1, 1);
  auto at = [&](size_t i) { return i < w.size() ? w[i] : char(0); };
  auto here = [&](size_t i, std::string_view s) { return w.compare(i, s.size(), s) == 0; };
  auto vowel = [](char c) { return In(c, "AEIOU"); };
  auto front = [](char c) { return In(c, "EIY"); };
  // 2. Letter by letter, until four characters (or as many as asked): a letter the same as the one
  // before is passed over (but C); the others code by the first of their rules that fits.
  std::string code;
  for (size_t i = 0; i < w.size() && code.size() < max_length; ++i) {
    const char c = w[i], prev = i > 0 ? w[i - 1] : 0, next = at(i + 1);
    const bool last = i + 1 == w.size();
    if (c != 'C' && c == prev) continue;
    std::string sound;
    if (vowel(c)) sound = i == 0 ? std::string(1, c) : "";
    else if (c == 'B') sound = prev == 'M' && last ? "" : "B";
    else if (c == 'C' && here(i, "CIA")) sound = "X";
    else if (c == 'C' && prev == 'S' && front(next)) sound = "";
    else if (c == 'C' && front(next)) sound = "S";
    else if (c == 'C' && prev == 'S' && next == 'H') sound = "K";
    else if (c == 'C' && next == 'H') sound = i == 0 && at(2) == 'R' ? "K" : "X";
    else if (c == 'C') sound = "K";
    else if (c == 'D' && here(i, "DG") && front(at(i + 2))) {
      sound = "J";
      i += 2;
    } else if (c == 'D') sound = "T";
    else if (c == 'G' && next == 'H') sound = "";
    else if (c == 'G' && (i + 2 == w.size() && next == 'N')) sound = "";
    else if (c == 'G' && i + 4 == w.size() && here(i, "GNED")) sound = "";
    else if (c == 'G') sound = front(next) ? "J" : "K";
    else if (c == 'H') sound = (i == 0 || vowel(next)) && !In(prev, "CSPTG") ? "H" : "";
    else if (In(c, "FJLMNR")) sound = std::string(1, c);
    else if (c == 'K') sound = prev == 'C' ? "" : "K";
    else if (c == 'P') sound = next == 'H' ? "F" : "P";
    else if (c == 'Q') sound = "K";
    else if (c == 'S') sound = here(i, "SH") || here(i, "SIO") || here(i, "SIA") ? "X" : "S";
    else if (c == 'T' && (here(i, "TIA") || here(i, "TIO"))) sound = "X";
    else if (c == 'T' && here(i, "TCH")) sound = "";
    else if (c == 'T') sound = next == 'H' ? "0" : "T";
    else if (c == 'V') sound = "F";
    else if (In(c, "WY")) sound = vowel(next) ? std::string(1, c) : "";
    else if (c == 'X') sound = i == 0 ? "S" : "KS";
    else if (c == 'Z') sound = "S";
    code += sound;
  }
  return code.substr(0, max_length);
}

std::string DoubleMetaphoneCodesUpTo(std::string_view name, size_t max_length) {
  const std::string w = Letters(name);
  if (w.empty()) return "";
  const long n = long(w.size());
  auto at = [&](long i) { return i < 0 || i >= n ? char(0) : w[size_t(i)]; };
  // Whether one of TEXTS stands at START, whole.
  auto has = [&](long start, std::initializer_list<std::string_view> texts) {
    for (std::string_view t : texts)
      if (start >= 0 && start + long(t.size()) <= n && w.compare(size_t(start), t.size(), t) == 0)
        return true;
    return false;
  };
  auto vowel = [&](long i) { return In(at(i), "AEIOUY"); };
  const bool slavo = w.find_first_of("WK") != w.npos || w.find("CZ") != w.npos;
  // Both codes in full; cut to four (or as many as asked) at the end.
  std::string primary, alternate;
  auto add = [&](std::string_view p, std::string_view a) {
    primary += p;
    alternate += a;
  };
  auto both = [&](std::string_view s) { add(s, s); };
  long i = has(0, {"GN", "KN", "PN", "WR", "PS"}) ? 1 : 0;
  while (i < n) {
    const char c = w[size_t(i)], next = at(i + 1);
    const bool last = i == n - 1;
    long step = 1;
    if (vowel(i)) {
      if (i == 0) both("A");
    } else if (In(c, "BFKNQV")) {  // one sound, once for a double letter
      both(c == 'B' ? "P" : c == 'Q' ? "K" : c == 'V' ? "F" : std::string_view(&c, 1));
      step = next == c ? 2 : 1;
    } else if (c == 'C') {
      step = 2;
      if (has(i, {"CHIA"}) ||
          (i > 1 && !vowel(i - 2) && has(i - 1, {"ACH"}) &&
           ((at(i + 2) != 'I' && at(i + 2) != 'E') || has(i - 2, {"BACHER", "MACHER"})))) {
        both("K");
      } else if (i == 0 && has(i, {"CAESAR"})) {
        both("S");
      } else if (has(i, {"CH"})) {
        if (i > 0 && has(i, {"CHAE"})) add("K", "X");
        else if (i == 0 && has(i + 1, {"HARAC", "HARIS", "HOR", "HYM", "HIA", "HEM"}) &&
                 !has(0, {"CHORE"}))
          both("K");
        else if (has(0, {"SCH"}) || has(i - 2, {"ORCHES", "ARCHIT", "ORCHID"}) ||
                 has(i + 2, {"T", "S"}) ||
                 ((has(i - 1, {"A", "O", "U", "E"}) || i == 0) &&
                  (has(i + 2, {"L", "R", "N", "M", "B", "H", "F", "V", "W"}) || i + 1 == n - 1)))
          both("K");
        else if (i > 0) has(0, {"MC"}) ? both("K") : add("X", "K");
        else both("X");
      } else if (has(i, {"CZ"}) && !has(i - 2, {"WICZ"})) {
        add("S", "X");
      } else if (has(i + 1, {"CIA"})) {
        both("X");
        step = 3;
      } else if (has(i, {"CC"}) && !(i == 1 && at(0) == 'M')) {
        if (has(i + 2, {"I", "E", "H"}) && !has(i + 2, {"HU"})) {
          both((i == 1 && at(0) == 'A') || has(i - 1, {"UCCEE", "UCCES"}) ? "KS" : "X");
          step = 3;
        } else {
          both("K");
        }
      } else if (has(i, {"CK", "CG", "CQ"})) {
        both("K");
      } else if (has(i, {"CI", "CE", "CY"})) {
        has(i, {"CIO", "CIE", "CIA"}) ? add("S", "X") : both("S");
      } else {
        both("K");
        step = has(i + 1, {"C", "K", "Q"}) && !has(i + 1, {"CE", "CI"}) ? 2 : 1;
      }
    } else if (c == 'D') {
      if (has(i, {"DG"}) && has(i + 2, {"I", "E", "Y"})) {
        both("J");
        step = 3;
      } else if (has(i, {"DG"})) {
        both("TK");
        step = 2;
      } else {
        both("T");
        step = has(i, {"DT", "DD"}) ? 2 : 1;
      }
    } else if (c == 'G') {
      step = 2;
      if (next == 'H') {
        if (i > 0 && !vowel(i - 1)) both("K");
        else if (i == 0) both(at(i + 2) == 'I' ? "J" : "K");
        else if ((i > 1 && has(i - 2, {"B", "H", "D"})) || (i > 2 && has(i - 3, {"B", "H", "D"})) ||
                 (i > 3 && has(i - 4, {"B", "H"}))) {
          // silent
        } else if (i > 2 && at(i - 1) == 'U' && has(i - 3, {"C", "G", "L", "R", "T"})) both("F");
        else if (at(i - 1) != 'I') both("K");
      } else if (next == 'N') {
        if (i == 1 && vowel(0) && !slavo) add("KN", "N");
        else if (!has(i + 2, {"EY"}) && !slavo) add("N", "KN");
        else both("KN");
      } else if (has(i + 1, {"LI"}) && !slavo) {
        add("KL", "L");
      } else if (i == 0 && (next == 'Y' || has(i + 1, {"ES", "EP", "EB", "EL", "EY", "IB", "IL",
                                                       "IN", "IE", "EI", "ER"}))) {
        add("K", "J");
      } else if ((has(i + 1, {"ER"}) || next == 'Y') && !has(0, {"DANGER", "RANGER", "MANGER"}) &&
                 !has(i - 1, {"E", "I", "RGY", "OGY"})) {
        add("K", "J");
      } else if (has(i + 1, {"E", "I", "Y"}) || has(i - 1, {"AGGI", "OGGI"})) {
        if (has(0, {"SCH"}) || has(i + 1, {"ET"})) both("K");
        else if (has(i + 1, {"IER"}) && i + 4 == n) both("J");
        else add("J", "K");
      } else {
        both("K");
        step = next == 'G' ? 2 : 1;
      }
    } else if (c == 'H') {
      if ((i == 0 || vowel(i - 1)) && vowel(i + 1)) {
        both("H");
        step = 2;
      }
    } else if (c == 'J') {
      if (has(i, {"JOSE"})) {
        n == 4 ? both("H") : add("J", "H");
      } else {
        if (i == 0) add("J", "A");
        else if (vowel(i - 1) && !slavo && (next == 'A' || next == 'O')) add("J", "H");
        else if (last) add("J", "");
        else if (!has(i + 1, {"L", "T", "K", "S", "N", "M", "B", "Z"}) &&
                 !has(i - 1, {"S", "K", "L"}))
          both("J");
        step = next == 'J' ? 2 : 1;
      }
    } else if (c == 'L') {
      if (next == 'L') {
        const bool spanish =
            (i == n - 3 && has(i - 1, {"ILLO", "ILLA", "ALLE"})) ||
            ((has(n - 2, {"AS", "OS"}) || has(n - 1, {"A", "O"})) && has(i - 1, {"ALLE"}));
        spanish ? add("L", "") : both("L");
        step = 2;
      } else {
        both("L");
      }
    } else if (c == 'M') {
      both("M");
      step = next == 'M' || (has(i - 1, {"UMB"}) && (i + 1 == n - 1 || has(i + 2, {"ER"}))) ? 2 : 1;
    } else if (c == 'P') {
      both(next == 'H' ? "F" : "P");
      step = next == 'H' || has(i + 1, {"P", "B"}) ? 2 : 1;
    } else if (c == 'R') {
      last && !slavo && has(i - 2, {"IE"}) && !has(i - 4, {"ME", "MA"}) ? add("", "R") : both("R");
      step = next == 'R' ? 2 : 1;
    } else if (c == 'S') {
      if (has(i - 1, {"ISL", "YSL"})) {
      } else if (i == 0 && has(i, {"SUGAR"})) {
        add("X", "S");
      } else if (has(i, {"SH"})) {
        both(has(i + 1, {"HEIM", "HOEK", "HOLM", "HOLZ"}) ? "S" : "X");
        step = 2;
      } else if (has(i, {"SIO", "SIA", "SIAN"})) {
        slavo ? both("S") : add("S", "X");
        step = 3;
      } else if ((i == 0 && has(i + 1, {"M", "N", "L", "W"})) || next == 'Z') {
        add("S", "X");
        step = next == 'Z' ? 2 : 1;
      } else if (has(i, {"SC"})) {
        if (at(i + 2) == 'H') {
          if (has(i + 3, {"ER", "EN"})) add("X", "SK");
          else if (has(i + 3, {"OO", "UY", "ED", "EM"})) both("SK");
          else if (i == 0 && !vowel(3) && at(3) != 'W') add("X", "S");
          else both("X");
        } else {
          both(has(i + 2, {"I", "E", "Y"}) ? "S" : "SK");
        }
        step = 3;
      } else {
        last&& has(i - 2, {"AI", "OI"}) ? add("", "S") : both("S");
        step = next == 'S' || next == 'Z' ? 2 : 1;
      }
    } else if (c == 'T') {
      if (has(i, {"TION", "TIA", "TCH"})) {
        both("X");
        step = 3;
      } else if (has(i, {"TH", "TTH"})) {
        has(i + 2, {"OM", "AM"}) || has(0, {"SCH"}) ? both("T") : add("0", "T");
        step = 2;
      } else {
        both("T");
        step = next == 'T' || next == 'D' ? 2 : 1;
      }
    } else if (c == 'W') {
      if (has(i, {"WR"})) {
        both("R");
        step = 2;
      } else {
        // A first W before a vowel or H, then the rules of any W: Witz is ATS and FFX.
        if (i == 0 && vowel(i + 1)) add("A", "F");
        else if (i == 0 && next == 'H') both("A");
        if ((last && vowel(i - 1)) || has(i - 1, {"EWSKI", "EWSKY", "OWSKI", "OWSKY"}) ||
            has(0, {"SCH"})) {
          add("", "F");
        } else if (has(i, {"WICZ", "WITZ"})) {
          add("TS", "FX");
          step = 4;
        }
      }
    } else if (c == 'X') {
      if (i == 0) {
        both("S");
      } else {
        if (!(last && (has(i - 3, {"IAU", "EAU"}) || has(i - 2, {"AU", "OU"})))) both("KS");
        step = next == 'C' || next == 'X' ? 2 : 1;
      }
    } else if (c == 'Z') {
      if (next == 'H') {
        both("J");
        step = 2;
      } else {
        has(i + 1, {"ZO", "ZI", "ZA"}) || (slavo && i > 0 && at(i - 1) != 'T') ? add("S", "TS")
                                                                               : both("S");
        step = next == 'Z' ? 2 : 1;
      }
    }
    i += step;
  }
  return primary.substr(0, max_length) + "|" + alternate.substr(0, max_length);
}

std::string NysiisCode(std::string_view name) { return NysiisCodeUpTo(name, 6); }
std::string MetaphoneCode(std::string_view name) { return MetaphoneCodeUpTo(name, 4); }
std::string DoubleMetaphoneCodes(std::string_view name) {
  return DoubleMetaphoneCodesUpTo(name, 4);
}

}  // namespace quilmark::soundex::reference
