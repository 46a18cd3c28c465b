// The rules as a table of letters, the context they need and their digits, compiled into
// a short list of rules for each letter. A letter's digits are merged with the digit just
// before them, and zeros are dropped, as the code grows.
#include "soundex/cologne.h"

#include <array>
#include <string_view>
#include <utility>

#include "soundex/name_letters.h"

namespace quilmark::soundex {
namespace {

enum class Context : uint8_t {
  Anywhere,
  AtStartBefore,  // the first letter of the name, followed by one of the neighbours
  AtStart,
  After,   // preceded by one of the neighbours
  Before,  // followed by one of the neighbours
};

struct Rule {
  std::string_view letters;
  Context context;
  std::string_view neighbours;
  std::string_view digits;  // H has none: it only stands between its neighbours
};

// For each letter the first rule that fits is taken.
constexpr Rule Rules[] = {
    {"AEIJOUY", Context::Anywhere, "", "0"}, {"H", Context::Anywhere, "", ""},
    {"B", Context::Anywhere, "", "1"},       {"P", Context::Before, "H", "3"},
    {"P", Context::Anywhere, "", "1"},       {"DT", Context::Before, "CSZ", "8"},
    {"DT", Context::Anywhere, "", "2"},      {"FVW", Context::Anywhere, "", "3"},
    {"GKQ", Context::Anywhere, "", "4"},     {"C", Context::AtStartBefore, "AHKLOQRUX", "4"},
    {"C", Context::AtStart, "", "8"},        {"C", Context::After, "SZ", "8"},
    {"C", Context::Before, "AHKOQUX", "4"},  {"C", Context::Anywhere, "", "8"},
    {"X", Context::After, "CKQ", "8"},       {"X", Context::Anywhere, "", "48"},
    {"L", Context::Anywhere, "", "5"},       {"MN", Context::Anywhere, "", "6"},
    {"R", Context::Anywhere, "", "7"},       {"SZ", Context::Anywhere, "", "8"},
};

constexpr uint8_t Between = 'H';  // the mark H leaves: equal digits on either side both count

// H's only digit is the mark; a second digit of 0 is none.
struct Digits {
  uint8_t digit[2] = {};
  constexpr bool operator==(const Digits&) const = default;
};

constexpr bool In(std::string_view set, uint8_t letter) {
  return letter != 0 && set.find(char(letter)) != std::string_view::npos;
}

// The digits of LETTER between BEFORE and AFTER (0: no letter there), by the first rule
// that fits.
constexpr Digits DigitsBetween(uint8_t letter, uint8_t before, uint8_t after) {
  for (const Rule& rule : Rules) {
    if (!In(rule.letters, letter)) continue;
    bool fits = false;
    switch (rule.context) {
      case Context::Anywhere: fits = true; break;
      case Context::AtStartBefore: fits = before == 0 && In(rule.neighbours, after); break;
      case Context::AtStart: fits = before == 0; break;
      case Context::After: fits = In(rule.neighbours, before); break;
      case Context::Before: fits = In(rule.neighbours, after); break;
    }
    if (!fits) continue;
    Digits digits;
    digits.digit[0] = Between;
    for (size_t k = 0; k < rule.digits.size(); ++k) digits.digit[k] = uint8_t(rule.digits[k]);
    return digits;
  }
  return {};
}

// Letters grouped by what the rules can tell of them as a neighbour: two letters in the
// same neighbour lists are one class. Class 0 is no letter, before the first or after the
// last; a letter in no list shares it when it follows, as nothing in the rules tells
// them apart.
constexpr size_t MaxClasses = 8;

struct NeighbourClasses {
  uint8_t of[256] = {};              // by letter
  uint8_t example[MaxClasses] = {};  // a letter of each class, 0 for class 0
  size_t count = 1;
};

constexpr NeighbourClasses ClassesOf(bool before, bool letter_apart_from_none) {
  NeighbourClasses classes;
  uint32_t signatures[MaxClasses] = {};
  for (uint8_t letter = 'A'; letter <= 'Z'; ++letter) {
    uint32_t signature = 0;
    for (size_t r = 0; r < std::size(Rules); ++r) {
      const Context c = Rules[r].context;
      const bool asks =
          before ? c == Context::After : c == Context::Before || c == Context::AtStartBefore;
      if (asks && In(Rules[r].neighbours, letter)) signature |= 1u << r;
    }
    size_t id = 0;
    if (signature != 0 || letter_apart_from_none) {
      for (id = 1; id < classes.count && signatures[id] != signature; ++id) {
      }
      if (id == classes.count) {
        signatures[id] = signature;
        classes.example[id] = letter;
        ++classes.count;
      }
    }
    classes.of[letter] = uint8_t(id);
  }
  return classes;
}

// The letter before matters to After rules, and whether there is one to AtStart rules;
// the letter after, to Before rules, and no letter there fits none of them.
constexpr NeighbourClasses BeforeClasses = ClassesOf(true, true);
constexpr NeighbourClasses AfterClasses = ClassesOf(false, false);
static_assert(BeforeClasses.count <= MaxClasses && AfterClasses.count <= MaxClasses);

// The digits of each letter by the classes of its neighbours.
constexpr auto CompileDigits() {
  std::array<std::array<std::array<Digits, MaxClasses>, MaxClasses>, 26> table{};
  for (uint8_t letter = 'A'; letter <= 'Z'; ++letter)
    for (size_t b = 0; b < BeforeClasses.count; ++b)
      for (size_t a = 0; a < AfterClasses.count; ++a)
        table[letter - 'A'][b][a] =
            DigitsBetween(letter, BeforeClasses.example[b], AfterClasses.example[a]);
  return table;
}

constexpr auto DigitTable = CompileDigits();

// The compiled table gives what the rules give, for every letter between every two. One
// letter at a time, each a constant of its own, keeps each evaluation within the
// compiler's limits.
constexpr bool TableAgreesWithRules(uint8_t letter) {
  for (uint8_t before = '@'; before <= 'Z'; ++before)
    for (uint8_t after = '@'; after <= 'Z'; ++after) {
      const uint8_t b = before == '@' ? 0 : before, a = after == '@' ? 0 : after;
      if (!(DigitsBetween(letter, b, a) ==
            DigitTable[letter - 'A'][BeforeClasses.of[b]][AfterClasses.of[a]]))
        return false;
    }
  return true;
}
template <size_t Letter>
constexpr bool Agrees = TableAgreesWithRules(uint8_t('A' + Letter));
static_assert([]<size_t... Letter>(std::index_sequence<Letter...>) {
  return (Agrees<Letter> && ...);
}(std::make_index_sequence<26>()));

// Without branches on the letters, which are too varied for a predictor: each digit is
// stored, and kept by moving on past it only when it counts.
struct Output {
  uint8_t* out;
  size_t capacity;
  size_t written = 0;
  uint8_t last = 0;   // the digit or mark before
  uint8_t spill = 0;  // where digits past the capacity go

  void Put(uint8_t digit) {
    uint8_t* slot = written < capacity ? out + written : &spill;
    *slot = digit;
    // A zero counts only as the code's first digit, yet it still parts equal digits.
    written += digit != last && digit != Between && (digit != '0' || written == 0);
    last = digit;
  }
};

template <typename Letters>
size_t CodeLetters(Letters letters, uint8_t* out, size_t capacity) {
  Output output{out, capacity};
  uint8_t before = 0;  // the class of the letter before
  for (uint8_t letter; (letter = letters.Current()) != 0;) {
    const Digits& digits =
        DigitTable[letter - 'A'][before][AfterClasses.of[uint8_t(letters.Window() >> 8)]];
    output.Put(digits.digit[0]);
    if (digits.digit[1] != 0) output.Put(digits.digit[1]);  // X alone, seldom
    before = BeforeClasses.of[letter];
    letters.Skip(1);
  }
  return output.written;
}

}  // namespace

size_t CologneCode(const uint8_t* chars, size_t length, const CoderSettings& settings, uint8_t* out,
                   size_t capacity) {
  return WithLetters(chars, length, settings, NameReading::Cologne,
                     [&](auto letters) { return CodeLetters(letters, out, capacity); });
}

}  // namespace quilmark::soundex
