#pragma once
// Every rule of the Beider-Morse tables as its file spells it, in the tables' order, for
// the test that checks the tables against the files.
#include <cstddef>

namespace quilmark::soundex::beider_morse {

struct ListedRule {
  size_t set;  // RuleSets[set]
  const char* pattern;
  const char* left;
  const char* right;
  const char* phoneme;
};

extern const ListedRule ListedRules[];
extern const size_t ListedRuleCount;

}  // namespace quilmark::soundex::beider_morse
