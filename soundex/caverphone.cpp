// The rules as a table, applied in turn to the letters in their own buffer as the
// published rules apply them: each replaces every match, left to right, never matching
// what it has just written. No rule lengthens the text, so each works in place, reading
// ahead of where it writes.
#include "soundex/caverphone.h"

#include <algorithm>
#include <cstring>
#include <iterator>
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

static_assert(std::size(Rules) == CaverphoneStream::Rules);
constexpr bool NoRuleHoldsMore() {
  for (const Rule& rule : Rules)
    if (rule.from.size() > CaverphoneStream::Held) return false;
  return true;
}
static_assert(NoRuleHoldsMore());

// Applies RULE to what STAGE holds and the N letters at IN, the next of its input (the
// last of it when FINAL), writing what is decided to OUT; returns how many. No rule
// lengthens the text, so OUT needs room for N and what the stage holds, and N and what
// the stages before held are at most CaverphoneStream::Between together.
size_t ApplyInPipe(const Rule& rule, CaverphoneStream::Stage& stage, const uint8_t* in, size_t n,
                   bool final, uint8_t* out) {
  // What the stage holds comes first: as one run with IN.
  uint8_t joined[CaverphoneStream::Between];
  std::memcpy(joined, stage.held, stage.count);
  std::memcpy(joined + stage.count, in, n);
  const uint8_t* s = joined;
  size_t size = stage.count + n;
  stage.count = 0;
  size_t written = 0;
  auto hold = [&](size_t from) {
    stage.count = uint8_t(size - from);
    std::memcpy(stage.held, s + from, stage.count);
  };
  const size_t length = rule.from.size();
  if (rule.at == At::Start) {
    if (!stage.started) {
      if (size < length && !final) {
        hold(0);
        return 0;
      }
      stage.started = true;
      if (size >= length && std::memcmp(s, rule.from.data(), length) == 0) {
        std::memcpy(out, rule.to.data(), rule.to.size());
        written = rule.to.size();
        s += length;
        size -= length;
      }
    }
    std::memcpy(out + written, s, size);
    return written + size;
  }
  if (rule.at == At::End) {
    if (!final) {
      const size_t keep = std::min(size, length);
      std::memcpy(out, s, size - keep);
      hold(size - keep);
      return size - keep;
    }
    if (size >= length && std::memcmp(s + size - length, rule.from.data(), length) == 0) {
      std::memcpy(out, s, size - length);
      std::memcpy(out + size - length, rule.to.data(), rule.to.size());
      return size - length + rule.to.size();
    }
    std::memcpy(out, s, size);
    return size;
  }
  const uint8_t first = uint8_t(rule.from[0]);
  if (length == 2 && rule.from[1] == '+') {
    // A run of the letter, however long, and however it comes, goes to one.
    for (size_t read = 0; read < size; ++read) {
      const bool in_run = s[read] == first;
      if (in_run && !stage.in_run) out[written++] = uint8_t(rule.to[0]);
      if (!in_run) out[written++] = s[read];
      stage.in_run = in_run;
    }
    return written;
  }
  size_t read = 0;
  while (final ? read < size : read + length <= size) {
    if (s[read] == first && size - read >= length &&
        std::memcmp(s + read, rule.from.data(), length) == 0) {
      std::memcpy(out + written, rule.to.data(), rule.to.size());
      written += rule.to.size();
      read += length;
    } else {
      out[written++] = s[read++];
    }
  }
  hold(read);
  return written;
}

// Puts the N letters at IN through the rules from the first, the last of them when FINAL.
void Pipe(CaverphoneStream& stream, const uint8_t* in, size_t n, bool final) {
  for (size_t r = 0; r < CaverphoneStream::Rules; ++r) {
    uint8_t* out = stream.buffers[r % 2];
    n = ApplyInPipe(Rules[r], stream.stages[r], in, n, final, out);
    in = out;
  }
  const size_t room = CaverphoneLength - stream.code_length;
  std::memcpy(stream.code + stream.code_length, in, std::min(n, room));
  stream.code_length += std::min(n, room);
}

}  // namespace

void CaverphoneAdd(CaverphoneStream& stream, const uint8_t* letters, size_t count) {
  stream.any_letter = stream.any_letter || count > 0;
  uint8_t lower[CaverphoneStream::Run];
  for (size_t at = 0; at < count; at += sizeof lower) {
    const size_t n = std::min(count - at, sizeof lower);
    for (size_t i = 0; i < n; ++i) lower[i] = letters[at + i] | 0x20;
    Pipe(stream, lower, n, false);
  }
}

size_t CaverphoneFinish(CaverphoneStream& stream, uint8_t* out) {
  if (!stream.any_letter) return 0;
  static constexpr uint8_t None[1] = {};
  Pipe(stream, None, 0, true);
  std::memset(out, '1', CaverphoneLength);
  std::memcpy(out, stream.code, stream.code_length);
  return CaverphoneLength;
}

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
