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

struct NameArgument {
  std::string_view bytes;
  int position;  // in the command line, for messages
};

struct Settings {
  quilmark::SoundexOptions coder;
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

constexpr OptionRow kOptions[] = {
    {"--russell", "", SetCoderFlag<&quilmark::SoundexOptions::russell, true>,
     "code Russell-Soundex (default: Soundex/Miracode)"},
    {"--no-fold", "", SetCoderFlag<&quilmark::SoundexOptions::fold_accents, false>,
     "do not code accented letters as their base letters"},
    {"--alphabet", "FILE", SetAlphabetFile,
     "load the alphabet table from FILE"},
    {"--no-alphabet", "", SetNoAlphabet, "load no alphabet table"},
    {"--codes-only", "", SetFlag<&Settings::codes_only, true>, "print only the code of each name"},
    {"--encoding", "utf-8|cp437", SetEncoding,
     "encoding of the names in and out (default: utf-8)"},
    {"--skip-invalid", "", SetFlag<&Settings::skip_invalid, true>,
     "leave out invalid names instead of stopping"},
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
      "Print the Soundex code of each NAME, or of each line of standard input when\n"
      "there is no NAME and for a NAME of -: the code, a tab, then the name as given.\n"
      "A name without a letter has an empty code. In UTF-8, letters written\n"
      "decomposed are composed first, and ligatures, fullwidth letters, small\n"
      "capitals and letter digraphs are coded as the Latin letters they stand for.\n"
      "A name is invalid when it is not valid UTF-8 (with --encoding utf-8) or holds\n"
      "a tab, NUL or other control character, which would break the two columns: an\n"
      "error that names its line or argument, or with --skip-invalid a name left out\n"
      "and counted.\n\n"
      "ALPHABET.DAT in the current directory is loaded when it is there, as the\n"
      "quilmark program does, and silently ignored when it is unusable; a FILE given to\n"
      "--alphabet must be usable. The table is three lines: a name, the characters to\n"
      "replace, their replacements at the same places. It is read as UTF-8 when its\n"
      "second and third lines are valid UTF-8 with a character beyond ASCII (or it\n"
      "starts with a byte order mark), then leaving out each pair that code page 437\n"
      "lacks, else as code page 437. Only a regular file is read, and no more of it\n"
      "than three lines of 255 characters and 1 MiB: lines that have not ended by\n"
      "then make no table.\n\n";
  for (const OptionRow& row : kOptions) {
    std::string left = "  " + std::string(row.name);
    if (!row.value_name.empty()) left += " " + std::string(row.value_name);
    if (left.size() < 26) left.resize(26, ' ');
    else left += "\n" + std::string(26, ' ');
    t += left + std::string(row.help) + "\n";
  }
  t +=
      "\nExit status: 0 when all went well, 1 for an invalid name, an unusable --alphabet\n"
      "FILE or a failed read or write, 2 for a wrong command line.\n";
  return t;
}

// --- Coding --------------------------------------------------------------------------

struct Run {
  Settings settings;
  name_stream::Output out;
  std::string converted;  // reused: no allocation per name once it has grown
  uint64_t skipped = 0;
  std::string first_skipped;
};

enum class Fault : uint8_t { None, Utf8, Control };

// A name as the coder takes it, or what is wrong with it and where.
struct Converted {
  std::string_view text;
  Fault fault = Fault::None;
  size_t bad_at = 0;
};

// BYTES (Slack bytes after them may be read) in code page 437.
Converted Convert(Run& run, std::string_view bytes) {
  const size_t control = name_stream::ControlCharacterAtPadded(
      reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), run.settings.utf8);
  if (control != std::string_view::npos) return {{}, Fault::Control, control};
  if (!run.settings.utf8) return {bytes};
  size_t bad_at = 0;
  if (!platform::Utf8ToCp437Typed(bytes, run.converted, &bad_at)) return {{}, Fault::Utf8, bad_at};
  return {run.converted};
}

// Printable ASCII is its own code page 437 text, so it needs no conversion or check.
Converted CodePageText(Run& run, const name_stream::Piece& piece) {
  return piece.plain_ascii ? Converted{piece.bytes} : Convert(run, piece.bytes);
}

constexpr size_t CodeLength = 4;  // a code is empty or this long

void PutCode(Run& run, const std::string& code) {
  if (code.size() == CodeLength) {
    name_stream::PutExactly<CodeLength>(run.out, code.data());
  } else {
    name_stream::Put(run.out, code);
  }
  name_stream::Put(run.out, run.settings.codes_only ? '\n' : '\t');
}

enum class Outcome : uint8_t { Coded, Skipped, Invalid };

// An invalid name: left out with --skip-invalid, else the end of the run with a message.
Outcome RejectInvalid(Run& run, const std::string& where, Fault fault, size_t bad_at,
                      bool can_skip) {
  if (run.settings.skip_invalid && can_skip) {
    if (run.skipped++ == 0) run.first_skipped = where;
    return Outcome::Skipped;
  }
  name_stream::Flush(run.out);
  const bool utf8 = fault == Fault::Utf8;
  Complain(where + (utf8 ? ": invalid UTF-8 at byte " : ": control character at byte ") +
           std::to_string(bad_at + 1) +
           (!can_skip ? " (too long a line to skip)"
            : utf8    ? " (see --encoding and --skip-invalid)"
                      : " (see --skip-invalid)"));
  return Outcome::Invalid;
}

// PIECE as NextPiece gives it: its bytes may be read past their end.
Outcome CodeName(Run& run, const name_stream::Piece& piece, const char* kind, uint64_t number) {
  // The common case takes the piece's bytes as they are, straight from the piece: a
  // copy through a result would load them just after they were stored, and stall.
  if (piece.plain_ascii) {
    PutCode(run, quilmark::Soundex(piece.bytes, run.settings.coder));
  } else {
    const Converted name = Convert(run, piece.bytes);
    if (name.fault != Fault::None)
      return RejectInvalid(run, kind + std::to_string(number), name.fault, name.bad_at, true);
    PutCode(run, quilmark::Soundex(name.text, run.settings.coder));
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
  const Converted name = CodePageText(run, piece);
  if (name.fault != Fault::None) {
    const Outcome outcome = RejectInvalid(run, where, name.fault, name.bad_at, true);
    // Only a line left out is read to its end; an invalid one ends the run here.
    while (outcome == Outcome::Skipped && !piece.line_end && name_stream::NextPiece(in, piece)) {
    }
    return outcome;
  }
  PutCode(run, quilmark::Soundex(name.text, run.settings.coder));
  uint64_t offset = 0;
  for (;;) {
    if (!run.settings.codes_only) name_stream::Put(run.out, piece.bytes);
    offset += piece.bytes.size();
    if (piece.line_end) break;
    if (!name_stream::NextPiece(in, piece)) break;  // a read error: reported by the caller
    if (piece.plain_ascii) continue;
    if (const Converted part = Convert(run, piece.bytes); part.fault != Fault::None) {
      if (!run.settings.codes_only) name_stream::Put(run.out, '\n');
      return RejectInvalid(run, where, part.fault, size_t(offset) + part.bad_at, false);
    }
  }
  if (!run.settings.codes_only) name_stream::Put(run.out, '\n');
  return Outcome::Coded;
}

bool OutputOpen(const Run& run) { return run.out.state == name_stream::WriteState::Open; }

// Names typed at a terminal: the codes so far go out before each read waits for more.
name_stream::Output* typed_names_output = nullptr;
ssize_t ReadAfterFlush(int fd, void* into, size_t bytes) {
  name_stream::Flush(*typed_names_output);
  return ::read(fd, into, bytes);
}

// Returns the exit code, or -1 to go on.
int CodeStandardInput(Run& run, uint64_t& line_number) {
  name_stream::Input in;
  name_stream::OpenInput(in, STDIN_FILENO);
  if (::isatty(STDIN_FILENO)) {
    typed_names_output = &run.out;
    in.read = ReadAfterFlush;
  }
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
  const bool stated = fd >= 0 && ::fstat(fd, &st) == 0;
  if (stated && S_ISDIR(st.st_mode)) error = EISDIR;
  if (fd >= 0) ::close(fd);
  if (error != 0) {
    Complain("cannot read alphabet file " + Quoted(name) + ": " + std::strerror(error));
    return false;
  }
  if (stated && !S_ISREG(st.st_mode)) {
    Complain("cannot read alphabet file " + Quoted(name) + ": not a regular file");
    return false;
  }
  if (!quilmark::LoadAlphabet(s.alphabet_file)) {
    Complain(Quoted(name) + " holds no alphabet table (a name line, then the characters to " +
             "replace, then their replacements, ending within the first MiB; a pair that " +
             "code page 437 lacks is left out)");
    return false;
  }
  return true;
}

int Finish(Run& run, int result) {
  name_stream::CloseOutput(run.out);
  if (run.out.state == name_stream::WriteState::Failed) {
    Complain(std::string("cannot write output: ") + std::strerror(run.out.error));
    return ExitFailure;
  }
  if (result == ExitOk && run.skipped > 0)
    Complain("left out " + std::to_string(run.skipped) + " invalid name" +
             (run.skipped > 1 ? "s" : "") + ", the first at " + run.first_skipped);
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
  return Finish(run, CodeAll(run));
}
