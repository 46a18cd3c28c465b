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

#include "soundex/kernels.h"
#include "soundex/letter_buffer.h"
#include "soundex/page_reads.h"
#include "soundex/short_names.h"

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

#if defined(QUILMARK_SHORT_NAMES)
// Names of up to 32 letters, all of them at once in one register: each pass of the plan a
// few instructions for the whole name. A character at a time, a pass costs more the
// longer the name, and a longer name (one of several parts) holds the characters of more
// rules, so that fewer passes are skipped. A character dropped becomes 0 in its place,
// and the places are closed up when the code is written; the plan allows that while no
// later rule could read across such a place (VectorPlanHolds).
constexpr size_t VectorLength = 32;
#define CAVERPHONE_LANES_OP [[QUILMARK_SHORT_NAMES_TARGET, gnu::always_inline]] inline

// Whether a string with 0s where characters were dropped codes, pass by pass, as the
// string closed up: before the first pass that drops, only a last character is ever
// dropped (the name just shorter); after a run is made one character, its place left
// behind follows a run's character, which no later rule reads more than one character
// with; after any other character is dropped, a rule reads one character, the last; every
// rule of several characters writes as many as it reads; and 0 is nobody's character.
constexpr bool VectorPlanHolds() {
  bool after_runs = false, after_drops = false;
  CharacterSet run_characters;
  for (size_t p = 0; p < ThePlan.pass_count; ++p) {
    const Pass& pass = ThePlan.passes[p];
    const CharacterMap& map = ThePlan.maps[pass.index];
    if (pass.kind != PassKind::Rule) {
      if (map[0] != 0) return false;
      if (pass.kind == PassKind::Runs) {
        if (after_runs || after_drops) return false;
        for (size_t ch = 0; ch < Characters; ++ch)
          if (map[ch] != 0) {
            run_characters.Add(uint8_t(ch));
            run_characters.Add(map[ch]);
          }
        after_runs = true;
      }
      if (pass.kind == PassKind::FirstLetter && after_drops) return false;
      after_drops = after_drops || (pass.kind == PassKind::Letters && pass.drops);
      continue;
    }
    const Rule& rule = Rules[pass.index];
    if (rule.from.empty() || rule.from.ends_with('+')) return false;
    if (rule.to.size() != rule.from.size() &&
        !(rule.at == At::End && rule.from.size() == 1 && rule.to.empty()))
      return false;
    if (rule.from.size() > 6) return false;
    CharacterSet reads;
    for (const char ch : rule.from) reads.Add(uint8_t(ch));
    if (after_runs && rule.from.size() > 1 && reads.Meets(run_characters)) return false;
    if (after_drops && (rule.from.size() > 1 || rule.at == At::Start)) return false;
  }
  return true;
}
static_assert(VectorPlanHolds());

// Whether two matches of PATTERN can overlap: one of them is then not a match.
constexpr bool Overlaps(std::string_view pattern) {
  for (size_t d = 1; d < pattern.size(); ++d)
    if (pattern.substr(d) == pattern.substr(0, pattern.size() - d)) return true;
  return false;
}

CAVERPHONE_LANES_OP __m256i Splat(uint8_t ch) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(SplatRows[ch].data()));
}
// The character K places on at each place, 0 past the end.
template <size_t K>
CAVERPHONE_LANES_OP __m256i Ahead(__m256i x) {
  if constexpr (K == 0) {
    return x;
  } else {
    const __m256i high = _mm256_permute2x128_si256(x, x, 0x81);
    if constexpr (K < 16) return _mm256_alignr_epi8(high, x, K);
    else return _mm256_srli_si256(high, K - 16);
  }
}
// The character K places back at each place, 0 before the start.
template <size_t K>
CAVERPHONE_LANES_OP __m256i Behind(__m256i x) {
  if constexpr (K == 0) {
    return x;
  } else {
    const __m256i low = _mm256_permute2x128_si256(x, x, 0x08);
    if constexpr (K < 16) return _mm256_alignr_epi8(x, low, 16 - K);
    else return _mm256_slli_si256(low, K - 16);
  }
}
CAVERPHONE_LANES_OP __m256i Places(uint8_t at) {
  const __m256i numbers = _mm256_load_si256(reinterpret_cast<const __m256i*>(PlaceNumbers.data()));
  return _mm256_cmpeq_epi8(numbers, _mm256_set1_epi8(char(at)));
}
// The places of the bits of MASK, as bytes of all ones.
CAVERPHONE_LANES_OP __m256i PlacesOf(uint32_t mask) {
  const __m256i bytes =
      _mm256_shuffle_epi8(_mm256_set1_epi32(int(mask)),
                          _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2,
                                           2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3));
  const __m256i bits = _mm256_set1_epi64x(int64_t(0x8040201008040201));
  return _mm256_cmpeq_epi8(_mm256_and_si256(bytes, bits), bits);
}

// The places where rule R's characters start, before any rule is taken at its place.
template <size_t R, size_t... K>
CAVERPHONE_LANES_OP __m256i Starts(__m256i x, std::index_sequence<K...>) {
  return (_mm256_cmpeq_epi8(Ahead<K>(x), Splat(uint8_t(Rules[R].from[K]))) & ...);
}
template <size_t R>
CAVERPHONE_LANES_OP __m256i Starts(__m256i x) {
  return Starts<R>(x, std::make_index_sequence<Rules[R].from.size()>());
}

// Writes rule R's replacement at the places of STARTS.
template <size_t R, size_t K>
CAVERPHONE_LANES_OP __m256i ReplaceAt(__m256i x, __m256i starts) {
  if constexpr (Rules[R].to[K] == Rules[R].from[K]) return x;
  else return _mm256_blendv_epi8(x, Splat(uint8_t(Rules[R].to[K])), Behind<K>(starts));
}
template <size_t R, size_t... K>
CAVERPHONE_LANES_OP __m256i Replace(__m256i x, [[maybe_unused]] __m256i starts,
                                    std::index_sequence<K...>) {
  ((x = ReplaceAt<R, K>(x, starts)), ...);
  return x;
}
template <size_t R>
CAVERPHONE_LANES_OP __m256i Replace(__m256i x, __m256i starts) {
  return Replace<R>(x, starts, std::make_index_sequence<Rules[R].to.size()>());
}

// The last place with a character, or -1.
CAVERPHONE_LANES_OP int LastPlace(__m256i x) {
  const uint32_t held =
      ~uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, _mm256_setzero_si256())));
  return held == 0 ? -1 : 31 - __builtin_clz(held);
}

// Rule R's characters from the first place on, for a rule at the start: one comparison.
template <size_t R>
alignas(32) constexpr std::array<uint8_t, VectorLength> FirstPlaces = [] {
  std::array<uint8_t, VectorLength> places{};
  for (size_t k = 0; k < Rules[R].from.size(); ++k) places[k] = uint8_t(Rules[R].from[k]);
  return places;
}();

template <size_t R>
CAVERPHONE_LANES_OP __m256i VectorRule(__m256i x) {
  constexpr Rule rule = Rules[R];
  if constexpr (rule.at == At::Start) {
    constexpr uint32_t all = (uint32_t(1) << rule.from.size()) - 1;
    const __m256i first =
        _mm256_load_si256(reinterpret_cast<const __m256i*>(FirstPlaces<R>.data()));
    const uint32_t same = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, first)));
    return (same & all) == all ? Replace<R>(x, Places(0)) : x;
  }
  const __m256i starts = Starts<R>(x);
  if constexpr (rule.at == At::End) {
    const int last = LastPlace(x);
    const int start = last + 1 - int(rule.from.size());
    if (start < 0 || ((uint32_t(_mm256_movemask_epi8(starts)) >> start) & 1) == 0) return x;
    if constexpr (rule.to.empty()) return _mm256_andnot_si256(Places(uint8_t(last)), x);
    return Replace<R>(x, Places(uint8_t(start)));
  } else {
    uint32_t found = uint32_t(_mm256_movemask_epi8(starts));
    if (found == 0) return x;
    if constexpr (Overlaps(rule.from)) {
      // Left to right, a match starting inside the one before is none.
      uint32_t kept = 0, rest = found;
      int free_from = 0;
      while (rest != 0) {
        const int at = __builtin_ctz(rest);
        rest &= rest - 1;
        if (at < free_from) continue;
        kept |= uint32_t(1) << at;
        free_from = at + int(rule.from.size());
      }
      if (kept != found) return Replace<R>(x, PlacesOf(kept));
    }
    return Replace<R>(x, starts);
  }
}

// Character C as MAP makes it, at the places of ONLY where X holds it, into MAPPED.
// A run pass's map has 0 for every character it keeps.
template <size_t M, bool Runs, size_t C>
CAVERPHONE_LANES_OP __m256i MapOne(__m256i mapped, __m256i x, __m256i only) {
  constexpr uint8_t becomes = ThePlan.maps[M][C];
  if constexpr (C == 0 || becomes == C || (Runs && becomes == 0)) return mapped;
  else
    return _mm256_blendv_epi8(mapped, Splat(becomes),
                              _mm256_and_si256(only, _mm256_cmpeq_epi8(x, Splat(uint8_t(C)))));
}
// Every character of MAP that changes, changed at once.
template <size_t M, bool Runs, size_t... C>
CAVERPHONE_LANES_OP __m256i VectorMap(__m256i x, __m256i only, std::index_sequence<C...>) {
  __m256i mapped = x;
  ((mapped = MapOne<M, Runs, C>(mapped, x, only)), ...);
  return mapped;
}
template <size_t M, bool Runs = false>
CAVERPHONE_LANES_OP __m256i VectorMap(__m256i x, __m256i only) {
  return VectorMap<M, Runs>(x, only, std::make_index_sequence<Characters>());
}
// The places of X that hold a character of a run, by map M.
template <size_t M, size_t... C>
CAVERPHONE_LANES_OP __m256i InRuns(__m256i x, std::index_sequence<C...>) {
  __m256i in_runs = _mm256_setzero_si256();
  ((in_runs = ThePlan.maps[M][C] != 0
                  ? _mm256_or_si256(in_runs, _mm256_cmpeq_epi8(x, Splat(uint8_t(C))))
                  : in_runs),
   ...);
  return in_runs;
}

template <size_t P>
CAVERPHONE_LANES_OP __m256i VectorPass(__m256i x) {
  constexpr Pass pass = ThePlan.passes[P];
  if constexpr (pass.kind == PassKind::Rule) {
    return VectorRule<pass.index>(x);
  } else if constexpr (pass.kind == PassKind::Letters) {
    return VectorMap<pass.index>(x, _mm256_set1_epi8(-1));
  } else if constexpr (pass.kind == PassKind::FirstLetter) {
    return VectorMap<pass.index>(x, Places(0));
  } else {
    // A run's first character stands for it; the rest of it is dropped. The map of a run
    // pass gives, for a character of a run, what stands for it (0 for the others).
    const __m256i in_runs = InRuns<pass.index>(x, std::make_index_sequence<Characters>());
    const __m256i repeats = _mm256_and_si256(in_runs, _mm256_cmpeq_epi8(x, Behind<1>(x)));
    return _mm256_andnot_si256(repeats, VectorMap<pass.index, true>(x, in_runs));
  }
}
template <size_t... P>
CAVERPHONE_LANES_OP __m256i VectorPasses(__m256i x, std::index_sequence<P...>) {
  ((x = VectorPass<P>(x)), ...);
  return x;
}

// The code of the lower-case letters of X, 0 past them, in VectorLength places.
CAVERPHONE_LANES_OP void VectorCode(__m256i x, uint8_t* out) {
  x = VectorPasses(x, std::make_index_sequence<ThePlan.pass_count>());
  alignas(32) uint8_t coded[VectorLength];
  _mm256_store_si256(reinterpret_cast<__m256i*>(coded), x);
  uint32_t held = ~uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, _mm256_setzero_si256())));
  std::memset(out, '1', CaverphoneLength);
  for (size_t k = 0; k < CaverphoneLength && held != 0; ++k, held &= held - 1)
    out[k] = coded[__builtin_ctz(held)];
}

// The letters of a name of 1 to VectorLength at LETTERS, where 32 bytes can be read: its
// code.
[[QUILMARK_SHORT_NAMES_TARGET]] void VectorLettersCode(const uint8_t* letters, size_t n,
                                                       uint8_t* out) {
  const __m256i numbers = _mm256_load_si256(reinterpret_cast<const __m256i*>(PlaceNumbers.data()));
  const __m256i inside = _mm256_cmpgt_epi8(_mm256_set1_epi8(char(n)), numbers);
  const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(letters));
  VectorCode(_mm256_and_si256(_mm256_or_si256(x, _mm256_set1_epi8(0x20)), inside), out);
}

// A name with more characters other than letters than this is left to the letter reading.
constexpr int VectorSeparators = 4;
// What VectorNameCode returns for a name it leaves to the letter reading.
constexpr size_t NotRead = ~size_t(0);

// A name of 1 to VectorLength bytes, all of them ASCII up to "z" (most names, those of
// several parts too): every setting reads its letters the same way, A-Z and a-z, and
// drops the rest (a blank, a hyphen, an apostrophe ...), which are closed up here in the
// register, one at a time, the last first. Its code, or NotRead.
[[QUILMARK_SHORT_NAMES_TARGET]] size_t VectorNameCode(const uint8_t* chars, size_t length,
                                                      uint8_t* out) {
  alignas(32) uint8_t copy[VectorLength];
  const uint8_t* from = chars;
  if (!MayReadFrom(chars, VectorLength)) [[unlikely]] {
    std::memset(copy, 0, sizeof copy);
    std::memcpy(copy, chars, length);
    from = copy;
  }
  const __m256i numbers = _mm256_load_si256(reinterpret_cast<const __m256i*>(PlaceNumbers.data()));
  const __m256i inside = _mm256_cmpgt_epi8(_mm256_set1_epi8(char(length)), numbers);
  const __m256i bytes =
      _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)), inside);
  // Signed: a byte from 80h is below 0.
  const __m256i beyond = _mm256_or_si256(_mm256_cmpgt_epi8(bytes, _mm256_set1_epi8('z')),
                                         _mm256_cmpgt_epi8(_mm256_setzero_si256(), bytes));
  if (!_mm256_testz_si256(beyond, beyond)) return NotRead;
  const __m256i lower = _mm256_or_si256(bytes, _mm256_set1_epi8(0x20));
  const __m256i letter = _mm256_and_si256(_mm256_cmpgt_epi8(lower, _mm256_set1_epi8('a' - 1)),
                                          _mm256_cmpgt_epi8(_mm256_set1_epi8('z' + 1), lower));
  __m256i x = _mm256_and_si256(lower, letter);
  uint32_t others = uint32_t(_mm256_movemask_epi8(_mm256_andnot_si256(letter, inside)));
  const int separators = __builtin_popcount(others);
  if (separators == int(length)) return 0;  // no letter, no code
  if (separators > VectorSeparators) return NotRead;
  for (; others != 0; others &= ~(uint32_t(1) << (31 - __builtin_clz(others)))) {
    const int at = 31 - __builtin_clz(others);
    x = _mm256_blendv_epi8(x, Ahead<1>(x),
                           _mm256_cmpgt_epi8(numbers, _mm256_set1_epi8(char(at - 1))));
  }
  VectorCode(x, out);
  return CaverphoneLength;
}
#undef CAVERPHONE_LANES_OP
#endif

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
#if defined(QUILMARK_SHORT_NAMES)
  if (length - 1 < VectorLength && ActiveKernel() == Kernel::Avx2) [[likely]] {
    const size_t code = VectorNameCode(chars, length, out);
    if (code != NotRead) return code;
  }
#endif
  LetterBuffer buffer;
  ReadLetters(chars, length, settings, buffer);
  uint8_t* s = buffer.letters;
  size_t n = buffer.count;
  if (n == 0) return 0;
#if defined(QUILMARK_SHORT_NAMES)
  // The buffer holds at least VectorLength bytes from its first letter.
  static_assert(LetterBuffer::Inline + LetterBuffer::Margin >= VectorLength);
  if (n <= VectorLength && ActiveKernel() == Kernel::Avx2) [[likely]] {
    VectorLettersCode(s, n, out);
    return CaverphoneLength;
  }
#endif
  for (size_t i = 0; i < n; ++i) s[i] |= 0x20;  // to lower case
  uint64_t present = CharactersOf(s, n);
  ApplyGroups(s, n, present, std::make_index_sequence<ThePlan.group_count>());
  std::memset(out, '1', CaverphoneLength);
  std::memcpy(out, s, std::min(n, CaverphoneLength));
  return CaverphoneLength;
}

}  // namespace quilmark::soundex
