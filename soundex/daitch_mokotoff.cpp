// The chart is compiled into groups of packed letters, so that a group is matched with
// one mask and one compare against the next eight letters of the name. Each branch keeps its
// digits and the sound of the group coded last, which decides whether the next sound
// repeats it. Branches are kept in a fixed array; nothing is allocated.
#include "soundex/daitch_mokotoff.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>

#include "soundex/daitch_mokotoff_rules.h"
#include "soundex/name_letters.h"

namespace quilmark::soundex {
namespace {

// What a group codes in one column of the chart: up to two digits.
struct Sound {
  uint8_t length = 0;
  uint8_t digits[2] = {};
  constexpr bool operator==(const Sound&) const = default;
};

// One or two sounds, by their place in Chart::sounds.
struct Column {
  uint8_t count = 0;
  uint8_t sound[2] = {};
};

enum Place : uint8_t { AtStart, BeforeVowel, Elsewhere };
static_assert(Elsewhere - 1 == BeforeVowel);

struct Group {
  uint64_t letters = 0;  // the first letter in the low byte
  uint64_t mask = 0;
  uint8_t length = 0;
  Column columns[3];  // by Place
};

constexpr size_t MaxSounds = 24;
constexpr size_t MaxGroups = 128;
constexpr uint8_t NothingYet = MaxSounds;  // the sound before the first group

struct Chart {
  Sound sounds[MaxSounds];
  size_t sound_count = 0;
  Group groups[MaxGroups];
  size_t group_count = 0;
  uint16_t first[27] = {};  // the groups of letter L are first[L - 'A'] to first[L - 'A' + 1]
  // By the first two letters (the second 26 for none): the groups that may match there,
  // longest first, ending with the first letter alone. Entries start[k] to start[k + 1].
  uint16_t start[26 * 27 + 1] = {};
  uint8_t candidates[26 * 27 + MaxGroups] = {};
  // Whether sound [last] ends with sound [next], so that next repeats what was just coded.
  bool repeats[MaxSounds + 1][MaxSounds] = {};
};

constexpr uint8_t InternSound(Chart& chart, std::string_view digits) {
  Sound sound;
  sound.length = uint8_t(digits.size());
  for (size_t k = 0; k < digits.size(); ++k) sound.digits[k] = uint8_t(digits[k]);
  for (size_t i = 0; i < chart.sound_count; ++i)
    if (chart.sounds[i] == sound) return uint8_t(i);
  chart.sounds[chart.sound_count] = sound;
  return uint8_t(chart.sound_count++);
}

constexpr Column ColumnOf(Chart& chart, std::string_view text) {
  Column column;
  const size_t bar = text.find('|');
  column.sound[column.count++] = InternSound(chart, text.substr(0, bar));
  if (bar != std::string_view::npos)
    column.sound[column.count++] = InternSound(chart, text.substr(bar + 1));
  return column;
}

constexpr bool EndsWith(const Sound& last, const Sound& next) {
  if (next.length > last.length) return false;
  for (size_t k = 0; k < next.length; ++k)
    if (last.digits[last.length - next.length + k] != next.digits[k]) return false;
  return true;
}

constexpr Chart CompileChart() {
  Chart chart;
  for (const DaitchMokotoffRow& row : DaitchMokotoffChart) {
    const Column columns[3] = {ColumnOf(chart, row.at_start), ColumnOf(chart, row.before_vowel),
                               ColumnOf(chart, row.other)};
    for (size_t from = 0; from < row.groups.size();) {
      size_t to = row.groups.find(' ', from);
      if (to == std::string_view::npos) to = row.groups.size();
      Group group;
      group.length = uint8_t(to - from);
      for (size_t k = 0; k < group.length; ++k) {
        group.letters |= uint64_t(uint8_t(row.groups[from + k])) << (8 * k);
        group.mask |= uint64_t(0xFF) << (8 * k);
      }
      std::copy(columns, columns + 3, group.columns);
      chart.groups[chart.group_count++] = group;
      from = to + 1;
    }
  }
  // By first letter, the longest group first.
  std::sort(chart.groups, chart.groups + chart.group_count, [](const Group& a, const Group& b) {
    if (uint8_t(a.letters) != uint8_t(b.letters)) return uint8_t(a.letters) < uint8_t(b.letters);
    return a.length > b.length;
  });
  size_t g = 0;
  for (uint8_t letter = 'A'; letter <= 'Z'; ++letter) {
    chart.first[letter - 'A'] = uint16_t(g);
    while (g < chart.group_count && uint8_t(chart.groups[g].letters) == letter) ++g;
  }
  chart.first[26] = uint16_t(g);
  size_t n = 0;
  for (size_t first = 0; first < 26; ++first) {
    for (size_t second = 0; second < 27; ++second) {
      chart.start[first * 27 + second] = uint16_t(n);
      for (size_t i = chart.first[first]; i < chart.first[first + 1]; ++i) {
        const Group& group = chart.groups[i];
        const bool fits =
            group.length == 1 || (second < 26 && uint8_t(group.letters >> 8) == 'A' + second);
        if (fits) chart.candidates[n++] = uint8_t(i);
      }
    }
  }
  chart.start[26 * 27] = uint16_t(n);
  for (size_t last = 0; last < chart.sound_count; ++last)
    for (size_t next = 0; next < chart.sound_count; ++next)
      chart.repeats[last][next] = EndsWith(chart.sounds[last], chart.sounds[next]);
  // Nothing comes before the first group, so only a sound of no digits repeats that.
  for (size_t next = 0; next < chart.sound_count; ++next)
    chart.repeats[NothingYet][next] = chart.sounds[next].length == 0;
  return chart;
}

constexpr Chart TheChart = CompileChart();

constexpr bool EveryLetterHasAGroupOfItsOwn() {
  for (uint8_t letter = 'A'; letter <= 'Z'; ++letter) {
    const size_t last = TheChart.first[letter - 'A' + 1];
    if (last == TheChart.first[letter - 'A'] || TheChart.groups[last - 1].length != 1) return false;
  }
  return true;
}
static_assert(EveryLetterHasAGroupOfItsOwn());
static_assert(TheChart.sound_count < MaxSounds && TheChart.group_count <= MaxGroups);
static_assert(DaitchMokotoffLongestGroup < 8, "a group and the letter after it fit the window");

[[gnu::always_inline]] inline const Group& LongestGroup(uint64_t window) {
  const uint8_t second = uint8_t(window >> 8);
  const size_t key = size_t(uint8_t(window) - 'A') * 27 + (second != 0 ? second - 'A' : 26);
  const uint8_t* candidate = TheChart.candidates + TheChart.start[key];
  while ((window & TheChart.groups[*candidate].mask) != TheChart.groups[*candidate].letters)
    ++candidate;  // the first letter alone always matches
  return TheChart.groups[*candidate];
}

constexpr uint32_t Vowels =
    1u << ('A' & 31) | 1u << ('E' & 31) | 1u << ('I' & 31) | 1u << ('O' & 31) | 1u << ('U' & 31);

// LETTER is A-Z or 0, which is no vowel.
constexpr bool IsVowel(uint8_t letter) { return (Vowels >> (letter & 31)) & 1; }
static_assert(IsVowel('A') && IsVowel('U') && !IsVowel('Y') && !IsVowel(0));

// Packed in a word: six digit bytes (0 where there is none yet), the length, then the
// sound coded last (or NothingYet). Appending is a shift and an or.
struct Branch {
  uint64_t bits;
};

constexpr uint64_t DigitBits = (uint64_t(1) << (8 * DaitchMokotoffLength)) - 1;
constexpr uint64_t ZeroCharacters = 0x303030303030;  // or-ed in, "0" where there is no digit

constexpr unsigned LengthOf(Branch branch) { return unsigned(branch.bits >> 48) & 0xFF; }
constexpr uint8_t LastOf(Branch branch) { return uint8_t(branch.bits >> 56); }

bool SameBranch(Branch a, Branch b) { return a.bits == b.bits; }

// The digit characters of each sound, the first in the low byte.
constexpr std::array<uint64_t, MaxSounds> SoundDigits = [] {
  std::array<uint64_t, MaxSounds> digits{};
  for (size_t i = 0; i < TheChart.sound_count; ++i)
    for (size_t k = 0; k < TheChart.sounds[i].length; ++k)
      digits[i] |= uint64_t(TheChart.sounds[i].digits[k]) << (8 * k);
  return digits;
}();

[[gnu::always_inline]] inline void Code(Branch& branch, uint8_t sound_index) {
  const unsigned length = LengthOf(branch);
  uint64_t digits = branch.bits & DigitBits;
  // Without branches: whether a sound repeats the one before is as good as random.
  const uint64_t coded = TheChart.repeats[LastOf(branch)][sound_index] ? 0 : ~uint64_t(0);
  digits |= (SoundDigits[sound_index] << (8 * length)) & DigitBits & coded;
  const unsigned added = TheChart.sounds[sound_index].length & unsigned(coded);
  const unsigned new_length = std::min<unsigned>(DaitchMokotoffLength, length + added);
  // A full code no longer changes, so what it ended with no longer tells branches apart.
  const uint64_t last = new_length < DaitchMokotoffLength ? sound_index : NothingYet;
  branch.bits = digits | uint64_t(new_length) << 48 | last << 56;
}

struct Branches {
  Branch list[DaitchMokotoffMaxCodes];
  size_t count;
};

// Each branch goes on once with each of the column's sounds; a branch that another
// already equals is dropped, and so is every one past the limit.
void Split(Branches& branches, const Column& column) {
  Branch next[DaitchMokotoffMaxCodes];
  size_t count = 0;
  for (size_t b = 0; b < branches.count && count < DaitchMokotoffMaxCodes; ++b) {
    for (size_t s = 0; s < column.count && count < DaitchMokotoffMaxCodes; ++s) {
      Branch branch = branches.list[b];
      Code(branch, column.sound[s]);
      bool known = false;
      for (size_t k = 0; k < count && !known; ++k) known = SameBranch(next[k], branch);
      if (!known) next[count++] = branch;
    }
  }
  std::copy(next, next + count, branches.list);
  branches.count = count;
}

bool AllFull(const Branches& branches) {
  for (size_t b = 0; b < branches.count; ++b)
    if (LengthOf(branches.list[b]) < DaitchMokotoffLength) return false;
  return true;
}

constexpr Branches FirstBranches() {
  Branches branches{};
  branches.count = 1;
  branches.list[0].bits = uint64_t(NothingYet) << 56;
  return branches;
}

// Codes the group that WINDOW, the next eight letters, starts with; returns its length.
[[gnu::always_inline]] inline unsigned CodeGroup(Branches& branches, uint64_t window, bool first) {
  const Group& group = LongestGroup(window);
  const uint8_t after = uint8_t(window >> (8 * group.length));
  const unsigned place = first ? unsigned(AtStart) : unsigned(Elsewhere) - unsigned(IsVowel(after));
  const Column& column = group.columns[place];
  if (column.count == 1) {
    for (size_t b = 0; b < branches.count; ++b) Code(branches.list[b], column.sound[0]);
  } else {
    Split(branches, column);
  }
  return group.length;
}

void PutCodes(const Branches& branches, DaitchMokotoffCodes& codes);

template <typename Letters>
void CodeLetters(Letters letters, DaitchMokotoffCodes& codes) {
  codes.count = 0;
  if (letters.Current() == 0) return;

  Branches branches = FirstBranches();
  for (bool first = true; letters.Current() != 0; first = false) {
    letters.Skip(CodeGroup(branches, letters.Window(), first));
    if (AllFull(branches)) break;  // no later letter can change a code
  }
  PutCodes(branches, codes);
}

// The codes of the branches, each once, in their order.
void PutCodes(const Branches& branches, DaitchMokotoffCodes& codes) {
  codes.count = 0;
  for (size_t b = 0; b < branches.count; ++b) {
    uint8_t digits[sizeof(uint64_t)];
    const uint64_t characters = (branches.list[b].bits & DigitBits) | ZeroCharacters;
    std::memcpy(digits, &characters, sizeof digits);
    bool known = false;
    for (size_t k = 0; k < codes.count && !known; ++k)
      known = std::memcmp(codes.codes[k], digits, DaitchMokotoffLength) == 0;
    if (!known) std::memcpy(codes.codes[codes.count++], digits, DaitchMokotoffLength);
  }
}

// Codes the group at the start of the stream's pending letters and moves past it.
void CodePendingGroup(DaitchMokotoffStream& stream) {
  Branches branches;
  if (!stream.started) {
    branches = FirstBranches();
  } else {
    branches.count = stream.branch_count;
    for (size_t b = 0; b < branches.count; ++b) branches.list[b].bits = stream.branches[b];
  }
  uint64_t window;
  std::memcpy(&window, stream.pending, sizeof window);
  const unsigned length = CodeGroup(branches, window, !stream.started);
  stream.started = true;
  stream.full = AllFull(branches);
  stream.branch_count = branches.count;
  for (size_t b = 0; b < branches.count; ++b) stream.branches[b] = branches.list[b].bits;
  std::memmove(stream.pending, stream.pending + length, sizeof stream.pending - length);
  std::memset(stream.pending + sizeof stream.pending - length, 0, length);
  stream.pending_count -= length;
}

}  // namespace

void DaitchMokotoffAdd(DaitchMokotoffStream& stream, const uint8_t* letters, size_t count) {
  for (size_t i = 0; i < count && !stream.full; ++i) {
    stream.pending[stream.pending_count++] = letters[i];
    // A group and the letter after it fit in eight: with eight in view, the group is known.
    if (stream.pending_count == 8) CodePendingGroup(stream);
  }
}

void DaitchMokotoffFinish(DaitchMokotoffStream& stream, DaitchMokotoffCodes& codes) {
  while (stream.pending_count > 0 && !stream.full) CodePendingGroup(stream);
  codes.count = 0;
  if (!stream.started) return;
  Branches branches;
  branches.count = stream.branch_count;
  for (size_t b = 0; b < branches.count; ++b) branches.list[b].bits = stream.branches[b];
  PutCodes(branches, codes);
}

void DaitchMokotoffCode(const uint8_t* chars, size_t length, const CoderSettings& settings,
                        DaitchMokotoffCodes& codes) {
  WithLetters(chars, length, settings, false, [&](auto letters) { CodeLetters(letters, codes); });
}

size_t JoinCodes(const DaitchMokotoffCodes& codes, uint8_t* out) {
  size_t at = 0;
  for (size_t k = 0; k < codes.count; ++k) {
    if (k > 0) out[at++] = '|';
    std::memcpy(out + at, codes.codes[k], DaitchMokotoffLength);
    at += DaitchMokotoffLength;
  }
  return at;
}

}  // namespace quilmark::soundex
