// Beider-Morse: tokens of names in every name type and rule type as the published coder
// gives them (commons-codec 1.15), the tables against the rule files they were made from,
// bounds on hostile names, and settings that cannot be taken.
#include "soundex/beider_morse.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "soundex/beider_morse_listing.h"
#include "soundex/beider_morse_rules.h"

namespace quilmark::soundex {
namespace {

using NameType = BeiderMorseNameType;
using RuleType = BeiderMorseRuleType;

std::string Tokens(std::string_view name, NameType name_type = NameType::Generic,
                   RuleType rule_type = RuleType::Approx, std::string_view languages = "",
                   bool words_apart = false) {
  BeiderMorseSettings settings;
  settings.name_type = name_type;
  settings.rule_type = rule_type;
  settings.words_apart = words_apart;
  EXPECT_TRUE(BeiderMorseLanguages(name_type, languages, &settings.languages, nullptr));
  BeiderMorseCoder coder;
  std::string out;
  EXPECT_TRUE(coder.Code(name, settings, out));
  return out;
}

// By name, the tokens in generic, Ashkenazi and Sephardic names, approximate then exact.
struct Case {
  const char* name;
  const char* tokens[6];
};
const Case Cases[] = {
    {"Schwarz",
     {"svYrts|svarts|svorts", "Svarts", "svYrts|svarts|svorts", "Svarts",
      "svarts|svarz|tsvarz|zvarz", "SvarS|Svars|Svarts|dZvars|tSvars"}},
    {"Johnson",
     {"ionzon|ionzun|xonzon|zonzon", "Zonson|dZonson|jonson|jonzon|xonson", "ionzon",
      "jonson|jonzon", "hufnzun|huhnzun|hunzun|zufnzun|zuhnzun|zunzun", "ZonSon|Zonson|xonson"}},
    {"M\xC3\xBCller", {"mlYr|mlir|mulir", "mQler|muler", "mQlir", "mQler", "mulir", "muler"}},
    {"D\xC4\x85"
     "browski",
     {"dombrofski|dombrufski", "dombrofski", "dombrofski|dombrufski", "dombrofski",
      "dbrufsk|dbrufski|dvrufsk|dvrufski", "dbrofSki|dbrofski|dvrofski"}},
    // Cyrillic, which the Sephardic rules do not read.
    {"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2",
     {"Qvanof|Qvonof|ivanof|ivonof", "ivanof", "Qvanof|Qvonof|ivanof|ivonof", "ivanof", "", ""}},
    {"Szab\xC3\xB3",
     {"sabo|sabu|sobo|sobu", "Sabo|Sabu|sabo", "sabo|sabu|simbo|simbu|sobo|sobu|sombo|sombu",
      "Sabo|Sabu", "saba|sabu|sava|savu|sdzaba|sdzabu|stsaba|stsabu|zaba|zabu|zava|zavu",
      "sabo|savo|sdzabo|stsabo|zabo|zavo"}},
    // Hebrew letters.
    {"\xD7\x90\xD7\x91\xD7\xA8\xD7\x94\xD7\x9D", {"Lbrm", "Lbrm", "Lbrm", "Lbrm", "Lbrm", "Lbrm"}},
    // A generic particle: coded without it, then joined to the next word ("dela cruz",
    // itself a particle); Ashkenazi and Sephardic names drop particles.
    {"de la Cruz",
     {"lakru|lakruS|lakrus|lakruts|latzrus|lazrus|lokru|lokruS|lokrus|lokruts|lotzrus|lozrus|"
      "kru|kruS|krus|kruts|tzrus|zrus|dilakru|dilakruS|dilakrus|dilakruts|dilatzrus|dilazrus|"
      "dilokru|dilokruS|dilokrus|dilokruts|dilotzrus|dilozrus",
      "ladZrus|lakruS|lakrus|lakruts|latsrus|dZrus|kruS|krus|kruts|tsrus|deladZrus|delakruS|"
      "delakrus|delakruts|delatsrus",
      "lakruS|lakrus|latzruS|latzrus|lokruS|lokrus|lotzruS|lotzrus", "lakrus|latsrus",
      "lakruS|lakrus|lakruts", "lakruS|lakrus|lakruts"}},
    {"D'Angelo",
     {"YngYlo|Yngilo|agilo|angYlo|angilo|aniilo|anilo|anxilo|anzilo|ogilo|ongYlo|ongilo|oniilo|"
      "onilo|onxilo|onzilo|dYngYlo|dYngilo|dagilo|dangYlo|dangilo|daniilo|danilo|danxilo|"
      "danzilo|dogilo|dongYlo|dongilo|doniilo|donilo|donxilo|donzilo",
      "anZelo|andZelo|angelo|anhelo|anjelo|anxelo|danZelo|dandZelo|dangelo|danhelo|danjelo|"
      "danxelo",
      "dYngYlo|dYngilo|dangYlo|dangilo|danilo|danxilo|danzilo|dongYlo|dongilo|donilo|donxilo|"
      "donzilo",
      "dandZelo|dangelo|danhelo|danxelo", "anhila|anhilu|anzila|anzilu|nhila|nhilu|nzila|nzilu",
      "anZelo|andZelo|anxelo"}},
    {"123", {"", "", "", "", "", ""}},
    // Letters that branch everywhere: the first 20 phonemes followed.
    {"ouaiouaiouai",
     {"uDDD|uDDa|uDDi", "uajuajuaj",
      "DDDD|DDDa|DDDi|DDDuD|DDDua|DDDui|DDuDD|DDuDa|DDuDi|DDuDuD|DDuDua|DDuDui|oDDD|oDDa|oDDi|"
      "oDDuD|oDDua|oDDui|oDuDD|oDuDa|oDuDi|oDuDuD|oDuDua|oDuDui|uDDD|uDDa|uDDi|uDDuD|uDDua|"
      "uDDui|uDuDD|uDuDa|uDuDi|uDuDuD|uDuDua|uDuDui",
      "ouajouajouaj|ouajouajuaj|ouajuajouaj|ouajuajuaj|uajouajouaj|uajouajuaj|uajuajouaj|"
      "uajuajuaj",
      "vDvDvD", "vajvajvaj"}},
};

TEST(BeiderMorse, TokensInEveryNameTypeAndRuleType) {
  for (const Case& c : Cases) {
    for (int mode = 0; mode < 6; ++mode) {
      SCOPED_TRACE(std::string(c.name) + " in mode " + std::to_string(mode));
      EXPECT_EQ(Tokens(c.name, NameType(mode / 2), RuleType(mode % 2)), c.tokens[mode]);
    }
  }
}

TEST(BeiderMorse, LanguagesGivenWordsApartAndInput) {
  // Named languages in place of the guess (Schwarz is guessed German).
  EXPECT_EQ(Tokens("Schwarz", NameType::Generic, RuleType::Exact, "german"), "Svarts");
  EXPECT_EQ(Tokens("Schwarz", NameType::Generic, RuleType::Exact, "English, Polish"),
            "SvaS|Svar|SvarS|Svars|Swars");
  // Words joined by default; apart, each word's tokens in turn.
  EXPECT_EQ(Tokens("Mark Katz", NameType::Generic, RuleType::Exact), "markatS|markats");
  EXPECT_EQ(Tokens("Mark Katz", NameType::Generic, RuleType::Exact, "", true), "mark|katS|kats");
  // Case, hyphens, composed and decomposed letters alike.
  EXPECT_EQ(Tokens("SCHWARZ"), Tokens("schwarz"));
  EXPECT_EQ(Tokens("Bar-Ilan", NameType::Ashkenazi), Tokens("bar ilan", NameType::Ashkenazi));
  EXPECT_EQ(Tokens("Mu\xCC\x88ller"), Tokens("M\xC3\xBCller"));

  BeiderMorseCoder coder;
  std::string out = "x";
  EXPECT_FALSE(coder.Code("Sm\xFFth", {}, out));
  EXPECT_EQ(out, "");
  EXPECT_FALSE(coder.Code("\xED\xA0\x80", {}, out));  // a surrogate
}

// A coder keeps its room (the token index of names of several parts among it) from one
// name to the next: reused over names of one part and of many, in every mode, it gives
// what a fresh coder gives each.
TEST(BeiderMorse, OneCoderReusedCodesAsFreshOnes) {
  std::vector<std::string> names;
  for (const Case& c : Cases) names.push_back(c.name);
  for (const char* name : {"van der Berg", "Ben David Cohen", "de la de la Cruz", "Schwarz Szwarc",
                           "Katz-Kac-Kats", "d'Oliveira da Silva", "Smith", "Mark Katz Mark"})
    names.push_back(name);
  BeiderMorseCoder reused;
  for (int mode = 0; mode < 6; ++mode) {
    for (bool apart : {false, true}) {
      BeiderMorseSettings settings;
      settings.name_type = NameType(mode / 2);
      settings.rule_type = RuleType(mode % 2);
      settings.words_apart = apart;
      for (int round = 0; round < 2; ++round) {
        for (const std::string& name : names) {
          SCOPED_TRACE(name + " in mode " + std::to_string(mode) + (apart ? ", apart" : ""));
          std::string fresh, again;
          ASSERT_TRUE(BeiderMorseCoder().Code(name, settings, fresh));
          ASSERT_TRUE(reused.Code(name, settings, again));
          EXPECT_EQ(again, fresh);
        }
      }
    }
  }
}

TEST(BeiderMorse, SettingsThatCannotBeTaken) {
  uint32_t languages = 1;
  std::string_view unknown;
  EXPECT_FALSE(BeiderMorseLanguages(NameType::Generic, "german,klingon", &languages, &unknown));
  EXPECT_EQ(unknown, "klingon");
  // A language of the generic rules that the Sephardic ones do not have.
  EXPECT_FALSE(BeiderMorseLanguages(NameType::Sephardic, "german", &languages, &unknown));
  EXPECT_EQ(unknown, "german");
  EXPECT_TRUE(BeiderMorseLanguages(NameType::Sephardic, "", &languages, &unknown));
  EXPECT_EQ(languages, 0u);
  EXPECT_EQ(BeiderMorseLanguageNames(NameType::Sephardic),
            "any, french, hebrew, italian, portuguese, spanish");
}

// Names made to be costly: a million letters, letters that branch everywhere, and
// particles within particles. Each is coded from its first BeiderMorseMaxLetters
// letters, its phonemes held to the cap: the tokens stay few (400 at most here) and
// short.
TEST(BeiderMorse, HostileNamesStayBounded) {
  BeiderMorseCoder coder;
  std::string out;
  for (std::string name : {std::string(1000000, 'a'), std::string(1000000, 'x'),
                           [] {
                             std::string s;
                             while (s.size() < 1000000) s += "tzsch aeiouy ";
                             return s;
                           }(),
                           [] {
                             std::string s;
                             while (s.size() < 100000) s += "de la ";
                             return s + "cruz";
                           }()}) {
    for (int mode = 0; mode < 6; ++mode) {
      BeiderMorseSettings settings;
      settings.name_type = NameType(mode / 2);
      settings.rule_type = RuleType(mode % 2);
      for (bool apart : {false, true}) {
        settings.words_apart = apart;
        ASSERT_TRUE(coder.Code(name, settings, out));
        EXPECT_LT(out.size(), size_t(1) << 20) << name.substr(0, 20);
      }
    }
  }
}

// --- The tables against the rule files ------------------------------------------------

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
  return s.substr(a, b - a);
}

std::string Unquoted(std::string s) {
  if (!s.empty() && s.front() == '"') s.erase(0, 1);
  if (!s.empty() && s.back() == '"') s.pop_back();
  return s;
}

using Rule = std::vector<std::string>;  // pattern, left, right, phoneme
// A file's rules by their pattern's first character (UTF-8 bytes), an include replacing
// those read before it.
std::map<std::string, std::vector<Rule>> ReadRules(const std::string& name) {
  std::ifstream in(std::string(QUILMARK_BEIDER_MORSE_RULES) + "/" + name + ".txt");
  EXPECT_TRUE(in) << name;
  std::map<std::string, std::vector<Rule>> rules;
  bool comment = false;
  for (std::string line; std::getline(in, line);) {
    if (comment) {
      comment = !(line.size() >= 2 && line.compare(line.size() - 2, 2, "*/") == 0);
      continue;
    }
    if (line.rfind("/*", 0) == 0) {
      comment = true;
      continue;
    }
    if (const size_t cut = line.find("//"); cut != std::string::npos) line.resize(cut);
    line = Trim(line);
    if (line.empty()) continue;
    if (line.rfind("#include", 0) == 0) {
      for (auto& [first, list] : ReadRules(Trim(line.substr(8)))) rules[first] = list;
      continue;
    }
    std::istringstream fields(line);
    Rule rule;
    for (std::string f; fields >> f;) rule.push_back(Unquoted(f));
    EXPECT_EQ(rule.size(), 4u) << name << ": " << line;
    const unsigned char lead = static_cast<unsigned char>(rule[0][0]);
    const size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    rules[rule[0].substr(0, n)].push_back(rule);
  }
  return rules;
}

TEST(BeiderMorse, TablesHoldEveryRuleOfTheFiles) {
  namespace bm = beider_morse;
  size_t listed = 0;
  for (size_t set = 0; set < bm::RuleSetCount; ++set) {
    const bm::RuleSetRow& row = bm::RuleSets[set];
    SCOPED_TRACE(row.name);
    // The file's rules, first letters in the tables' order (by code point).
    std::vector<Rule> expected;
    for (const auto& [first, list] : ReadRules(row.name))
      expected.insert(expected.end(), list.begin(), list.end());
    std::vector<Rule> tables;
    for (; listed < bm::ListedRuleCount && bm::ListedRules[listed].set == set; ++listed) {
      const bm::ListedRule& r = bm::ListedRules[listed];
      tables.push_back({r.pattern, r.left, r.right, r.phoneme});
    }
    // std::map orders UTF-8 first letters as code points, as the tables do.
    EXPECT_EQ(tables, expected);
    ASSERT_EQ(row.count, tables.size());
    // Each compiled pattern spells its rule's.
    for (size_t k = 0; k < row.count; ++k) {
      const bm::RuleRow& rule = bm::Rules[row.first + k];
      std::u32string pattern;
      for (size_t j = 0; j < rule.length; ++j)
        pattern += bm::SymbolChars[(bm::RuleKeys[row.first + k].pattern >> (8 * j)) & 0xFF];
      std::u32string listed_pattern;
      for (const char* p = tables[k][0].c_str(); *p != '\0';) {
        const unsigned char lead = static_cast<unsigned char>(*p);
        const size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? lead : lead & (0xFF >> (n + 1));
        for (size_t j = 1; j < n; ++j) cp = (cp << 6) | (static_cast<unsigned char>(p[j]) & 0x3F);
        listed_pattern += cp;
        p += n;
      }
      EXPECT_EQ(pattern, listed_pattern) << tables[k][0];
    }
  }
  EXPECT_EQ(listed, bm::ListedRuleCount);
}

}  // namespace
}  // namespace quilmark::soundex
