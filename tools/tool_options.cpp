#include "tools/tool_options.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "lib/code_rows.h"
#include "tools/shell_quote.h"

namespace quilmark::tool_options {

namespace {

// --- Options -------------------------------------------------------------------------

struct OptionRow {
  std::string_view name;
  std::string_view value_name;                                // empty: the option takes no value
  bool (*apply)(Settings& settings, std::string_view value);  // false: a bad value
  std::string_view help;
  // A setting only some codes read (QUILMARK_READS_*): the option is offered when a code
  // of the table reads it, and its help names those codes. 0 for one of every code.
  unsigned reads = 0;
};

// Folds only ASCII letters, by adding 32 ('A' 65 becomes 'a' 97), so the result depends on no
// locale. Other bytes must match exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x + 32);
    if (y >= 'A' && y <= 'Z') y = char(y + 32);
    if (x != y) return false;
  }
  return true;
}

bool SetEncoding(Settings& s, std::string_view value) {
  if (EqualsIgnoringCase(value, "utf-8") || EqualsIgnoringCase(value, "utf8")) {
    s.utf8 = true;
  } else if (EqualsIgnoringCase(value, "cp437")) {
    s.utf8 = false;
  } else {
    return false;
  }
  return true;
}

// Switches that only set a flag, by the flag's place in the settings.
template <bool Settings::*Flag, bool Value>
bool SetFlag(Settings& s, std::string_view) {
  // Flag and Value are template arguments, so each use in the table is a plain function that fits
  // the apply pointer.
  s.*Flag = Value;
  return true;
}

bool SetAlphabetFile(Settings& s, std::string_view file) {
  s.alphabet = AlphabetSource::File;
  s.alphabet_file = file;
  return true;
}

bool SetNoAlphabet(Settings& s, std::string_view) {
  // The path from an earlier --alphabet stays in alphabet_file, so a reader must look at alphabet
  // first.
  s.alphabet = AlphabetSource::None;
  return true;
}

// A row of the table by its name, with hyphens or underscores, one of its aliases or its
// variant's name.
bool SetAlgorithm(Settings& s, std::string_view name) {
  const quilmark_code* code = quilmark_code_named(name.data(), name.size(), &s.variant_options);
  if (code == nullptr) return false;
  s.algorithm = code;
  return true;
}

bool SetRussell(Settings& s, std::string_view) { return SetAlgorithm(s, "russell"); }

bool SetMatch(Settings& s, std::string_view name) {
  // Not checked here. The optional tells an empty NAME from no --match at all.
  s.match = name;
  return true;
}

// from_chars skips no spaces and takes no plus sign, and it must use up the whole text: 8 passes,
// 8x stops early, 0 is below 1 and 1025 is above MaxJobs. A refused value leaves s.jobs as it was.
bool SetJobs(Settings& s, std::string_view value) {
  unsigned jobs = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), jobs);
  if (error != std::errc() || end != value.data() + value.size() || jobs < 1 || jobs > MaxJobs)
    return false;
  s.jobs = jobs;
  return true;
}

// A value of a setting that some codes read, and the option bits it stands for.
struct Choice {
  std::string_view value;
  unsigned bits;
};
constexpr Choice NameTypes[] = {{"generic", QUILMARK_GENERIC},
                                {"ashkenazi", QUILMARK_ASHKENAZI},
                                {"sephardic", QUILMARK_SEPHARDIC}};
constexpr Choice RuleTypes[] = {{"approx", 0}, {"exact", QUILMARK_EXACT}};

// The bits of MASK in the code options, as one of CHOICES gives them.
template <const auto& Choices, unsigned Mask>
bool SetChoice(Settings& s, std::string_view value) {
  for (const Choice& choice : Choices) {
    if (EqualsIgnoringCase(value, choice.value)) {
      s.code_options = (s.code_options & ~Mask) | choice.bits;
      return true;
    }
  }
  return false;
}

template <unsigned Bits>
bool SetCodeOptions(Settings& s, std::string_view) {
  s.code_options |= Bits;
  return true;
}

// Any length up to QUILMARK_NO_LIMIT (0: the code's own).
bool SetMaxLength(Settings& s, std::string_view value) {
  unsigned length = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
  if (error != std::errc() || end != value.data() + value.size()) return false;
  s.max_length = length;
  return true;
}

bool SetLanguages(Settings& s, std::string_view value) {
  s.languages = value;
  return true;
}

constexpr OptionRow Options[] = {
    {"--algorithm", "NAME", SetAlgorithm,
     "the code to give: miracode (the default) or another\n"
     "                          of the algorithms below"},
    {"--russell", "", SetRussell, "the same as --algorithm russell"},
    {"--match", "NAME", SetMatch,
     "print only the lines whose name shares a code with\n"
     "                          NAME (any of their codes, or for a code with a rule\n"
     "                          of its own, alike by that rule)"},
    {"--max-length", "N", SetMaxLength,
     "the greatest length of a code (0 its own; twice the name's length or more: no limit)",
     QUILMARK_READS_MAX_LENGTH},
    {"--name-type", "generic|ashkenazi|sephardic", SetChoice<NameTypes, QUILMARK_NAME_TYPE_MASK>,
     "the rules of these names (default: generic)", QUILMARK_READS_NAME_TYPE},
    {"--rule-type", "approx|exact", SetChoice<RuleTypes, QUILMARK_EXACT>,
     "approximate or exact rules (default: approx)", QUILMARK_READS_RULE_TYPE},
    {"--languages", "LIST", SetLanguages,
     "the names' languages, separated by commas (default: guessed from each name)",
     QUILMARK_READS_LANGUAGES},
    {"--words-apart", "", SetCodeOptions<QUILMARK_WORDS_APART>, "code each word of a name apart",
     QUILMARK_READS_WORDS},
    {"--no-fold", "", SetFlag<&Settings::fold_accents, false>,
     "do not code accented letters as their base letters"},
    {"--alphabet", "FILE", SetAlphabetFile, "load the alphabet table from FILE"},
    {"--no-alphabet", "", SetNoAlphabet, "load no alphabet table"},
    {"--codes-only", "", SetFlag<&Settings::codes_only, true>, "print only the code of each name"},
    {"--encoding", "utf-8|cp437", SetEncoding, "encoding of the names in and out (default: utf-8)"},
    {"--skip-invalid", "", SetFlag<&Settings::skip_invalid, true>,
     "leave out invalid names instead of stopping"},
    {"--jobs", "N", SetJobs,
     "code on N threads, output in input order (default:\n"
     "                          the cores available)"},
    {"--help", "", SetFlag<&Settings::help, true>, "show this help and exit"},
    {"--version", "", SetFlag<&Settings::version, true>, "show the version and exit"},
};

// The codes of the table that read the setting READS, by their tool names and separated
// by ", "; empty for none.
std::string CodesReading(unsigned reads) {
  std::string names;
  size_t count = 0;
  const quilmark_code* codes = quilmark_codes(&count);
  for (size_t i = 0; i < count; ++i) {
    if ((codes[i].reads & reads) == 0) continue;
    if (!names.empty()) names += ", ";
    names += ToolName(codes[i].name);
  }
  return names;
}

// Whether the tool offers the option of ROW: one of every code, or of a setting that some
// code of the table reads.
bool Offered(const OptionRow& row) { return row.reads == 0 || !CodesReading(row.reads).empty(); }

const OptionRow* FindOption(std::string_view name) {
  for (const OptionRow& row : Options)
    if (row.name == name && Offered(row)) return &row;
  return nullptr;
}

// TEXT broken at blanks into lines of at most 80 columns, the first from COLUMN and the
// others from column 26, under the others' help.
std::string Wrapped(std::string_view text, size_t column) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, end - at);
    if (at > 0) {
      if (column + 1 + word.size() > 80) {
        out += "\n" + std::string(26, ' ');
        column = 26;
      } else {
        out += ' ';
        ++column;
      }
    }
    out += word;
    column += word.size();
    at = end + 1;
  }
  return out;
}

// The help of ROW: for a setting only some codes read, those codes' names first.
std::string OptionHelp(const OptionRow& row) {
  if (row.reads == 0) return std::string(row.help);
  return Wrapped(CodesReading(row.reads) + ": " + std::string(row.help), 26);
}

// A line of --help for a code of the table: its name as the tool writes it, with its
// other names, then its title and example.
std::string AlgorithmLine(const quilmark_code& code, std::string_view name,
                          std::string_view aliases, std::string_view note,
                          std::string_view example_code, const char* title = nullptr) {
  std::string left = "  " + ToolName(name);
  for (size_t from = 0; from < aliases.size();) {
    const size_t to = std::min(aliases.find(' ', from), aliases.size());
    if (to > from) left += ", " + ToolName(aliases.substr(from, to - from));
    from = to + 1;
  }
  if (left.size() < 26) left.resize(26, ' ');
  else left += "\n" + std::string(26, ' ');
  return left + (title != nullptr ? title : code.title) + std::string(note) + ": " + code.example +
         " " + std::string(example_code) + "\n";
}

}  // namespace

// The name of a code as the tool writes it: hyphens for underscores.
std::string ToolName(std::string_view name) {
  std::string tool(name);
  std::replace(tool.begin(), tool.end(), '_', '-');
  return tool;
}

quilmark_settings CodeSettings(const Settings& s) {
  quilmark_settings settings{};
  settings.options = s.code_options | s.variant_options | (s.fold_accents ? 0u : QUILMARK_NO_FOLD);
  settings.languages = s.languages.c_str();
  settings.max_length = s.max_length.value_or(0);
  return settings;
}

void Complain(const std::string& message) {
  std::fprintf(stderr, "soundex: %s\n", message.c_str());
}

// Text from the command line, which may hold anything: never raw bytes to the terminal.
std::string Quoted(std::string_view s) { return shell_quote::Quoted(s); }

// Options may stand anywhere before "--"; "-" alone is a name (standard input).
bool ParseArguments(int argc, char** argv, Settings& s) {
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (options_done || arg.size() < 2 || arg[0] != '-') {
      s.names.push_back({arg, i});
      continue;
    }
    if (arg == "--") {
      options_done = true;
      continue;
    }
    const size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    const OptionRow* row = FindOption(name);
    if (row == nullptr) {
      Complain("unknown option " + Quoted(name) + " (try --help)");
      return false;
    }
    std::string_view value;
    if (row->value_name.empty()) {
      if (equals != std::string_view::npos) {
        Complain("option " + Quoted(name) + " takes no value");
        return false;
      }
    } else if (equals != std::string_view::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < argc) {
      value = argv[++i];
    } else {
      Complain("option " + Quoted(name) + " needs a value: " + std::string(row->value_name));
      return false;
    }
    if (!row->apply(s, value)) {
      Complain("invalid value " + Quoted(value) + " for " + std::string(name) + " (" +
               std::string(row->value_name) + ")");
      return false;
    }
  }
  if (s.max_length && !(s.algorithm->reads & QUILMARK_READS_MAX_LENGTH)) {
    Complain("--max-length is not a setting of " + ToolName(s.algorithm->name) + " (it is one of " +
             CodesReading(QUILMARK_READS_MAX_LENGTH) + ")");
    return false;
  }
  return true;
}

std::string HelpText() {
  std::string t =
      "Usage: soundex [OPTION]... [NAME]...\n"
      "Print the Soundex code (or the one --algorithm names) of each NAME, or of each\n"
      "line of standard input when there is no NAME and for a NAME of -: the code, a\n"
      "tab, then the name as given.\n"
      "A name without a letter has an empty code. In UTF-8, letters written\n"
      "decomposed are composed first, and ligatures, fullwidth letters, small\n"
      "capitals and letter digraphs are coded as the Latin letters they stand for.\n"
      "A name is invalid when it is not valid UTF-8 (with --encoding utf-8) or holds\n"
      "a tab, NUL or other control character, which would break the two columns: an\n"
      "error that names its line or argument, or with --skip-invalid a name left out\n"
      "and counted. In UTF-8, the line and paragraph separators and the bidirectional\n"
      "embeddings, overrides and isolates (U+2028-202E, U+2066-2069) count as control\n"
      "characters; the joiners and direction marks U+200C-200F do not.\n\n"
      "ALPHABET.DAT in the current directory is loaded when it is there, as the\n"
      "quilmark program does, and silently ignored when it is unusable; a FILE given to\n"
      "--alphabet must be usable. The table is three lines: a name, the characters to\n"
      "replace, their replacements at the same places. It is read as UTF-8 when its\n"
      "second and third lines are valid UTF-8 with a character beyond ASCII (or it\n"
      "starts with a byte order mark), then leaving out each pair that code page 437\n"
      "lacks, else as code page 437. Only a regular file is read, and no more of it\n"
      "than three lines of 255 characters and 1 MiB: lines that have not ended by\n"
      "then make no table.\n\n";
  for (const OptionRow& row : Options) {
    if (!Offered(row)) continue;
    std::string left = "  " + std::string(row.name);
    if (!row.value_name.empty()) left += " " + std::string(row.value_name);
    if (left.size() < 26) left.resize(26, ' ');
    else left += "\n" + std::string(26, ' ');
    t += left + OptionHelp(row) + "\n";
  }
  t += "\nAlgorithms, each with the code of an example:\n";
  size_t count = 0;
  const quilmark_code* codes = quilmark_codes(&count);
  for (size_t i = 0; i < count; ++i) {
    const quilmark_code& code = codes[i];
    t += AlgorithmLine(code, code.name, code.aliases, i == 0 ? " (the default)" : "",
                       code.example_code);
    if (code.variant != nullptr)
      t += AlgorithmLine(code, code.variant,
                         code.variant_aliases != nullptr ? code.variant_aliases : "", "",
                         code.variant_example_code, code.variant_title);
  }
  t += "In UTF-8 ß and ẞ are SS, Æ is AE and Ə is A.\n";
  for (size_t i = 0; i < count; ++i) {
    const code_rows::Row& row = code_rows::RowOf(codes[i]);
    if (row.help_note != nullptr) t += std::string(row.help_note) + "\n";
  }
  // The example of --match: the first code that gives several.
  size_t several = 0;
  while (several + 1 < count && codes[several].max_codes < 2) ++several;
  t += "All but Soundex read a name of several parts as one word. With\n"
       "--match NAME the lines themselves are printed, as grep prints them:\n"
       "  soundex --algorithm " +
       ToolName(codes[several].name) + " --match Schwarz < names.txt\n";
  t += "\nExit status: 0 when all went well, 1 for an invalid name, an unusable --alphabet\n"
       "FILE, a failed read or write or too little memory, 2 for a wrong command line (a\n"
       "NAME to --match that is invalid or has no letter included). With --match, as\n"
       "grep: 0 when a line was printed, 1 when none was, 2 for any error.\n";
  return t;
}

}  // namespace quilmark::tool_options
