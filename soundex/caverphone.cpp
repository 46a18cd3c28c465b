// The rules as a table, applied in turn to the letters in their own buffer as the
// published rules apply them: each replaces every match, left to right, never matching
// what it has just written. No rule lengthens the text, so each works in place, reading
// ahead of where it writes.
#include "soundex/caverphone.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <string_view>
#include <utility>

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

// The length of rule R's match at S[AT, N), or 0 for none.
template <size_t R>
[[gnu::always_inline]] inline size_t MatchAt(const uint8_t* s, size_t at, size_t n) {
  constexpr const Rule& rule = Rules[R];
  if constexpr (rule.from.size() == 2 && rule.from[1] == '+') {
    size_t end = at;
    while (end < n && s[end] == uint8_t(rule.from[0])) ++end;
    return end - at;
  } else {
    if (n - at < rule.from.size()) return 0;
    for (size_t k = 0; k < rule.from.size(); ++k)
      if (s[at + k] != uint8_t(rule.from[k])) return 0;
    return rule.at == At::End && at + rule.from.size() != n ? 0 : rule.from.size();
  }
}

// Applies rule R to S[0, N), in place; returns the new length.
template <size_t R>
[[gnu::always_inline]] inline size_t Apply(uint8_t* s, size_t n) {
  constexpr const Rule& rule = Rules[R];
  if constexpr (rule.at != At::Anywhere) {
    const size_t at = rule.at == At::Start ? 0 : n - std::min(n, rule.from.size());
    const size_t matched = MatchAt<R>(s, at, n);
    if (matched == 0) return n;
    std::memmove(s + at + rule.to.size(), s + at + matched, n - at - matched);
    for (size_t k = 0; k < rule.to.size(); ++k) s[at + k] = uint8_t(rule.to[k]);
    return n - matched + rule.to.size();
  } else {
    const uint8_t first = uint8_t(rule.from[0]);
    size_t write = 0;
    for (size_t read = 0; read < n;) {
      const size_t matched = s[read] == first ? MatchAt<R>(s, read, n) : 0;
      if (matched == 0) {
        s[write++] = s[read++];
      } else {
        for (size_t k = 0; k < rule.to.size(); ++k) s[write + k] = uint8_t(rule.to[k]);
        write += rule.to.size();
        read += matched;
      }
    }
    return write;
  }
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

// Most rules find nothing in a given name, and most of the rest replace or drop one
// letter wherever it stands. So the rules are applied as passes. A rule that replaces or
// drops one letter, whatever is around it, is a pass through a table of what becomes of
// each letter; two such tables are one, the one after the other, when they stand side by
// side, or when the rules between them share no character with one of the two that drops
// nothing, which may then be moved past them. Rules that each make a run of one letter
// one character, side by side, are one pass (no such rule writes what another reads).
// Rules that each replace a first letter, side by side, are one table for the first letter.
// Every other rule is a pass of its own. A pass is skipped, in one test, when the name
// lacks the characters it needs: any of those a table changes, every one of a rule's;
// rules side by side that all need a character that none of them writes are skipped
// together when it is missing.
constexpr bool IsLetterRule(const Rule& rule) {
  return rule.at == At::Anywhere && rule.from.size() == 1 && rule.to.size() <= 1;
}
constexpr bool IsFirstLetterRule(const Rule& rule) {
  return rule.at == At::Start && rule.from.size() == 1 && rule.to.size() == 1;
}
constexpr bool IsRunRule(const Rule& rule) {
  return rule.from.size() == 2 && rule.from[1] == '+' && rule.to.size() == 1;
}

// A set of characters by their low six bits: a character sharing them with one of the set
// only costs a pass that finds nothing, or two passes not made one.
constexpr uint64_t Bit(uint8_t ch) { return uint64_t(1) << (ch & 63); }
constexpr uint64_t Bits(std::string_view chars) {
  uint64_t bits = 0;
  for (const char ch : chars) bits |= ch == '+' ? 0 : Bit(uint8_t(ch));
  return bits;
}

// A set of characters exactly, for whether two passes share one.
struct CharacterSet {
  uint64_t halves[2] = {0, 0};
  constexpr void Add(uint8_t ch) { halves[(ch >> 6) & 1] |= uint64_t(1) << (ch & 63); }
  constexpr void Add(const CharacterSet& other) {
    for (size_t h = 0; h < 2; ++h) halves[h] |= other.halves[h];
  }
  constexpr bool Meets(const CharacterSet& other) const {
    return ((halves[0] & other.halves[0]) | (halves[1] & other.halves[1])) != 0;
  }
};

enum class PassKind : uint8_t { Rule, Letters, Runs, FirstLetter };

// The characters the coding holds: lower-case letters, upper-case letters and digits.
constexpr size_t Characters = 128;
using CharacterMap = std::array<uint8_t, Characters>;  // Letters: 0 drops; Runs: 0 keeps

struct Pass {
  PassKind kind = PassKind::Rule;
  uint8_t index = 0;     // into Rules, or into the maps
  bool drops = false;    // Letters: some character dropped
  uint64_t needs = 0;    // Bit of each character: Rule, all of them; Letters and Runs, any
  uint64_t puts = 0;     // Rule: Bit of each character it writes
  CharacterSet touches;  // each character read or written
  CharacterMap map{};    // while the plan is made
};

// Passes side by side, skipped together unless the name has every character of GUARD.
struct Group {
  uint8_t first = 0, count = 0;
  uint64_t guard = 0;
};

struct Plan {
  size_t pass_count = 0, map_count = 0, group_count = 0;
  std::array<Pass, std::size(Rules)> passes{};
  std::array<CharacterMap, std::size(Rules)> maps{};
  std::array<Group, std::size(Rules)> groups{};
};

constexpr Pass RulePass(size_t r) {
  const Rule& rule = Rules[r];
  Pass pass;
  for (const std::string_view chars : {rule.from, rule.to})
    for (const char ch : chars) pass.touches.Add(uint8_t(ch));
  if (IsLetterRule(rule) || IsRunRule(rule) || IsFirstLetterRule(rule)) {
    const bool letters = !IsRunRule(rule);
    pass.kind = IsLetterRule(rule) ? PassKind::Letters
                : letters          ? PassKind::FirstLetter
                                   : PassKind::Runs;
    for (size_t ch = 0; ch < Characters; ++ch) pass.map[ch] = letters ? uint8_t(ch) : 0;
    pass.map[uint8_t(rule.from[0])] = rule.to.empty() ? 0 : uint8_t(rule.to[0]);
    pass.drops = rule.to.empty();
    return pass;
  }
  pass.index = uint8_t(r);
  pass.needs = Bits(rule.from);
  pass.puts = Bits(rule.to);
  return pass;
}

// EARLIER's table, then LATER's.
constexpr void Compose(Pass& earlier, const Pass& later) {
  for (uint8_t& becomes : earlier.map) becomes = later.map[becomes];  // 0 stays 0
  earlier.drops |= later.drops;
  earlier.touches.Add(later.touches);
}

constexpr Plan MakePlan() {
  Plan plan;
  auto& passes = plan.passes;
  size_t& count = plan.pass_count;
  for (size_t r = 0; r < std::size(Rules); ++r) {
    Pass pass = RulePass(r);
    if (pass.kind == PassKind::Runs && count > 0 && passes[count - 1].kind == PassKind::Runs) {
      passes[count - 1].map[uint8_t(Rules[r].from[0])] = uint8_t(Rules[r].to[0]);
      passes[count - 1].touches.Add(pass.touches);
      continue;
    }
    if (pass.kind == PassKind::FirstLetter && count > 0 &&
        passes[count - 1].kind == PassKind::FirstLetter) {
      Compose(passes[count - 1], pass);
      continue;
    }
    if (pass.kind == PassKind::Letters) {
      size_t table = count;  // the last table before
      while (table > 0 && passes[table - 1].kind != PassKind::Letters) --table;
      if (table > 0) {
        Pass& before = passes[table - 1];
        CharacterSet between;
        for (size_t k = table; k < count; ++k) between.Add(passes[k].touches);
        if (!pass.drops && !between.Meets(pass.touches)) {  // this one moves back
          Compose(before, pass);
          continue;
        }
        if (!before.drops && !between.Meets(before.touches)) {  // that one moves on
          Pass merged = before;
          Compose(merged, pass);
          for (size_t k = table; k < count; ++k) passes[k - 1] = passes[k];
          passes[count - 1] = merged;
          continue;
        }
      }
    }
    passes[count++] = pass;
  }
  for (size_t p = 0; p < count; ++p) {
    Pass& pass = passes[p];
    if (pass.kind == PassKind::Rule) continue;
    for (size_t ch = 0; ch < Characters; ++ch)
      if (pass.map[ch] != (pass.kind == PassKind::Runs ? 0 : ch)) pass.needs |= Bit(uint8_t(ch));
    pass.index = uint8_t(plan.map_count);
    plan.maps[plan.map_count++] = pass.map;
  }
  for (size_t p = 0; p < count;) {
    Group& group = plan.groups[plan.group_count++];
    group.first = uint8_t(p);
    group.count = 1;
    if (passes[p].kind == PassKind::Rule) {
      uint64_t guard = passes[p].needs, puts = passes[p].puts;
      for (size_t q = p + 1; q < count && passes[q].kind == PassKind::Rule; ++q) {
        const uint64_t narrower = guard & passes[q].needs, more = puts | passes[q].puts;
        if (narrower == 0 || (narrower & more) != 0) break;
        guard = narrower;
        puts = more;
        ++group.count;
      }
      group.guard = group.count > 1 ? guard : 0;
    }
    p += group.count;
  }
  return plan;
}
constexpr Plan ThePlan = MakePlan();

inline uint64_t CharactersOf(const uint8_t* s, size_t n) {
  uint64_t present = 0;
  for (size_t i = 0; i < n; ++i) present |= Bit(s[i]);
  return present;
}

// The passes leave PRESENT the characters of the result, or more: a table pass knows
// them exactly, a rule adds what it writes.
template <bool Drops>
[[gnu::always_inline]] inline size_t ApplyLetters(const CharacterMap& map, uint8_t* s, size_t n,
                                                  uint64_t& present) {
  size_t write = 0;
  uint64_t seen = 0;
  for (size_t read = 0; read < n; ++read) {
    const uint8_t ch = map[s[read]];
    if constexpr (Drops) {
      s[write] = ch;
      write += ch != 0;
    } else {
      s[read] = ch;
    }
    seen |= Bit(ch);
  }
  present = seen;
  return Drops ? write : n;
}

[[gnu::always_inline]] inline size_t ApplyRuns(const CharacterMap& map, uint8_t* s, size_t n,
                                               uint64_t& present) {
  size_t write = 0;
  uint64_t seen = 0;
  uint8_t before = 0;
  for (size_t read = 0; read < n; ++read) {
    const uint8_t ch = s[read], run = map[ch];
    const uint8_t put = run != 0 ? run : ch;
    s[write] = put;
    write += run == 0 || ch != before;  // a run's first character stands for it
    seen |= Bit(put);
    before = ch;
  }
  present = seen;
  return write;
}

// Every pass inlined with its own constants: the test whether a pass is needed is then a
// mask and a compare.
template <size_t P>
[[gnu::always_inline]] inline void ApplyPass(uint8_t* s, size_t& n, uint64_t& present) {
  constexpr Pass pass = ThePlan.passes[P];
  const uint64_t found = present & pass.needs;
  if constexpr (pass.kind == PassKind::Rule) {
    if (found != pass.needs) return;
    n = Apply<pass.index>(s, n);
    present |= pass.puts;
  } else if constexpr (pass.kind == PassKind::Letters) {
    if (found != 0) n = ApplyLetters<pass.drops>(ThePlan.maps[pass.index], s, n, present);
  } else if constexpr (pass.kind == PassKind::FirstLetter) {
    if (found != 0 && n != 0) {
      s[0] = ThePlan.maps[pass.index][s[0]];
      present |= Bit(s[0]);
    }
  } else {
    if (found != 0) n = ApplyRuns(ThePlan.maps[pass.index], s, n, present);
  }
}

template <size_t G>
[[gnu::always_inline]] inline void ApplyGroup(uint8_t* s, size_t& n, uint64_t& present) {
  constexpr Group group = ThePlan.groups[G];
  if ((present & group.guard) != group.guard) return;
  [&]<size_t... K>(std::index_sequence<K...>) { (ApplyPass<group.first + K>(s, n, present), ...); }
  (std::make_index_sequence<group.count>());
}

template <size_t... G>
[[gnu::always_inline]] inline void ApplyGroups(uint8_t* s, size_t& n, uint64_t& present,
                                               std::index_sequence<G...>) {
  (ApplyGroup<G>(s, n, present), ...);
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
  uint64_t present = CharactersOf(s, n);
  ApplyGroups(s, n, present, std::make_index_sequence<ThePlan.group_count>());
  std::memset(out, '1', CaverphoneLength);
  std::memcpy(out, s, std::min(n, CaverphoneLength));
  return CaverphoneLength;
}

}  // namespace quilmark::soundex
