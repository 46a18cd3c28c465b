// soundex: the Soundex codes of names given as arguments or as lines of standard input,
// each printed as the code, a tab and the name exactly as given.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage.h"
#include "quilmark/phonetic.h"
#include "quilmark/soundex.h"
#include "text/alphabet.h"
#include "tools/name_stream.h"

#ifndef QUILMARK_VERSION
#define QUILMARK_VERSION "unknown"
#endif

namespace {

constexpr int ExitOk = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

enum class AlphabetSource : uint8_t { WorkingDirectory, File, None };

enum class Algorithm : uint8_t { Miracode, Russell, DaitchMokotoff, Cologne };

struct AlgorithmRow {
  std::string_view name;
  Algorithm algorithm;
  std::string_view help;  // with an example, for --help
};

constexpr AlgorithmRow kAlgorithms[] = {
    {"miracode", Algorithm::Miracode, "Soundex/Miracode (the default): Ashcraft A226"},
    {"russell", Algorithm::Russell, "Russell-Soundex (--russell): Ashcraft A261"},
    {"daitch-mokotoff", Algorithm::DaitchMokotoff, "Daitch-Mokotoff, every code: Johnson 164600|464600"},
    {"cologne", Algorithm::Cologne, "Cologne phonetics: Müller-Lüdenscheidt 65752682"},
};

struct NameArgument {
  std::string_view bytes;
  int position;  // in the command line, for messages
};

struct Settings {
  quilmark::SoundexOptions coder;
  Algorithm algorithm = Algorithm::Miracode;
  bool matching = false;
  std::string_view match;  // --match NAME
  AlphabetSource alphabet = AlphabetSource::WorkingDirectory;
  std::string_view alphabet_file;
  bool codes_only = false;
  bool utf8 = true;
  bool skip_invalid = false;
  bool help = false;
  bool version = false;
  std::vector<NameArgument> names;
};

// --- Options -------------------------------------------------------------------------

struct OptionRow {
  std::string_view name;
  std::string_view value_name;  // empty: the option takes no value
  bool (*apply)(Settings& settings, std::string_view value);  // false: a bad value
  std::string_view help;
};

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
  s.*Flag = Value;
  return true;
}

template <bool quilmark::SoundexOptions::*Flag, bool Value>
bool SetCoderFlag(Settings& s, std::string_view) {
  s.coder.*Flag = Value;
  return true;
}

bool SetAlphabetFile(Settings& s, std::string_view file) {
  s.alphabet = AlphabetSource::File;
  s.alphabet_file = file;
  return true;
}

bool SetNoAlphabet(Settings& s, std::string_view) {
  s.alphabet = AlphabetSource::None;
  return true;
}

bool SetAlgorithm(Settings& s, std::string_view name) {
  for (const AlgorithmRow& row : kAlgorithms) {
    if (EqualsIgnoringCase(name, row.name)) {
      s.algorithm = row.algorithm;
      s.coder.russell = row.algorithm == Algorithm::Russell;
      return true;
    }
  }
  return false;
}

bool SetRussell(Settings& s, std::string_view) { return SetAlgorithm(s, "russell"); }

bool SetMatch(Settings& s, std::string_view name) {
  s.matching = true;
  s.match = name;
  return true;
}

constexpr OptionRow kOptions[] = {
    {"--algorithm", "NAME", SetAlgorithm, "the code to give: miracode (the default), russell,\n"
     "                          daitch-mokotoff or cologne (see below)"},
    {"--russell", "", SetRussell, "the same as --algorithm russell"},
    {"--match", "NAME", SetMatch,
     "print only the lines whose name shares a code with\n"
     "                          NAME (for daitch-mokotoff, any of their codes)"},
    {"--no-fold", "", SetCoderFlag<&quilmark::SoundexOptions::fold_accents, false>,
     "do not code accented letters as their base letters"},
    {"--alphabet", "FILE", SetAlphabetFile,
     "load the alphabet table from FILE"},
    {"--no-alphabet", "", SetNoAlphabet, "load no alphabet table"},
    {"--codes-only", "", SetFlag<&Settings::codes_only, true>, "print only the code of each name"},
    {"--encoding", "utf-8|cp437", SetEncoding,
     "encoding of the names in and out (default: utf-8)"},
    {"--skip-invalid", "", SetFlag<&Settings::skip_invalid, true>,
     "leave out names of invalid UTF-8 instead of stopping"},
    {"--help", "", SetFlag<&Settings::help, true>, "show this help and exit"},
    {"--version", "", SetFlag<&Settings::version, true>, "show the version and exit"},
};

void Complain(const std::string& message) {
  std::fprintf(stderr, "soundex: %s\n", message.c_str());
}

std::string Quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

const OptionRow* FindOption(std::string_view name) {
  for (const OptionRow& row : kOptions)
    if (row.name == name) return &row;
  return nullptr;
}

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
  return true;
}

std::string HelpText() {
  std::string t =
      "Usage: soundex [OPTION]... [NAME]...\n"
      "Print the Soundex code (or the one --algorithm names) of each NAME, or of each\n"
      "line of standard input when there is no NAME and for a NAME of -: the code, a\n"
      "tab, then the name as given.\n"
      "A name without a letter has an empty code. ALPHABET.DAT in the current\n"
      "directory is loaded when it is there, as the quilmark program does.\n\n";
  for (const OptionRow& row : kOptions) {
    std::string left = "  " + std::string(row.name);
    if (!row.value_name.empty()) left += " " + std::string(row.value_name);
    if (left.size() < 26) left.resize(26, ' ');
    else left += "\n" + std::string(26, ' ');
    t += left + std::string(row.help) + "\n";
  }
  t += "\nAlgorithms, each with the code of an example:\n";
  for (const AlgorithmRow& row : kAlgorithms) {
    std::string left = "  " + std::string(row.name);
    left.resize(26, ' ');
    t += left + std::string(row.help) + "\n";
  }
  t +=
      "With --match NAME, the lines themselves are printed, as grep prints them:\n"
      "  soundex --algorithm daitch-mokotoff --match Schwarz < names.txt\n";
  t +=
      "\nExit status: 0 when all went well, 1 for invalid UTF-8 or a failed read or\n"
      "write, 2 for a wrong command line.\n";
  return t;
}

// --- Coding --------------------------------------------------------------------------

struct Run {
  Settings settings;
  name_stream::Output out;
  std::string converted;  // reused: no allocation per name once it has grown
  std::string code;       // the same
  std::vector<std::string> match_codes;  // --match: NAME's codes
  uint64_t skipped = 0;
  std::string first_skipped;
};

// A piece's bytes as the coder takes them; false for invalid UTF-8, with the offset.
// Printable ASCII is its own code page 437 text, so it needs no conversion.
bool CodePageText(Run& run, const name_stream::Piece& piece, std::string_view& cp437,
                  size_t& bad_at) {
  if (!run.settings.utf8 || piece.plain_ascii) {
    cp437 = piece.bytes;
    return true;
  }
  if (!platform::Utf8ToCp437Typed(piece.bytes, run.converted, &bad_at)) return false;
  cp437 = run.converted;
  return true;
}

bool IsSoundex(Algorithm algorithm) {
  return algorithm == Algorithm::Miracode || algorithm == Algorithm::Russell;
}

// The Daitch-Mokotoff or Cologne code of a name, in RUN's buffer.
std::string_view PhoneticCode(Run& run, std::string_view cp437) {
  const Algorithm algorithm = run.settings.algorithm;
  const bool fold = run.settings.coder.fold_accents;
  const size_t room =
      algorithm == Algorithm::Cologne ? 2 * cp437.size() : size_t(QUILMARK_DAITCH_MOKOTOFF_MAX);
  if (run.code.size() < room + 1) run.code.resize(room + 1);
  const size_t length =
      algorithm == Algorithm::Cologne
          ? quilmark_cologne(cp437.data(), cp437.size(), fold, run.code.data(), run.code.size())
          : quilmark_daitch_mokotoff(cp437.data(), cp437.size(), fold, run.code.data(),
                                     run.code.size());
  return std::string_view(run.code).substr(0, length);
}

// Each code of CODE, where Daitch-Mokotoff joins several by "|", to SEE until it says stop.
template <typename See>
bool AnyCode(std::string_view code, See see) {
  for (size_t from = 0; from < code.size();) {
    const size_t to = std::min(code.find('|', from), code.size());
    if (see(code.substr(from, to - from))) return true;
    from = to + 1;
  }
  return false;
}

// A name's code by the chosen algorithm.
struct NameCode {
  std::string soundex;     // a Soundex code: short enough to need no allocation
  std::string_view other;  // any other code, in the run's buffer
  std::string_view Text() const { return other.data() != nullptr ? other : std::string_view(soundex); }
};

NameCode CodeOf(Run& run, std::string_view cp437) {
  if (IsSoundex(run.settings.algorithm)) return {quilmark::Soundex(cp437, run.settings.coder), {}};
  return {std::string(), PhoneticCode(run, cp437)};
}

bool SharesCode(const Run& run, std::string_view code) {
  return AnyCode(code, [&](std::string_view one) {
    for (const std::string& wanted : run.match_codes)
      if (one == wanted) return true;
    return false;
  });
}

constexpr size_t CodeLength = 4;  // a Soundex code is empty or this long

void PutCode(Run& run, std::string_view code) {
  if (code.size() == CodeLength) {
    name_stream::PutExactly<CodeLength>(run.out, code.data());
  } else {
    name_stream::Put(run.out, code);
  }
  name_stream::Put(run.out, run.settings.codes_only ? '\n' : '\t');
}

enum class Outcome : uint8_t { Coded, Skipped, Invalid };

// Invalid UTF-8: left out with --skip-invalid, else the end of the run with a message.
Outcome RejectInvalid(Run& run, const std::string& where, size_t bad_at, bool can_skip) {
  if (run.settings.skip_invalid && can_skip) {
    if (run.skipped++ == 0) run.first_skipped = where;
    return Outcome::Skipped;
  }
  name_stream::Flush(run.out);
  Complain(where + ": invalid UTF-8 at byte " + std::to_string(bad_at + 1) +
           (can_skip ? " (see --encoding and --skip-invalid)" : " (too long a line to skip)"));
  return Outcome::Invalid;
}

// PIECE as NextPiece gives it: its bytes may be read past their end.
Outcome CodeName(Run& run, const name_stream::Piece& piece, const char* kind, uint64_t number) {
  std::string_view cp437;
  size_t bad_at = 0;
  if (!CodePageText(run, piece, cp437, bad_at))
    return RejectInvalid(run, kind + std::to_string(number), bad_at, true);
  if (run.settings.matching) {
    if (SharesCode(run, CodeOf(run, cp437).Text())) {
      name_stream::PutPadded(run.out, piece.bytes);
      name_stream::Put(run.out, '\n');
    }
    return Outcome::Coded;
  }
  if (IsSoundex(run.settings.algorithm)) {
    PutCode(run, quilmark::Soundex(cp437, run.settings.coder));
  } else {
    PutCode(run, PhoneticCode(run, cp437));
  }
  if (!run.settings.codes_only) {
    name_stream::PutPadded(run.out, piece.bytes);
    name_stream::Put(run.out, '\n');
  }
  return Outcome::Coded;
}

Outcome CodeArgument(Run& run, std::string_view name, int position) {
  std::string padded(name);
  padded.append(name_stream::Slack, '\0');
  const name_stream::Piece piece{std::string_view(padded).substr(0, name.size()), true,
                                 name_stream::PlainAscii(name)};
  return CodeName(run, piece, "argument ", uint64_t(position));
}

// A line longer than the read buffer: coded by its first part (which holds far more than
// the significant characters), then echoed part by part as it streams through.
Outcome CodeLongLine(Run& run, name_stream::Input& in, name_stream::Piece piece,
                     uint64_t line_number) {
  const std::string where = "line " + std::to_string(line_number);
  std::string_view cp437;
  size_t bad_at = 0;
  if (!CodePageText(run, piece, cp437, bad_at)) {
    const Outcome outcome = RejectInvalid(run, where, bad_at, true);
    while (!piece.line_end && name_stream::NextPiece(in, piece)) {
    }
    return outcome;
  }
  const NameCode code = CodeOf(run, cp437);
  const bool echo = run.settings.matching ? SharesCode(run, code.Text()) : !run.settings.codes_only;
  if (!run.settings.matching) PutCode(run, code.Text());
  uint64_t offset = 0;
  for (;;) {
    if (echo) name_stream::Put(run.out, piece.bytes);
    offset += piece.bytes.size();
    if (piece.line_end) break;
    if (!name_stream::NextPiece(in, piece)) break;  // a read error: reported by the caller
    if (run.settings.utf8 && !piece.plain_ascii &&
        !platform::Utf8ToCp437Typed(piece.bytes, run.converted, &bad_at)) {
      if (echo) name_stream::Put(run.out, '\n');
      return RejectInvalid(run, where, size_t(offset) + bad_at, false);
    }
  }
  if (echo) name_stream::Put(run.out, '\n');
  return Outcome::Coded;
}

bool OutputOpen(const Run& run) { return run.out.state == name_stream::WriteState::Open; }

// Returns the exit code, or -1 to go on.
int CodeStandardInput(Run& run, uint64_t& line_number) {
  name_stream::Input in;
  name_stream::OpenInput(in, STDIN_FILENO);
  name_stream::Piece piece;
  int result = -1;
  while (OutputOpen(run) && name_stream::NextPiece(in, piece)) {
    ++line_number;
    const Outcome outcome = piece.line_end ? CodeName(run, piece, "line ", line_number)
                                           : CodeLongLine(run, in, piece, line_number);
    if (outcome == Outcome::Invalid) {
      result = ExitFailure;
      break;
    }
  }
  if (result < 0 && in.error != 0) {
    name_stream::Flush(run.out);
    Complain(std::string("cannot read standard input: ") + std::strerror(in.error));
    result = ExitFailure;
  }
  name_stream::CloseInput(in);
  return result;
}

bool LoadAlphabetTable(const Settings& s) {
  switch (s.alphabet) {
    case AlphabetSource::WorkingDirectory:
      text::LoadAlphabet();
      return true;
    case AlphabetSource::None:
      return true;
    case AlphabetSource::File:
      break;
  }
  // The table loader is silent by design; a file the user named deserves a reason.
  const std::string name(s.alphabet_file);
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  int error = fd < 0 ? errno : 0;
  struct stat st {};
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) error = EISDIR;
  if (fd >= 0) ::close(fd);
  if (error != 0) {
    Complain("cannot read alphabet file " + Quoted(name) + ": " + std::strerror(error));
    return false;
  }
  if (!quilmark::LoadAlphabet(s.alphabet_file)) {
    Complain(Quoted(name) + " holds no alphabet table (a name line, then the characters to " +
             "replace, then their replacements)");
    return false;
  }
  return true;
}

// --match: NAME's codes, by the algorithm and alphabet table of the run.
bool TakeMatchCodes(Run& run) {
  std::string cp437(run.settings.match);
  if (run.settings.utf8 && !platform::Utf8ToCp437Typed(run.settings.match, cp437)) {
    Complain("invalid UTF-8 in the name to match " + Quoted(run.settings.match));
    return false;
  }
  AnyCode(CodeOf(run, cp437).Text(), [&](std::string_view one) {
    run.match_codes.emplace_back(one);
    return false;
  });
  if (run.match_codes.empty())
    Complain("the name to match, " + Quoted(run.settings.match) + ", has no letter to code");
  return !run.match_codes.empty();
}

int Finish(Run& run, int result) {
  name_stream::CloseOutput(run.out);
  if (run.out.state == name_stream::WriteState::Failed) {
    Complain(std::string("cannot write output: ") + std::strerror(run.out.error));
    return ExitFailure;
  }
  if (result == ExitOk && run.skipped > 0)
    Complain("left out " + std::to_string(run.skipped) + " name" + (run.skipped > 1 ? "s" : "") +
             " with invalid UTF-8, the first at " + run.first_skipped);
  return result;
}

int CodeAll(Run& run) {
  uint64_t line_number = 0;
  if (run.settings.names.empty()) run.settings.names.push_back({"-", 0});
  for (const NameArgument& name : run.settings.names) {
    if (!OutputOpen(run)) break;
    if (name.bytes == "-") {
      const int result = CodeStandardInput(run, line_number);
      if (result >= 0) return result;
    } else if (CodeArgument(run, name.bytes, name.position) == Outcome::Invalid) {
      return ExitFailure;
    }
  }
  return ExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  // A reader that goes away (soundex < names | head) ends the run quietly, through EPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  Run run;
  if (!ParseArguments(argc, argv, run.settings)) return ExitUsage;
  name_stream::OpenOutput(run.out, STDOUT_FILENO);
  if (run.settings.help || run.settings.version) {
    name_stream::Put(run.out, run.settings.help ? HelpText()
                                                : std::string("soundex " QUILMARK_VERSION "\n"));
    return Finish(run, ExitOk);
  }
  if (!LoadAlphabetTable(run.settings)) return Finish(run, ExitFailure);
  if (run.settings.matching && !TakeMatchCodes(run)) return Finish(run, ExitUsage);
  return Finish(run, CodeAll(run));
}
