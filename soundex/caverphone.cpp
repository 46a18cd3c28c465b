// The rules as a table, applied in turn to the letters in their own buffer as the
// published rules apply them: each replaces every match, left to right, never matching
// what it has just written. No rule lengthens the text, so each works in place, reading
// ahead of where it writes.
#include "soundex/caverphone.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "soundex/letter_buffer.h"

namespace quilmark::soundex {
namespace {

enum class At : uint8_t { Anywhere, Start, End };

struct Rule {
  std::string_view from;  // lower case; "+" after a letter: a run of it
  std::string_view to;
  At at = At::Anywhere;
};

// In lower case: what is still to be coded; in upper case and digits: what is decided.
constexpr Rule Rules[] = {
    {"e", "", At::End},
    {"cough", "cou2f", At::Start},
    {"rough", "rou2f", At::Start},
    {"tough", "tou2f", At::Start},
    {"enough", "enou2f", At::Start},
    {"trough", "trou2f", At::Start},
    {"gn", "2n", At::Start},
    {"mb", "m2", At::End},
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
    {"a", "A", At::Start},
    {"e", "A", At::Start},
    {"i", "A", At::Start},
    {"o", "A", At::Start},
    {"u", "A", At::Start},
    {"a", "3"},
    {"e", "3"},
    {"i", "3"},
    {"o", "3"},
    {"u", "3"},
    {"j", "y"},
    {"y3", "Y3", At::Start},
    {"y", "A", At::Start},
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
    {"w", "3", At::End},
    {"w", "2"},
    {"h", "A", At::Start},
    {"h", "2"},
    {"r3", "R3"},
    {"r", "3", At::End},
    {"r", "2"},
    {"l3", "L3"},
    {"l", "3", At::End},
    {"l", "2"},
    {"2", ""},
    {"3", "A", At::End},
    {"3", ""},
};

// The length of RULE's match at S[AT, N), or 0 for none.
inline size_t MatchAt(const Rule& rule, const uint8_t* s, size_t at, size_t n) {
  if (rule.from.size() == 2 && rule.from[1] == '+') {
    size_t end = at;
    while (end < n && s[end] == uint8_t(rule.from[0])) ++end;
    return end - at;
  }
  if (n - at < rule.from.size() || std::memcmp(s + at, rule.from.data(), rule.from.size()) != 0)
    return 0;
  return rule.at == At::End && at + rule.from.size() != n ? 0 : rule.from.size();
}

// Applies RULE to S[0, N), in place; returns the new length.
size_t Apply(const Rule& rule, uint8_t* s, size_t n) {
  if (rule.at != At::Anywhere) {
    const size_t at = rule.at == At::Start ? 0 : n - std::min(n, rule.from.size());
    const size_t matched = MatchAt(rule, s, at, n);
    if (matched == 0) return n;
    std::memmove(s + at + rule.to.size(), s + at + matched, n - at - matched);
    std::memcpy(s + at, rule.to.data(), rule.to.size());
    return n - matched + rule.to.size();
  }
  const uint8_t first = uint8_t(rule.from[0]);
  size_t write = 0;
  for (size_t read = 0; read < n;) {
    const size_t matched = s[read] == first ? MatchAt(rule, s, read, n) : 0;
    if (matched == 0) {
      s[write++] = s[read++];
    } else {
      std::memcpy(s + write, rule.to.data(), rule.to.size());
      write += rule.to.size();
      read += matched;
    }
  }
  return write;
}

constexpr bool NoRuleLengthens() {
  for (const Rule& rule : Rules)
    if (rule.to.size() > (rule.from.ends_with('+') ? 1 : rule.from.size())) return false;
  return true;
}
static_assert(NoRuleLengthens(), "the rules work in place");

}  // namespace

size_t CaverphoneCode(const uint8_t* chars, size_t length, const CoderSettings& settings,
                      uint8_t* out) {
  LetterBuffer buffer;
  ReadLetters(chars, length, settings, buffer);
  uint8_t* s = buffer.letters;
  size_t n = buffer.count;
  if (n == 0) return 0;
  for (size_t i = 0; i < n; ++i) s[i] |= 0x20;  // to lower case
  for (const Rule& rule : Rules) n = Apply(rule, s, n);
  std::memset(out, '1', CaverphoneLength);
  std::memcpy(out, s, std::min(n, CaverphoneLength));
  return CaverphoneLength;
}

}  // namespace quilmark::soundex
