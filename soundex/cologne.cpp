// The rules as a table of letters, the context they need and their digits, compiled into
// a short list of rules for each letter. A letter's digits are merged with the digit just
// before them, and zeros are dropped, as the code grows.
#include "soundex/cologne.h"

#include <array>
#include <string_view>

#include "soundex/name_letters.h"

namespace soundex {
namespace {

enum class Context : uint8_t {
  Anywhere,
  AtStartBefore,  // the first letter of the name, followed by one of the neighbours
  AtStart,
  After,          // preceded by one of the neighbours
  Before,         // followed by one of the neighbours
};

struct Rule {
  std::string_view letters;
  Context context;
  std::string_view neighbours;
  std::string_view digits;  // H has none: it only stands between its neighbours
};

// For each letter the first rule that fits is taken.
constexpr Rule Rules[] = {
    {"AEIJOUY", Context::Anywhere, "", "0"},
    {"H", Context::Anywhere, "", ""},
    {"B", Context::Anywhere, "", "1"},
    {"P", Context::Before, "H", "3"},
    {"P", Context::Anywhere, "", "1"},
    {"DT", Context::Before, "CSZ", "8"},
    {"DT", Context::Anywhere, "", "2"},
    {"FVW", Context::Anywhere, "", "3"},
    {"GKQ", Context::Anywhere, "", "4"},
    {"C", Context::AtStartBefore, "AHKLOQRUX", "4"},
    {"C", Context::AtStart, "", "8"},
    {"C", Context::After, "SZ", "8"},
    {"C", Context::Before, "AHKOQUX", "4"},
    {"C", Context::Anywhere, "", "8"},
    {"X", Context::After, "CKQ", "8"},
    {"X", Context::Anywhere, "", "48"},
    {"L", Context::Anywhere, "", "5"},
    {"MN", Context::Anywhere, "", "6"},
    {"R", Context::Anywhere, "", "7"},
    {"SZ", Context::Anywhere, "", "8"},
};

constexpr size_t MaxRulesPerLetter = 5;
constexpr uint8_t Between = 'H';  // the mark H leaves: equal digits on either side both count

struct LetterRule {
  Context context = Context::Anywhere;
  uint32_t neighbours = 0;  // bit L - 'A' for each neighbour letter L
  uint8_t length = 0;
  uint8_t digits[2] = {};
};

struct LetterRules {
  LetterRule rules[MaxRulesPerLetter];
  uint8_t count = 0;
};

constexpr uint32_t Bit(uint8_t letter) { return letter >= 'A' && letter <= 'Z' ? 1u << (letter - 'A') : 0; }

constexpr std::array<LetterRules, 26> Compile() {
  std::array<LetterRules, 26> table{};
  for (const Rule& rule : Rules) {
    LetterRule compiled;
    compiled.context = rule.context;
    for (char n : rule.neighbours) compiled.neighbours |= Bit(uint8_t(n));
    compiled.length = uint8_t(rule.digits.size());
    for (size_t k = 0; k < rule.digits.size(); ++k) compiled.digits[k] = uint8_t(rule.digits[k]);
    for (char letter : rule.letters) {
      LetterRules& rules = table[letter - 'A'];
      rules.rules[rules.count++] = compiled;
    }
  }
  return table;
}

constexpr std::array<LetterRules, 26> Table = Compile();

constexpr bool EveryLetterEndsAnywhere() {
  for (const LetterRules& rules : Table)
    if (rules.count == 0 || rules.rules[rules.count - 1].context != Context::Anywhere) return false;
  return true;
}
static_assert(EveryLetterEndsAnywhere(), "every letter has a rule that always fits");

const LetterRule& RuleFor(uint8_t letter, uint8_t before, uint8_t after, bool first) {
  const LetterRules& rules = Table[letter - 'A'];
  for (size_t k = 0;; ++k) {
    const LetterRule& rule = rules.rules[k];
    switch (rule.context) {
      case Context::Anywhere:
        return rule;
      case Context::AtStartBefore:
        if (first && (rule.neighbours & Bit(after))) return rule;
        break;
      case Context::AtStart:
        if (first) return rule;
        break;
      case Context::After:
        if (rule.neighbours & Bit(before)) return rule;
        break;
      case Context::Before:
        if (rule.neighbours & Bit(after)) return rule;
        break;
    }
  }
}

}  // namespace

size_t CologneCode(const uint8_t* chars, size_t length, uint8_t* out, size_t capacity) {
  LetterReader reader = StartLetters(chars, length, true);
  size_t written = 0;
  uint8_t last = 0;  // the digit or mark before, 0 at the start
  uint8_t before = 0;
  for (bool first = true; CurrentLetter(reader) != 0; first = false) {
    const uint8_t letter = CurrentLetter(reader);
    const LetterRule& rule = RuleFor(letter, before, uint8_t(reader.window >> 8), first);
    if (rule.length == 0) last = Between;
    for (size_t k = 0; k < rule.length; ++k) {
      const uint8_t digit = rule.digits[k];
      // A zero counts only as the code's first digit, yet it still parts equal digits.
      if (digit != last && (digit != '0' || written == 0)) {
        if (written < capacity) out[written] = digit;
        ++written;
      }
      last = digit;
    }
    before = letter;
    SkipLetters(reader, 1);
  }
  return written;
}

}  // namespace soundex
