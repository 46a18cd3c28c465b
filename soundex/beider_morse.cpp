// The rules run over a name's letters as symbols (beider_morse_rules.h). The phonemes of
// the first pass, up to 20 that grow with the name, are kept as chains of pieces (a node:
// its last piece and the node before), so that a rule adds a node to each phoneme it
// lengthens rather than copying its text. A final pass reads each text into the rules
// that apply along it, follows the ways they branch as chains of choices, writes out the
// texts of the ways left, then sorts and merges them.
#include "soundex/beider_morse.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <string_view>

#include "soundex/beider_morse_rules.h"
#include "text/codepage.h"

namespace quilmark::soundex {
namespace bm = beider_morse;
namespace {

// The particles the published coder reads apart from the word after them, for each name
// type: a generic name that begins with one is coded both without it and joined to the
// next word; Ashkenazi and Sephardic names drop them. The generic list is in the order
// the published coder tries them ("de" before "de la").
constexpr std::string_view GenericParticles[] = {"de",  "van",  "di",    "dos", "del",
                                                 "do",  "dal",  "della", "du",  "des",
                                                 "von", "dela", "de la", "da"};
constexpr std::string_view AshkenaziParticles[] = {"bar", "ben", "da", "de", "van", "von"};
constexpr std::string_view SephardicParticles[] = {"al",   "el",    "da",    "dal", "de", "del",
                                                   "dela", "de la", "della", "des", "di", "do",
                                                   "dos",  "du",    "van",   "von"};

// A name that calls for particles within particles past this depth is coded as it stands.
constexpr int MaxDepth = 32;

struct SymbolTables {
  std::array<uint8_t, 0x600> low{};  // by code point, for the scripts the rules read
  // By symbol, its UTF-8 (at most 3 bytes: the rules name no character beyond U+FFFF)
  // and their number.
  std::array<std::array<char, 4>, 256> utf8{};
  std::array<uint8_t, 256> utf8_length{};
  SymbolTables() {
    for (size_t s = 1; s < bm::SymbolCount; ++s) {
      const char32_t cp = bm::SymbolChars[s];
      if (cp < low.size()) low[cp] = uint8_t(s);
      std::string bytes;
      text::AppendUtf8(bytes, cp);
      utf8_length[s] = uint8_t(std::min<size_t>(bytes.size(), 4));
      std::copy_n(bytes.begin(), utf8_length[s], utf8[s].begin());
    }
  }
};
const SymbolTables& Symbols() {
  static const SymbolTables tables;
  return tables;
}

uint8_t SymbolOf(const SymbolTables& tables, char32_t cp) {
  if (cp < tables.low.size()) return tables.low[cp];
  const char32_t* begin = bm::SymbolChars + 1;
  const char32_t* end = bm::SymbolChars + bm::SymbolCount;
  const char32_t* at = std::lower_bound(begin, end, cp);
  return at != end && *at == cp ? uint8_t(at - bm::SymbolChars) : 0;
}

constexpr bool IsAny(uint32_t set) { return (set & bm::AnyLanguage) != 0; }

// A phoneme of languages A lengthened by one for languages B is for these (0: none).
constexpr uint32_t Restrict(uint32_t a, uint32_t b) {
  if (IsAny(a)) return b;
  if (IsAny(b)) return a;
  return a & b;
}

// The languages of two phonemes of one text merged, as the published coder merges them:
// an empty or "any" set gives way to the other, and any set gives way to "any".
constexpr uint32_t Merge(uint32_t a, uint32_t b) {
  if (a == 0 || IsAny(a)) return b;
  if (b == 0 || IsAny(b)) return b == 0 ? a : b;
  return a | b;
}

// The rule file of a set of languages: its own for one language, else that of "any".
size_t SlotOf(const bm::NameTypeRow& row, uint32_t languages) {
  if (!IsAny(languages) && std::popcount(languages) == 1)
    return size_t(std::countr_zero(languages));
  return size_t(std::countr_zero(row.any));
}

[[gnu::always_inline]] inline bool PlaceMatches(uint16_t place, uint8_t symbol) {
  if (place < 256) return place == symbol;
  return (bm::Classes[place - 256][symbol >> 6] >> (symbol & 63)) & 1;
}

[[gnu::always_inline]] inline bool PlacesMatch(const bm::PatternRow& p, const uint8_t* at) {
  const uint16_t* places = bm::Places + p.at;
  for (size_t k = 0; k < p.count; ++k)
    if (!PlaceMatches(places[k], at[k])) return false;
  return true;
}

// Whether the text before position I (of S) ends with LEFT, and the text from E to N
// begins with RIGHT.
[[gnu::always_inline]] inline bool LeftMatches(const bm::PatternRow& left, const uint8_t* s,
                                               size_t i) {
  if (left.count == 0) return !left.start || i == 0;
  if (left.count > i || (left.start && left.count != i)) return false;
  return PlacesMatch(left, s + i - left.count);
}
[[gnu::always_inline]] inline bool RightMatches(const bm::PatternRow& right, const uint8_t* s,
                                                size_t e, size_t n) {
  if (right.count == 0) return !right.end || e == n;
  if (right.count > n - e || (right.end && right.count != n - e)) return false;
  return PlacesMatch(right, s + e);
}

uint64_t Load8(const uint8_t* s) {
  uint64_t v;
  std::memcpy(&v, s, 8);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

// Where a rule file holds many rules that begin with one symbol, those rules again by
// the symbol after it: the rules of one symbol, and those whose second symbol it is, in
// the file's order, so that the search reads only rules whose pattern may match.
struct SecondIndex {
  static constexpr size_t MinRules = 8;  // fewer are as soon read through
  struct Table {
    std::array<uint32_t, 256> at;  // in keys
    std::array<uint16_t, 256> count;
  };
  std::vector<int16_t> table_of;  // by rule set and first symbol: in tables, or -1
  std::vector<Table> tables;
  std::vector<uint32_t> keys;  // places in RuleKeys
  SecondIndex() : table_of(bm::RuleSetCount * 256, -1) {
    auto second_of = [](const bm::PatternKey& key) {
      return ((key.mask >> 8) & 0xff) == 0 ? -1 : int((key.pattern >> 8) & 0xff);
    };
    for (size_t r = 0; r < bm::RuleSetCount; ++r) {
      const bm::RuleSetRow& set = bm::RuleSets[r];
      for (size_t first = 0; first < 256; ++first) {
        const size_t begin = set.first + set.start[first];
        const size_t end = set.first + set.start[first + 1];
        if (end - begin < MinRules) continue;
        table_of[r * 256 + first] = int16_t(tables.size());
        Table& table = tables.emplace_back();
        // The rules of one symbol alone, for a second symbol that no rule names.
        const uint32_t shared = uint32_t(keys.size());
        for (size_t k = begin; k < end; ++k)
          if (second_of(bm::RuleKeys[k]) < 0) keys.push_back(uint32_t(k));
        const uint16_t shared_count = uint16_t(keys.size() - shared);
        for (int second = 0; second < 256; ++second) {
          bool named = false;
          for (size_t k = begin; k < end && !named; ++k)
            named = second_of(bm::RuleKeys[k]) == second;
          table.at[size_t(second)] = named ? uint32_t(keys.size()) : shared;
          if (named) {
            for (size_t k = begin; k < end; ++k) {
              const int s = second_of(bm::RuleKeys[k]);
              if (s < 0 || s == second) keys.push_back(uint32_t(k));
            }
          }
          table.count[size_t(second)] =
              named ? uint16_t(keys.size() - table.at[size_t(second)]) : shared_count;
        }
      }
    }
  }
};
const SecondIndex& TheSecondIndex() {
  static const SecondIndex index;
  return index;
}

// Whether RuleKeys' K-th rule applies at position I of S, WORD its first 8 symbols there.
[[gnu::always_inline]] inline bool RuleMatches(size_t k, uint64_t word, const uint8_t* s, size_t i,
                                               size_t n) {
  const bm::PatternKey& key = bm::RuleKeys[k];
  if ((word & key.mask) != key.pattern) return false;
  const bm::RuleRow& rule = bm::Rules[k];
  return RightMatches(rule.right, s, i + rule.length, n) && LeftMatches(rule.left, s, i);
}

// The rule of SET that applies at position I of S (N symbols, then at least 8 zeros: no
// pattern holds symbol 0, so a pattern longer than what is left does not match), or null.
[[gnu::always_inline]] inline const bm::RuleRow* RuleAt(const SecondIndex& index,
                                                        const bm::RuleSetRow& set, const uint8_t* s,
                                                        size_t i, size_t n) {
  const uint8_t first = s[i];
  size_t k = set.first + set.start[first];
  const size_t end = set.first + set.start[first + 1];
  if (k == end) return nullptr;
  const uint64_t word = Load8(s + i);
  if (end - k >= SecondIndex::MinRules) {
    const SecondIndex::Table& table =
        index.tables[size_t(index.table_of[size_t(&set - bm::RuleSets) * 256 + first])];
    const uint32_t* key = index.keys.data() + table.at[s[i + 1]];
    const uint32_t* const last = key + table.count[s[i + 1]];
    for (; key != last; ++key)
      if (RuleMatches(*key, word, s, i, n)) return &bm::Rules[*key];
    return nullptr;
  }
  for (; k != end; ++k)
    if (RuleMatches(k, word, s, i, n)) return &bm::Rules[k];
  return nullptr;
}

bool IsJavaSpace(char32_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

void JavaTrim(std::vector<char32_t>& t) {
  size_t a = 0, b = t.size();
  while (a < b && t[a] <= ' ') ++a;
  while (b > a && t[b - 1] <= ' ') --b;
  t.resize(b);
  t.erase(t.begin(), t.begin() + long(a));
}

bool StartsWith(const std::vector<char32_t>& t, std::string_view prefix) {
  if (t.size() < prefix.size()) return false;
  for (size_t k = 0; k < prefix.size(); ++k)
    if (t[k] != char32_t(uint8_t(prefix[k]))) return false;
  return true;
}

bool Equals(const std::vector<char32_t>& t, std::string_view word) {
  return t.size() == word.size() && StartsWith(t, word);
}

bool IsLetter(char32_t c) {
  const auto category = utf8proc_category(utf8proc_int32_t(c));
  return category >= UTF8PROC_CATEGORY_LU && category <= UTF8PROC_CATEGORY_LO;
}

// The name lower-cased as Java's toLowerCase does in an English locale.
void LowerCase(std::vector<char32_t>& t) {
  std::vector<char32_t> out;
  bool special = false;
  for (char32_t c : t) special |= c == 0x130 || c == 0x3A3;
  if (special) out.reserve(t.size() + 4);
  for (size_t i = 0; i < t.size(); ++i) {
    const char32_t c = t[i];
    char32_t lower;
    if (c < 0x80) {
      lower = c >= 'A' && c <= 'Z' ? c + 32 : c;
    } else if (c == 0x130) {  // İ: i and a combining dot
      out.push_back('i');
      lower = 0x307;
    } else if (c == 0x3A3) {  // Σ: final at the end of a word
      const bool after_letter = i > 0 && IsLetter(t[i - 1]);
      const bool before_letter = i + 1 < t.size() && IsLetter(t[i + 1]);
      lower = after_letter && !before_letter ? 0x3C2 : 0x3C3;
    } else {
      lower = char32_t(utf8proc_tolower(utf8proc_int32_t(c)));
    }
    if (special) out.push_back(lower);
    else t[i] = lower;
  }
  if (special) t.swap(out);
}

// Decodes NAME into OUT, composed when it holds combining marks; false for invalid UTF-8.
bool Decode(std::string_view name, std::vector<char32_t>& out) {
  // ASCII, as most names are, a character a byte.
  size_t ascii = 0;
  while (ascii < name.size() && uint8_t(name[ascii]) < 0x80) ++ascii;
  out.resize(ascii);
  for (size_t i = 0; i < ascii; ++i) out[i] = uint8_t(name[i]);
  bool marks = false;
  for (size_t i = ascii; i < name.size();) {
    const uint8_t b = uint8_t(name[i]);
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    char32_t cp;
    const int n = text::DecodeUtf8(name.substr(i), cp);
    if (n <= 0) return false;
    marks |= utf8proc_get_property(utf8proc_int32_t(cp))->combining_class != 0;
    out.push_back(cp);
    i += size_t(n);
  }
  if (marks) {
    std::vector<utf8proc_int32_t> buffer(out.begin(), out.end());
    const utf8proc_ssize_t n =
        utf8proc_normalize_utf32(buffer.data(), utf8proc_ssize_t(buffer.size()),
                                 utf8proc_option_t(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    if (n >= 0) out.assign(buffer.begin(), buffer.begin() + n);
  }
  return true;
}

}  // namespace

bool BeiderMorseLanguages(BeiderMorseNameType name_type, std::string_view list, uint32_t* languages,
                          std::string_view* unknown) {
  const bm::NameTypeRow& row = bm::NameTypeRows[size_t(name_type)];
  uint32_t mask = 0;
  for (size_t i = 0; i < list.size();) {
    auto separator = [](char c) { return c == ',' || c == '+' || c == ' ' || c == '\t'; };
    while (i < list.size() && separator(list[i])) ++i;
    size_t n = 0;
    while (i + n < list.size() && !separator(list[i + n])) ++n;
    if (n == 0) break;
    const std::string_view word = list.substr(i, n);
    bool found = false;
    for (size_t l = 0; l < bm::LanguageCount && !found; ++l) {
      const std::string_view name = bm::LanguageNames[l];
      if (!((row.languages >> l) & 1) || name.size() != n) continue;
      found = std::equal(name.begin(), name.end(), word.begin(), [](char a, char b) {
        return a == (b >= 'A' && b <= 'Z' ? char(b + 32) : b);
      });
      if (found) mask |= uint32_t(1) << l;
    }
    if (!found) {
      if (unknown != nullptr) *unknown = word;
      return false;
    }
    i += n;
  }
  if (languages != nullptr) *languages = mask;
  return true;
}

std::string BeiderMorseLanguageNames(BeiderMorseNameType name_type) {
  const bm::NameTypeRow& row = bm::NameTypeRows[size_t(name_type)];
  std::string out;
  for (size_t l = 0; l < bm::LanguageCount; ++l) {
    if (!((row.languages >> l) & 1)) continue;
    if (!out.empty()) out += ", ";
    out += bm::LanguageNames[l];
  }
  return out;
}

namespace {

// The work of one name: its settings, the room it reuses and where its tokens go.
struct Work {
  const bm::NameTypeRow& row;
  const BeiderMorseSettings& settings;
  BeiderMorseCoder::Room& room;
  std::string& out;
  size_t parts = 0;  // parts whose tokens are in OUT
};

}  // namespace

struct BeiderMorseCoder::Room {
  struct Node {
    uint32_t parent;
    uint32_t length;  // of the whole text to here
    const uint8_t* piece;
    uint32_t piece_length;
  };
  struct Phoneme {
    uint32_t node;
    uint32_t languages;
  };
  // Texts one after another, grown without filling.
  struct Store {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0, capacity = 0;
    uint8_t* data() { return bytes.get(); }
    const uint8_t* data() const { return bytes.get(); }
    void clear() { size = 0; }
    // Room for N more bytes, at the end.
    uint8_t* Grow(size_t n) {
      if (size + n > capacity) {
        const size_t wanted = std::max(2 * capacity, size + n + 256);
        auto grown = std::make_unique_for_overwrite<uint8_t[]>(wanted);
        if (size > 0) std::memcpy(grown.get(), bytes.get(), size);
        bytes = std::move(grown);
        capacity = wanted;
      }
      uint8_t* at = bytes.get() + size;
      size += n;
      return at;
    }
  };
  struct Text {  // a text of a final pass, in a store, with 8 zeros after it
    uint32_t at;
    uint32_t length;
    uint32_t languages;
    uint64_t key;  // its first 8 symbols, the first the highest: ordered as the texts
  };
  std::vector<char32_t> decoded;
  std::vector<uint8_t> symbols;
  std::vector<Node> nodes;
  std::vector<Phoneme> phonemes, next;
  std::vector<Text> texts_a, texts_b;
  Store store_a, store_b;
  std::vector<uint32_t> order;
  struct Token {
    uint32_t at, length;  // in the output
  };
  std::vector<Token> tokens;
  // The tokens by their hash (open addressing: a token's place + 1, 0 for none), so that
  // a name of many parts, each of many tokens, finds a token given before without
  // comparing it with every one. Made only once a second part comes: the tokens of a
  // name of one part are each given once by the final pass.
  std::vector<uint32_t> token_slots;
  size_t tokens_indexed = 0;

  void ClearTokens() {
    tokens.clear();
    if (tokens_indexed == 0) return;
    tokens_indexed = 0;
    if (token_slots.size() > 1024) token_slots = {};  // a rare long name's room let go
    else std::fill(token_slots.begin(), token_slots.end(), 0);
  }

  uint32_t Lengthen(uint32_t node, const uint8_t* piece, uint32_t length) {
    nodes.push_back({node, nodes[node].length + length, piece, length});
    return uint32_t(nodes.size() - 1);
  }

  // Every phoneme lengthened by each of RULE's that its languages allow, the first
  // BeiderMorseMaxPhonemes of them kept.
  void Apply(std::vector<Phoneme>& list, const bm::RuleRow& rule) {
    next.clear();
    for (const Phoneme& left : list) {
      for (size_t k = 0; k < rule.phonemes; ++k) {
        const bm::PhonemeRow& right = bm::Phonemes[rule.phoneme + k];
        const uint32_t languages = Restrict(left.languages, right.languages);
        if (languages == 0) continue;
        next.push_back({Lengthen(left.node, bm::Texts + right.text, right.length), languages});
        if (next.size() >= BeiderMorseMaxPhonemes) goto full;
      }
    }
  full:
    list.swap(next);
  }

  void Write(const Phoneme& p, Store& store, std::vector<Text>& texts) {
    const uint32_t length = nodes[p.node].length;
    const size_t at = store.size;
    uint8_t* begin = store.Grow(length + 8);
    uint8_t* end = begin + length;
    std::memset(end, 0, 8);
    for (uint32_t n = p.node; n != 0; n = nodes[n].parent) {
      const Node& node = nodes[n];
      end -= node.piece_length;
      for (uint32_t k = 0; k < node.piece_length; ++k) end[k] = node.piece[k];
    }
    texts.push_back({uint32_t(at), length, p.languages, __builtin_bswap64(Load8(begin))});
  }

  // The final rules of SET over each text of IN (in IN_STORE): the texts they give,
  // sorted by their characters, each once, its languages merged, into OUT.
  void FinalPass(const bm::RuleSetRow& set, const std::vector<Text>& in, const Store& in_store,
                 std::vector<Text>& out, Store& out_store) {
    out.clear();
    out_store.clear();
    std::vector<Text>& made = texts_scratch;
    made.clear();
    // The texts being made are kept written out in OUT_STORE, each with 8 zeros after it:
    // they branch seldom and stay short, so a text that cannot grow where it stands is
    // copied whole.
    const SecondIndex& index = TheSecondIndex();
    for (const Text& t : in) Expand(index, set, in_store.data() + t.at, t, out_store, made);
    // By text, and texts alike in the order they were made, whose languages merge in it
    // (an order with no ties: any sort gives it).
    order.resize(made.size());
    const uint8_t* base = out_store.data();
    auto before = [&](uint32_t a, uint32_t b) {
      const Text& x = made[a];
      const Text& y = made[b];
      if (x.key != y.key) return x.key < y.key;
      const int c = std::memcmp(base + x.at, base + y.at, std::min(x.length, y.length));
      if (c != 0) return c < 0;
      return x.length != y.length ? x.length < y.length : a < b;
    };
    for (uint32_t k = 0; k < order.size(); ++k) order[k] = k;
    std::sort(order.begin(), order.end(), before);
    for (uint32_t k : order) {
      const Text& t = made[k];
      if (!out.empty() && out.back().length == t.length &&
          std::memcmp(base + out.back().at, base + t.at, t.length) == 0) {
        out.back().languages = Merge(out.back().languages, t.languages);
      } else {
        out.push_back(t);
      }
    }
  }

  // A final pass over one text reads it into segments, the rule that applies at each
  // place (or its symbol, where none does), then follows the ways its rules branch, each
  // a chain of choices, and writes out the texts of the ways that are left.
  struct Segment {
    uint16_t phoneme;  // the rule's phonemes Phonemes[phoneme] on, or the symbol
    uint8_t phonemes;  // 0 for a symbol no rule takes
  };
  struct Way {
    uint32_t choice;  // in choices, 0 for none yet
    uint32_t languages;
  };
  struct Choice {
    uint32_t before;  // the way's choice at the branch before, 0 for none
    uint32_t phoneme;
  };

  // The texts that the rules of SET make of TEXT (T's), each with 8 zeros after it, at the
  // end of STORE and in MADE.
  void Expand(const SecondIndex& index, const bm::RuleSetRow& set, const uint8_t* text,
              const Text& t, Store& store, std::vector<Text>& made) {
    // At most a segment a symbol, written by place: the pass's inner loop.
    if (segments.size() < t.length) segments.resize(t.length);
    Segment* segment_end = segments.data();
    size_t longest = 0;  // the most symbols a way can write
    for (size_t j = 0; j < t.length;) {
      if (const bm::RuleRow* rule = RuleAt(index, set, text, j, t.length)) {
        *segment_end++ = {rule->phoneme, rule->phonemes};
        uint8_t widest = 0;
        for (size_t k = 0; k < rule->phonemes; ++k)
          widest = std::max(widest, bm::Phonemes[rule->phoneme + k].length);
        longest += widest;
        j += rule->length;
      } else {
        *segment_end++ = {text[j], 0};
        ++longest;
        ++j;
      }
    }
    const Segment* const segments_begin = segments.data();
    const Segment* const segments_end = segment_end;

    // The ways, in the order the published coder keeps its phonemes: each lengthened by
    // each of a rule's phonemes its languages allow, the first BeiderMorseMaxPhonemes kept.
    ways.assign(1, {0, t.languages});
    choices.resize(1);
    for (const Segment* segment = segments_begin; segment != segments_end; ++segment) {
      if (segment->phonemes == 0) continue;
      if (segment->phonemes == 1) {
        const uint32_t right = bm::Phonemes[segment->phoneme].languages;
        size_t kept = 0;
        for (const Way& way : ways) {
          const uint32_t languages = Restrict(way.languages, right);
          if (languages != 0) ways[kept++] = {way.choice, languages};
        }
        ways.resize(kept);
        if (kept == 0) return;
        continue;
      }
      next_ways.clear();
      for (const Way& way : ways) {
        for (uint32_t k = 0; k < segment->phonemes; ++k) {
          const uint32_t phoneme = segment->phoneme + k;
          const uint32_t languages = Restrict(way.languages, bm::Phonemes[phoneme].languages);
          if (languages == 0) continue;
          choices.push_back({way.choice, phoneme});
          next_ways.push_back({uint32_t(choices.size() - 1), languages});
          if (next_ways.size() >= BeiderMorseMaxPhonemes) goto full;
        }
      }
    full:
      ways.swap(next_ways);
      if (ways.empty()) return;
    }

    for (const Way& way : ways) {
      // The way's choices, first to last.
      chosen.clear();
      for (uint32_t c = way.choice; c != 0; c = choices[c].before)
        chosen.push_back(choices[c].phoneme);
      const size_t at = store.size;
      uint8_t* const begin = store.Grow(longest + 8);
      uint8_t* to = begin;
      size_t branch = chosen.size();
      for (const Segment* at_segment = segments_begin; at_segment != segments_end; ++at_segment) {
        const Segment& segment = *at_segment;
        if (segment.phonemes == 0) {
          *to++ = uint8_t(segment.phoneme);
          continue;
        }
        const uint32_t phoneme = segment.phonemes == 1 ? segment.phoneme : chosen[--branch];
        const bm::PhonemeRow& row = bm::Phonemes[phoneme];
        const uint8_t* piece = bm::Texts + row.text;
        for (uint32_t k = 0; k < row.length; ++k) *to++ = piece[k];
      }
      std::memset(to, 0, 8);
      const uint32_t length = uint32_t(to - begin);
      store.size = at + length + 8;
      made.push_back({uint32_t(at), length, way.languages, __builtin_bswap64(Load8(begin))});
    }
  }

  std::vector<Text> texts_scratch;
  std::vector<Segment> segments;
  std::vector<Way> ways, next_ways;
  std::vector<Choice> choices;
  std::vector<uint32_t> chosen;
};

BeiderMorseCoder::BeiderMorseCoder() : room_(std::make_unique<Room>()) {}
BeiderMorseCoder::~BeiderMorseCoder() = default;
BeiderMorseCoder::BeiderMorseCoder(BeiderMorseCoder&&) noexcept = default;
BeiderMorseCoder& BeiderMorseCoder::operator=(BeiderMorseCoder&&) noexcept = default;

namespace {

void ToSymbols(const std::vector<char32_t>& text, std::vector<uint8_t>& symbols) {
  const SymbolTables& tables = Symbols();
  symbols.resize(text.size() + 8);
  for (size_t k = 0; k < text.size(); ++k) symbols[k] = SymbolOf(tables, text[k]);
  std::fill(symbols.begin() + long(text.size()), symbols.end(), 0);
}

// The language rules of each name type by the symbols their first place takes, so that
// a name is matched only against the rules that may begin at each of its letters; those
// anchored at the name's start or end apart, as they are tried at one place alone.
struct GuessIndex {
  // A rule found anywhere, with its places after the first (which its list's symbol
  // matches), so that it is tried without reading its row.
  struct Anywhere {
    uint16_t rule;
    uint16_t rest;  // in Places
    uint8_t rest_count;
  };
  struct Lists {
    std::array<std::vector<Anywhere>, 256> anywhere;
    std::array<std::vector<uint16_t>, 256> at_start;
    std::array<std::vector<uint16_t>, 256> at_end;  // by the symbols their last place takes
  };
  Lists lists[3];
  GuessIndex() {
    for (size_t nt = 0; nt < 3; ++nt) {
      const bm::NameTypeRow& row = bm::NameTypeRows[nt];
      Lists& l = lists[nt];
      for (uint16_t r = 0; r < row.lang_count; ++r) {
        const bm::PatternRow& p = bm::LangRules[row.lang_first + r].pattern;
        if (p.count > 0 && p.end) {
          for (size_t s = 0; s < 256; ++s)
            if (PlaceMatches(bm::Places[p.at + p.count - 1], uint8_t(s))) l.at_end[s].push_back(r);
          continue;
        }
        if (p.count == 0 && p.end) continue;  // no letter of a name is after its end
        for (size_t s = 0; s < 256; ++s) {
          if (p.count > 0 && !PlaceMatches(bm::Places[p.at], uint8_t(s))) continue;
          if (p.count > 0 && p.start) l.at_start[s].push_back(r);
          else if (p.count > 0)
            l.anywhere[s].push_back({r, uint16_t(p.at + 1), uint8_t(p.count - 1)});
          else l.anywhere[s].push_back({r, p.at, 0});  // found wherever the name has a letter
        }
      }
    }
  }
};
const GuessIndex& TheGuessIndex() {
  static const GuessIndex index;
  return index;
}

constexpr size_t MaxLangRules = 512;

// The languages the language rules guess for the N symbols of S: each rule found
// anywhere in the name (at its start or end where anchored) keeps only its languages or
// drops them, in the rules' order.
uint32_t Guess(const bm::NameTypeRow& row, size_t name_type, const uint8_t* s, size_t n) {
  uint64_t found[MaxLangRules / 64] = {};
  const GuessIndex::Lists& lists = TheGuessIndex().lists[name_type];
  auto find = [&](uint16_t r, size_t at) {
    const bm::PatternRow& p = bm::LangRules[row.lang_first + r].pattern;
    if (p.count > n - at || (p.start && at != 0) || (p.end && at + p.count != n)) return;
    if (PlacesMatch(p, s + at)) found[r >> 6] |= uint64_t(1) << (r & 63);
  };
  for (size_t at = 0; at < n; ++at) {
    for (const GuessIndex::Anywhere& a : lists.anywhere[s[at]]) {
      if (a.rest_count >= n - at || ((found[a.rule >> 6] >> (a.rule & 63)) & 1)) continue;
      const uint16_t* places = bm::Places + a.rest;
      bool matches = true;
      for (size_t k = 0; k < a.rest_count && matches; ++k)
        matches = PlaceMatches(places[k], s[at + 1 + k]);
      if (matches) found[a.rule >> 6] |= uint64_t(1) << (a.rule & 63);
    }
  }
  if (n > 0) {
    for (const uint16_t r : lists.at_start[s[0]]) find(r, 0);
    for (const uint16_t r : lists.at_end[s[n - 1]]) {
      const size_t count = bm::LangRules[row.lang_first + r].pattern.count;
      if (count <= n) find(r, n - count);
    }
  }
  uint32_t languages = row.languages;
  for (size_t word = 0; word < MaxLangRules / 64; ++word) {
    for (uint64_t bits = found[word]; bits != 0; bits &= bits - 1) {
      const bm::LangRuleRow& rule =
          bm::LangRules[row.lang_first + word * 64 + size_t(std::countr_zero(bits))];
      languages = rule.accept ? languages & rule.languages : languages & ~rule.languages;
    }
  }
  return languages == 0 ? bm::AnyLanguage : languages;
}

uint32_t GuessText(const bm::NameTypeRow& row, const std::vector<char32_t>& text,
                   std::vector<uint8_t>& symbols) {
  ToSymbols(text, symbols);
  return Guess(row, size_t(&row - bm::NameTypeRows), symbols.data(), text.size());
}

size_t TokenHash(std::string_view token) { return std::hash<std::string_view>{}(token); }

// Where TOKEN is in the token index, or the empty slot it would take.
uint32_t& TokenSlot(BeiderMorseCoder::Room& room, const std::string& out, std::string_view token) {
  const size_t mask = room.token_slots.size() - 1;
  for (size_t at = TokenHash(token) & mask;; at = (at + 1) & mask) {
    uint32_t& slot = room.token_slots[at];
    if (slot == 0) return slot;
    const auto& t = room.tokens[slot - 1];
    if (std::string_view(out.data() + t.at, t.length) == token) return slot;
  }
}

// The index made to hold every token so far and one more, at most half full.
void IndexTokens(BeiderMorseCoder::Room& room, const std::string& out) {
  auto& slots = room.token_slots;
  if (2 * (room.tokens.size() + 1) > slots.size()) {
    size_t size = std::max<size_t>(slots.size(), 64);
    while (2 * (room.tokens.size() + 1) > size) size *= 2;
    slots.assign(size, 0);
    room.tokens_indexed = 0;
  }
  for (; room.tokens_indexed < room.tokens.size(); ++room.tokens_indexed) {
    const auto& t = room.tokens[room.tokens_indexed];
    TokenSlot(room, out, std::string_view(out.data() + t.at, t.length)) =
        uint32_t(room.tokens_indexed + 1);
  }
}

void AddToken(Work& w, const SymbolTables& tables, const uint8_t* s, size_t n) {
  if (n == 0) return;  // the published coder writes no empty token either
  const size_t at = w.out.size() + (w.out.empty() ? 0 : 1);
  // Each symbol's 4 bytes written whole and the next written over the rest, in room for
  // the longest the token can be, cut after.
  w.out.resize(at + 3 * n + 1, '|');
  char* const begin = w.out.data() + at;
  char* to = begin;
  for (size_t k = 0; k < n; ++k) {
    std::memcpy(to, tables.utf8[s[k]].data(), 4);
    to += tables.utf8_length[s[k]];
  }
  const size_t length = size_t(to - begin);
  w.out.resize(at + length);
  if (w.parts > 0) {  // a token of an earlier part is given once
    IndexTokens(w.room, w.out);
    uint32_t& slot = TokenSlot(w.room, w.out, std::string_view(w.out.data() + at, length));
    if (slot != 0) {
      w.out.resize(at == 0 ? 0 : at - 1);
      return;
    }
    slot = uint32_t(w.room.tokens.size() + 1);
    ++w.room.tokens_indexed;
  }
  w.room.tokens.push_back({uint32_t(at), uint32_t(length)});
}

// Whether a rule of SET begins with a symbol of one of TEXTS.
bool AnyRuleBegins(const bm::RuleSetRow& set,
                   const std::vector<BeiderMorseCoder::Room::Text>& texts,
                   const BeiderMorseCoder::Room::Store& store) {
  for (const auto& t : texts) {
    const uint8_t* text = store.data() + t.at;
    for (size_t j = 0; j < t.length; ++j)
      if (set.start[text[j]] != set.start[text[j] + 1]) return true;
  }
  return false;
}

// The tokens of one text, blanks and all, under LANGUAGES.
void CodeText(Work& w, const std::vector<char32_t>& text, uint32_t languages) {
  using Room = BeiderMorseCoder::Room;
  Room& room = w.room;
  ToSymbols(text, room.symbols);
  const size_t n = text.size();
  const size_t slot = SlotOf(w.row, languages);
  const bm::RuleSetRow& first = bm::RuleSets[size_t(w.row.sets[0][slot])];

  const SecondIndex& index = TheSecondIndex();
  room.nodes.assign(1, {0, 0, nullptr, 0});
  room.phonemes.assign(1, {0, languages});
  for (size_t i = 0; i < n;) {
    if (const bm::RuleRow* rule = RuleAt(index, first, room.symbols.data(), i, n)) {
      room.Apply(room.phonemes, *rule);
      i += rule->length;
    } else {
      ++i;
    }
  }

  room.texts_a.clear();
  room.store_a.clear();
  for (const Room::Phoneme& p : room.phonemes) room.Write(p, room.store_a, room.texts_a);
  // Phonemes alike in text and languages give alike texts in the final passes. Where no
  // set is "any", their languages merge as a union, in any order, so one of them is enough.
  if (!IsAny(languages)) {
    auto& texts = room.texts_a;
    const uint8_t* base = room.store_a.data();
    size_t kept = 0;
    for (size_t k = 0; k < texts.size(); ++k) {
      const Room::Text& t = texts[k];
      bool seen = false;
      for (size_t j = 0; j < kept && !seen; ++j)
        seen = texts[j].length == t.length && texts[j].languages == t.languages &&
               std::memcmp(base + texts[j].at, base + t.at, t.length) == 0;
      if (!seen) texts[kept++] = t;
    }
    texts.resize(kept);
  }

  const size_t kind = w.settings.rule_type == BeiderMorseRuleType::Exact ? 2 : 1;
  std::vector<Room::Text>* texts = &room.texts_a;
  Room::Store* store = &room.store_a;
  bool merged = false;  // the texts sorted, each once, as a final pass leaves them
  for (const int16_t set_index : {w.row.sets[kind][bm::CommonSlot], w.row.sets[kind][slot]}) {
    const bm::RuleSetRow& set = bm::RuleSets[size_t(set_index)];
    if (set.count == 0) continue;  // a file without rules leaves the texts as they are
    // Nor does one whose rules begin with no symbol of the texts, once they are merged (a
    // language's own rules are often few: Sephardic names have one).
    if (merged && !AnyRuleBegins(set, *texts, *store)) continue;
    merged = true;
    std::vector<Room::Text>& out = texts == &room.texts_a ? room.texts_b : room.texts_a;
    Room::Store& out_store = store == &room.store_a ? room.store_b : room.store_a;
    room.FinalPass(set, *texts, *store, out, out_store);
    texts = &out;
    store = &out_store;
  }
  const SymbolTables& tables = Symbols();
  for (const Room::Text& t : *texts) AddToken(w, tables, store->data() + t.at, t.length);
  ++w.parts;
}

void CodePart(Work& w, std::vector<char32_t>& text, uint32_t languages, bool guess, int depth);

// A generic name that begins with "d'" or a particle and a blank: coded without it, and
// joined to what follows it, each guessed anew.
bool CodeParticle(Work& w, const std::vector<char32_t>& t, bool guess, uint32_t languages,
                  int depth) {
  size_t cut = 0;
  std::string_view joined_prefix;
  if (t.size() >= 2 && t[0] == 'd' && t[1] == '\'') {
    cut = 2;
    joined_prefix = "d";
  } else {
    for (std::string_view p : GenericParticles) {
      if (t.size() > p.size() && StartsWith(t, p) && t[p.size()] == ' ') {
        cut = p.size() + 1;
        joined_prefix = p;
        break;
      }
    }
  }
  if (cut == 0) return false;
  std::vector<char32_t> rest(t.begin() + long(cut), t.end());
  std::vector<char32_t> joined(joined_prefix.begin(), joined_prefix.end());
  joined.insert(joined.end(), rest.begin(), rest.end());
  for (std::vector<char32_t>* part : {&rest, &joined}) {
    const uint32_t l = guess ? GuessText(w.row, *part, w.room.symbols) : languages;
    CodePart(w, *part, l, guess, depth + 1);
  }
  return true;
}

// A word's last part after an apostrophe, trailing ones being no part (d'Oliveira:
// Oliveira), as Sephardic names are read.
void LastPart(std::vector<char32_t>& word) {
  while (!word.empty() && word.back() == '\'') word.pop_back();
  const auto last = std::find(word.rbegin(), word.rend(), char32_t('\''));
  if (last != word.rend()) word.erase(word.begin(), last.base());
}

bool IsParticle(BeiderMorseNameType name_type, const std::vector<char32_t>& word) {
  if (word.size() > 5) return false;  // the longest particles: "de la", "della"
  if (name_type == BeiderMorseNameType::Ashkenazi)
    return std::any_of(std::begin(AshkenaziParticles), std::end(AshkenaziParticles),
                       [&](std::string_view p) { return Equals(word, p); });
  if (name_type == BeiderMorseNameType::Sephardic)
    return std::any_of(std::begin(SephardicParticles), std::end(SephardicParticles),
                       [&](std::string_view p) { return Equals(word, p); });
  return false;
}

void CodePart(Work& w, std::vector<char32_t>& t, uint32_t languages, bool guess, int depth) {
  for (char32_t& c : t)
    if (c == '-') c = ' ';
  JavaTrim(t);
  const BeiderMorseNameType name_type = w.settings.name_type;
  if (name_type == BeiderMorseNameType::Generic && depth < MaxDepth &&
      CodeParticle(w, t, guess, languages, depth))
    return;
  if (std::none_of(t.begin(), t.end(), IsJavaSpace)) {  // one word
    if (name_type == BeiderMorseNameType::Sephardic) LastPart(t);
    if (IsParticle(name_type, t)) t.clear();
    CodeText(w, t, languages);
    return;
  }

  // The words, split at runs of blanks.
  std::vector<std::vector<char32_t>> words(1);
  for (char32_t c : t) {
    if (IsJavaSpace(c)) {
      if (!words.back().empty()) words.emplace_back();
    } else {
      words.back().push_back(c);
    }
  }
  if (name_type == BeiderMorseNameType::Sephardic)
    for (auto& word : words) LastPart(word);
  words.erase(std::remove_if(words.begin(), words.end(),
                             [&](const auto& word) { return IsParticle(name_type, word); }),
              words.end());

  if (!w.settings.words_apart || words.size() == 1) {
    std::vector<char32_t> joined;
    for (size_t k = 0; k < words.size(); ++k) {
      if (k > 0) joined.push_back(' ');
      joined.insert(joined.end(), words[k].begin(), words[k].end());
    }
    CodeText(w, joined, languages);
    return;
  }
  for (auto& word : words) {
    const uint32_t l = guess ? GuessText(w.row, word, w.room.symbols) : languages;
    CodePart(w, word, l, guess, depth + 1);
  }
}

}  // namespace

bool BeiderMorseCoder::Code(std::string_view name, const BeiderMorseSettings& settings,
                            std::string& out) {
  out.clear();
  Room& room = *room_;
  room.ClearTokens();
  std::vector<char32_t>& text = room.decoded;
  if (!Decode(name, text)) return false;
  LowerCase(text);
  if (text.size() > BeiderMorseMaxLetters) {
    JavaTrim(text);
    if (text.size() > BeiderMorseMaxLetters) text.resize(BeiderMorseMaxLetters);
  }
  const bm::NameTypeRow& row = bm::NameTypeRows[size_t(settings.name_type)];
  const bool guess = settings.languages == 0;
  const uint32_t languages = guess ? GuessText(row, text, room.symbols) : settings.languages;
  Work w{row, settings, room, out};
  CodePart(w, text, languages, guess, 0);
  return true;
}

}  // namespace quilmark::soundex
