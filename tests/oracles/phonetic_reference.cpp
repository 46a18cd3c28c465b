// Each step on a whole string: the letters are picked out first, then coded group by group.
#include "tests/oracles/phonetic_reference.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "soundex/daitch_mokotoff.h"
#include "soundex/daitch_mokotoff_rules.h"
#include "soundex/soundex.h"
#include "text/alphabet.h"

namespace quilmark::soundex::reference {
namespace {

// Upper-case through the alphabet table, fold, and keep the letters: A-Z, and for
// Daitch-Mokotoff the chart's own.
std::string Letters(std::string_view name, bool german) {
  std::string letters;
  for (char c : name) {
    if (!german) {
      bool chart_letter = false;
      for (const ChartLetterByte& b : ChartLetterBytes)
        if (uint8_t(c) == b.byte) {
          letters += b.letter;
          chart_letter = true;
        }
      if (chart_letter) continue;
    }
    uint8_t ch = text::UpperCaseChar(uint8_t(c));
    if (german) {
      if (ch == 132 || ch == 142) ch = 'A';       // ä Ä
      else if (ch == 148 || ch == 153) ch = 'O';  // ö Ö
      else if (ch == 129 || ch == 154) ch = 'U';  // ü Ü
      else if (ch == 225) ch = 'S';               // ß
    } else {
      if (ch == 225) ch = 'S';                    // ß
      else if (ch == 145 || ch == 146) ch = 'E';  // æ Æ
    }
    if (ch > 127) FoldAccent(ch);
    if (ch >= 'A' && ch <= 'Z') letters += char(ch);
  }
  return letters;
}

std::vector<std::string> Split(std::string_view s, char at) {
  std::vector<std::string> parts;
  for (size_t from = 0;;) {
    const size_t to = s.find(at, from);
    parts.emplace_back(s.substr(from, to == std::string_view::npos ? s.npos : to - from));
    if (to == std::string_view::npos) return parts;
    from = to + 1;
  }
}

// Every group of the chart with its row.
const std::vector<std::pair<std::string, const DaitchMokotoffRow*>>& Groups() {
  static const auto groups = [] {
    std::vector<std::pair<std::string, const DaitchMokotoffRow*>> list;
    for (const DaitchMokotoffRow& row : DaitchMokotoffChart)
      for (const std::string& g : Split(row.groups, ' ')) list.emplace_back(g, &row);
    return list;
  }();
  return groups;
}

// The chart's row for GROUP.
const DaitchMokotoffRow& RowOf(const std::string& group) {
  for (const auto& [g, row] : Groups())
    if (g == group) return *row;
  std::abort();
}

// Whether each way of the letter LETTER reads as a vowel to the group before it: where
// the letter alone codes 0 or 1 at the start of a name. No letter is no vowel.
std::vector<bool> VowelWays(char letter) {
  if (letter == 0) return {false};
  std::vector<bool> ways;
  for (const std::string& sound : Split(RowOf(std::string(1, letter)).at_start, '|'))
    ways.push_back(!sound.empty() && (sound[0] == '0' || sound[0] == '1'));
  return ways;
}

struct Branch {
  std::string code;
  std::string last;
  bool started = false;  // a group has been coded
  // The ways of the next group this branch takes, by their places; empty: any.
  std::vector<size_t> next_ways;
  bool operator==(const Branch&) const = default;
};

}  // namespace

std::string DaitchMokotoffCodes(std::string_view name) {
  const std::string s = Letters(name, false);
  if (s.empty()) return "";
  std::vector<Branch> branches(1);
  for (size_t i = 0; i < s.size();) {
    // The longest group of the chart that the name has here.
    std::string group;
    const DaitchMokotoffRow* found = nullptr;
    for (const auto& [g, row] : Groups())
      if (g[0] == s[i] && g.size() > group.size() && s.compare(i, g.size(), g) == 0) {
        group = g;
        found = row;
      }
    const size_t after = i + group.size();
    // The columns this group may be coded by, each with the ways of the next group that
    // then go with it: before a vowel, the ways of the next letter that read as one.
    const std::vector<bool> vowel = VowelWays(after < s.size() ? s[after] : 0);
    std::vector<std::pair<std::string_view, std::vector<size_t>>> columns;
    if (i == 0) {
      columns.push_back({found->at_start, {}});
    } else {
      std::vector<size_t> vowel_ways, other_ways;
      for (size_t k = 0; k < vowel.size(); ++k) (vowel[k] ? vowel_ways : other_ways).push_back(k);
      if (vowel_ways.empty()) {
        columns.push_back({found->other, {}});
      } else if (other_ways.empty() || found->before_vowel == found->other) {
        columns.push_back({found->before_vowel, {}});
      } else {
        columns.push_back({found->before_vowel, vowel_ways});
        columns.push_back({found->other, other_ways});
      }
    }

    std::vector<Branch> next;
    for (const Branch& branch : branches) {
      for (const auto& [column, next_ways] : columns) {
        const std::vector<std::string> ways = Split(column, '|');
        for (size_t w = 0; w < ways.size(); ++w) {
          if (!branch.next_ways.empty() &&
              std::find(branch.next_ways.begin(), branch.next_ways.end(), w) ==
                  branch.next_ways.end())
            continue;
          const std::string& sound = ways[w];
          Branch b = branch;
          // What repeats the sound before is written once: all of a sound that the one
          // before ends with, else a first digit that is the digit before.
          size_t dropped = 0;
          if (b.started && b.last.size() >= sound.size() &&
              b.last.compare(b.last.size() - sound.size(), sound.size(), sound) == 0)
            dropped = sound.size();
          else if (b.started && !b.last.empty() && !sound.empty() && b.last.back() == sound[0])
            dropped = 1;
          b.code = (b.code + sound.substr(dropped)).substr(0, DaitchMokotoffLength);
          b.last = sound;
          b.started = true;
          b.next_ways = next_ways;
          if (b.code.size() == DaitchMokotoffLength) {  // nothing more to code
            b.last = "full";
            b.next_ways.clear();
          }
          bool known = false;
          for (const Branch& n : next) known = known || n == b;
          if (!known && next.size() < DaitchMokotoffMaxCodes) next.push_back(b);
        }
      }
    }
    branches = next;
    i = after;
  }
  std::vector<std::string> codes;
  for (const Branch& b : branches) {
    const std::string code = b.code + std::string(DaitchMokotoffLength - b.code.size(), '0');
    bool known = false;
    for (const std::string& c : codes) known = known || c == code;
    if (!known) codes.push_back(code);
  }
  std::string joined;
  for (const std::string& c : codes) joined += (joined.empty() ? "" : "|") + c;
  return joined;
}

std::string CologneCode(std::string_view name) {
  const std::string s = Letters(name, true);
  auto in = [](char c, std::string_view set) { return c != 0 && set.find(c) != set.npos; };
  // Step 1: each letter's digits, H as "-".
  std::string raw;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    const char before = i > 0 ? s[i - 1] : 0;
    const char after = i + 1 < s.size() ? s[i + 1] : 0;
    if (in(c, "AEIJOUY")) raw += "0";
    else if (c == 'H') raw += "-";
    else if (c == 'B') raw += "1";
    else if (c == 'P') raw += after == 'H' ? "3" : "1";
    else if (in(c, "DT")) raw += in(after, "CSZ") ? "8" : "2";
    else if (in(c, "FVW")) raw += "3";
    else if (in(c, "GKQ")) raw += "4";
    else if (c == 'C' && i == 0) raw += in(after, "AHKLOQRUX") ? "4" : "8";
    else if (c == 'C') raw += !in(before, "SZ") && in(after, "AHKOQUX") ? "4" : "8";
    else if (c == 'X') raw += in(before, "CKQ") ? "8" : "48";
    else if (c == 'L') raw += "5";
    else if (in(c, "MN")) raw += "6";
    else if (c == 'R') raw += "7";
    else if (in(c, "SZ")) raw += "8";
  }
  // Step 2: runs of one digit to one.
  std::string merged;
  for (char d : raw)
    if (merged.empty() || merged.back() != d) merged += d;
  // Step 3: the marks, and the zeros but a first one.
  std::string code;
  for (char d : merged)
    if (d != '-' && (d != '0' || code.empty())) code += d;
  return code;
}

}  // namespace quilmark::soundex::reference
