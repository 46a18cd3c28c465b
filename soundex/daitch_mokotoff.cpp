// The chart is compiled into groups of packed letters, so that a group is matched with
// one mask and one compare against the next eight letters of the name. Each branch keeps its
// digits, the sound of the group coded last, which decides what of the next sound repeats
// it, and, where the next letter is J, which way that J is read. Branches are kept in a
// fixed array; nothing is allocated.
#include "soundex/daitch_mokotoff.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>

#include "soundex/daitch_mokotoff_rules.h"
#include "soundex/name_letters.h"
#include "text/byte_order.h"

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
  bool vowel_makes_no_difference = false;  // before a vowel as anywhere else
  Column columns[3];                       // by Place
};

constexpr bool SameColumn(const Column& a, const Column& b) {
  if (a.count != b.count) return false;
  for (size_t k = 0; k < a.count; ++k)
    if (a.sound[k] != b.sound[k]) return false;
  return true;
}

// What a letter is to the group before it: a vowel, no vowel, or either by the way it is
// read (J: silent, a vowel; as 4, none).
enum class Reading : uint8_t { NoVowel, Vowel, Either };

constexpr size_t Letters = ChartLetterCount;

constexpr size_t MaxSounds = 24;
constexpr size_t MaxGroups = 128;
constexpr uint8_t NothingYet = MaxSounds;  // the sound before the first group

struct Chart {
  Sound sounds[MaxSounds];
  size_t sound_count = 0;
  Group groups[MaxGroups];
  size_t group_count = 0;
  // The groups of letter L are first[L - 'A'] to first[L - 'A' + 1].
  uint16_t first[Letters + 1] = {};
  // By the first two letters (the second Letters for none): the groups that may match
  // there, longest first, ending with the first letter alone. Entries start[k] to
  // start[k + 1].
  uint16_t start[Letters * (Letters + 1) + 1] = {};
  uint8_t candidates[Letters * (Letters + 1) + MaxGroups] = {};
  // How many leading digits of sound [next] repeat what sound [last] coded and are not
  // written: all of them where last ends with next (a sound coded once however many
  // letters in a row give it: the XX of Foxx), else the first where it is the digit last
  // coded (a digit written once: the S and ST of Besst, 4 and 43, give 43).
  uint8_t drop[MaxSounds + 1][MaxSounds] = {};
  // By letter (0 for none, after the last): what it is to the letter before it, and for
  // Either, its ways (as the bits of their places in its columns) that read as a vowel.
  Reading reading[256] = {};
  uint8_t vowel_ways[256] = {};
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

constexpr uint8_t Dropped(const Sound& last, const Sound& next) {
  if (EndsWith(last, next)) return next.length;
  return last.length > 0 && next.length > 0 && last.digits[last.length - 1] == next.digits[0];
}

// The ways of COLUMN (at the start of a name) that read as a vowel: coded 0 or 1 there.
constexpr uint8_t VowelWays(const Chart& chart, const Column& column) {
  uint8_t ways = 0;
  for (size_t k = 0; k < column.count; ++k) {
    const Sound& sound = chart.sounds[column.sound[k]];
    if (sound.length > 0 && (sound.digits[0] == '0' || sound.digits[0] == '1')) ways |= 1 << k;
  }
  return ways;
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
      group.vowel_makes_no_difference = SameColumn(columns[BeforeVowel], columns[Elsewhere]);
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
  for (size_t letter = 0; letter < Letters; ++letter) {
    chart.first[letter] = uint16_t(g);
    while (g < chart.group_count && uint8_t(chart.groups[g].letters) == ChartFirstLetter + letter)
      ++g;
  }
  chart.first[Letters] = uint16_t(g);
  size_t n = 0;
  for (size_t first = 0; first < Letters; ++first) {
    for (size_t second = 0; second <= Letters; ++second) {
      chart.start[first * (Letters + 1) + second] = uint16_t(n);
      for (size_t i = chart.first[first]; i < chart.first[first + 1]; ++i) {
        const Group& group = chart.groups[i];
        const bool fits = group.length == 1 || (second < Letters && uint8_t(group.letters >> 8) ==
                                                                        ChartFirstLetter + second);
        if (fits) chart.candidates[n++] = uint8_t(i);
      }
    }
  }
  chart.start[Letters * (Letters + 1)] = uint16_t(n);
  // Nothing comes before the first group: NothingYet repeats nothing.
  for (size_t last = 0; last < chart.sound_count; ++last)
    for (size_t next = 0; next < chart.sound_count; ++next)
      chart.drop[last][next] = Dropped(chart.sounds[last], chart.sounds[next]);
  // A letter is what its group alone is at the start of a name.
  for (size_t letter = 0; letter < Letters; ++letter) {
    const Column& column = chart.groups[chart.first[letter + 1] - 1].columns[AtStart];
    const uint8_t vowel = VowelWays(chart, column), all = uint8_t((1 << column.count) - 1);
    const size_t at = ChartFirstLetter + letter;
    chart.reading[at] = vowel == 0     ? Reading::NoVowel
                        : vowel == all ? Reading::Vowel
                                       : Reading::Either;
    chart.vowel_ways[at] = vowel;
  }
  return chart;
}

constexpr Chart TheChart = CompileChart();

constexpr bool EveryLetterHasAGroupOfItsOwn() {
  for (size_t letter = 0; letter < Letters; ++letter) {
    const size_t last = TheChart.first[letter + 1];
    if (last == TheChart.first[letter] || TheChart.groups[last - 1].length != 1) return false;
  }
  return true;
}
static_assert(EveryLetterHasAGroupOfItsOwn());

// A letter's reading is that of every group it starts, and a letter read either way has
// its ways at the same places in every column, which a branch keeps to.
constexpr bool GroupsReadAsTheirFirstLetter() {
  for (size_t g = 0; g < TheChart.group_count; ++g) {
    const Group& group = TheChart.groups[g];
    const uint8_t letter = uint8_t(group.letters);
    if (VowelWays(TheChart, group.columns[AtStart]) != TheChart.vowel_ways[letter]) return false;
    if (TheChart.reading[letter] == Reading::Either)
      for (const Column& column : group.columns)
        if (column.count != group.columns[AtStart].count) return false;
  }
  return true;
}
static_assert(GroupsReadAsTheirFirstLetter());
static_assert(TheChart.reading[uint8_t('Y')] == Reading::Vowel &&
              TheChart.reading[uint8_t('J')] == Reading::Either &&
              TheChart.reading[uint8_t('H')] == Reading::NoVowel &&
              TheChart.reading[0] == Reading::NoVowel);
static_assert(TheChart.sound_count < MaxSounds && TheChart.group_count <= MaxGroups);
static_assert(DaitchMokotoffLongestGroup < 8, "a group and the letter after it fit the window");

[[gnu::always_inline]] inline const Group& LongestGroup(uint64_t window) {
  const uint8_t second = uint8_t(window >> 8);
  const size_t key = size_t(uint8_t(window) - ChartFirstLetter) * (Letters + 1) +
                     (second != 0 ? second - ChartFirstLetter : Letters);
  const uint8_t* candidate = TheChart.candidates + TheChart.start[key];
  while ((window & TheChart.groups[*candidate].mask) != TheChart.groups[*candidate].letters)
    ++candidate;  // the first letter alone always matches
  return TheChart.groups[*candidate];
}

// Packed in a word: six digit bytes (0 where there is none yet), the length, the ways of
// the next group this branch may not take (by their places in its columns), then the
// sound coded last (or NothingYet). Appending is a shift and an or.
struct Branch {
  uint64_t bits;
};

constexpr uint64_t DigitBits = (uint64_t(1) << (8 * DaitchMokotoffLength)) - 1;
constexpr uint64_t ZeroCharacters = 0x303030303030;  // or-ed in, "0" where there is no digit
constexpr unsigned BarredShift = 52;

constexpr unsigned LengthOf(Branch branch) { return unsigned(branch.bits >> 48) & 0x0F; }
constexpr unsigned BarredOf(Branch branch) { return unsigned(branch.bits >> BarredShift) & 0x03; }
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

// Codes the sound on BRANCH, which then may take any way of the group after.
[[gnu::always_inline]] inline void Code(Branch& branch, uint8_t sound_index) {
  const unsigned length = LengthOf(branch);
  uint64_t digits = branch.bits & DigitBits;
  // Without branches: whether a sound repeats the one before is as good as random.
  const unsigned dropped = TheChart.drop[LastOf(branch)][sound_index];
  digits |= ((SoundDigits[sound_index] >> (8 * dropped)) << (8 * length)) & DigitBits;
  const unsigned added = TheChart.sounds[sound_index].length - dropped;
  const unsigned new_length = std::min<unsigned>(DaitchMokotoffLength, length + added);
  // A full code no longer changes, so what it ended with no longer tells branches apart.
  const uint64_t last = new_length < DaitchMokotoffLength ? sound_index : NothingYet;
  branch.bits = digits | uint64_t(new_length) << 48 | last << 56;
}

struct Branches {
  Branch list[DaitchMokotoffMaxCodes];
  size_t count;
};

struct NextBranches {
  Branch list[DaitchMokotoffMaxCodes];
  size_t count = 0;

  bool Full() const { return count == DaitchMokotoffMaxCodes; }
  // Adds BRANCH unless another already equals it.
  void Add(Branch branch) {
    for (size_t k = 0; k < count; ++k)
      if (SameBranch(list[k], branch)) return;
    list[count++] = branch;
  }
};

// Codes BRANCH on with each of COLUMN's ways it may take, barring BARRED_NEXT of the group
// after, into NEXT.
void GoOn(Branch branch, const Column& column, unsigned barred_next, NextBranches& next) {
  for (size_t s = 0; s < column.count && !next.Full(); ++s) {
    if ((BarredOf(branch) >> s) & 1) continue;
    Branch coded = branch;
    Code(coded, column.sound[s]);
    if (LengthOf(coded) < DaitchMokotoffLength) coded.bits |= uint64_t(barred_next) << BarredShift;
    next.Add(coded);
  }
}

// Each branch goes on once with each of the column's ways; a branch that another already
// equals is dropped, and so is every one past the limit.
void Split(Branches& branches, const Column& column) {
  NextBranches next;
  for (size_t b = 0; b < branches.count && !next.Full(); ++b)
    GoOn(branches.list[b], column, 0, next);
  std::copy(next.list, next.list + next.count, branches.list);
  branches.count = next.count;
}

// GROUP before a letter read either way, as a vowel (VOWEL_WAYS) or not: each branch goes
// on both ways, with the group coded as before a vowel and then the letter's other ways
// barred, and with the group coded as anywhere else and those ways barred.
void SplitByReading(Branches& branches, const Group& group, unsigned vowel_ways) {
  NextBranches next;
  for (size_t b = 0; b < branches.count && !next.Full(); ++b) {
    GoOn(branches.list[b], group.columns[BeforeVowel], ~vowel_ways & 3u, next);
    GoOn(branches.list[b], group.columns[Elsewhere], vowel_ways, next);
  }
  std::copy(next.list, next.list + next.count, branches.list);
  branches.count = next.count;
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
  const Reading reading = TheChart.reading[after];
  if (!first && reading == Reading::Either && !group.vowel_makes_no_difference) [[unlikely]] {
    SplitByReading(branches, group, TheChart.vowel_ways[after]);
  } else {
    const unsigned place =
        first ? unsigned(AtStart) : unsigned(Elsewhere) - unsigned(reading != Reading::NoVowel);
    const Column& column = group.columns[place];
    // A column of one way is only ever met with nothing barred.
    if (column.count == 1) {
      for (size_t b = 0; b < branches.count; ++b) Code(branches.list[b], column.sound[0]);
    } else {
      Split(branches, column);
    }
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
    text::StoreLittle64(digits, characters);  // the first digit in the low byte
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
  const uint64_t window = text::LoadLittle64(stream.pending);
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
  WithLetters(chars, length, settings, NameReading::DaitchMokotoff,
              [&](auto letters) { CodeLetters(letters, codes); });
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
