#pragma once
// The Beider-Morse rule files compiled into tables by beider_morse_generate.py at build
// time. Letters are symbols: 1 up for the characters the rules name, in code point order,
// and 0 for any other character.
#include <cstddef>
#include <cstdint>

namespace quilmark::soundex::beider_morse {

// Language sets are bits of LanguageNames; AnyLanguage is the set of every language
// there is, apart from any set of them.
constexpr uint32_t AnyLanguage = 0x80000000u;
constexpr size_t MaxLanguages = 31;
constexpr size_t CommonSlot = 31;  // NameTypeRow::sets' slot of the common final rules

// A pattern of fixed length: COUNT places from Places[AT], each a symbol (below 256) or
// 256 + a row of Classes (bits by symbol). A context must end the text before the rule
// (START: and be all of it); a right context must begin the text after it (END: be all
// of it).
struct PatternRow {
  uint16_t at;
  uint8_t count;
  bool start;
  bool end;
};

struct PhonemeRow {
  uint32_t languages;  // AnyLanguage, or the bits of the languages it is for
  uint32_t text;       // at Texts[text]
  uint8_t length;
};

// A rule; its pattern is RuleKeys' entry at the same place.
struct RuleRow {
  uint8_t length;
  uint16_t phoneme;  // Phonemes[phoneme] on
  uint8_t phonemes;
  PatternRow left;
  PatternRow right;
};

struct LangRuleRow {
  PatternRow pattern;  // found anywhere in the name, as a regular expression is
  uint32_t languages;
  bool accept;  // the name is of one of LANGUAGES; else of none of them
};

// A rule file: its rules Rules[first + start[s]] to Rules[first + start[s + 1]] begin with
// symbol s, in the order the file gives them.
struct RuleSetRow {
  const char* name;
  uint32_t first;
  uint32_t count;
  uint16_t start[257];
};

// By rule type (0: the first pass, 1: approximate, 2: exact final rules) and language
// slot (CommonSlot for the common final rules): the rule set, or -1.
struct NameTypeRow {
  uint32_t languages;  // the languages of the name type
  uint32_t any;        // the bit of the language "any"
  uint32_t lang_first;
  uint32_t lang_count;
  int16_t sets[3][32];
};

extern const size_t SymbolCount;
extern const char32_t SymbolChars[];
extern const size_t LanguageCount;
extern const char* const LanguageNames[];
extern const uint64_t Classes[][4];
extern const uint16_t Places[];
extern const uint8_t Texts[];
extern const PhonemeRow Phonemes[];
extern const RuleRow Rules[];
// By rule, its pattern's symbols, the first in the low byte, and the mask of their bytes:
// kept apart from the rules, for the search through a rule file's rules to read only
// them.
struct PatternKey {
  uint64_t pattern;
  uint64_t mask;
};
extern const PatternKey RuleKeys[];
extern const LangRuleRow LangRules[];
extern const RuleSetRow RuleSets[];
extern const size_t RuleSetCount;
extern const NameTypeRow NameTypeRows[3];

}  // namespace quilmark::soundex::beider_morse
