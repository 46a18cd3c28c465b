#pragma once
// The soundex tool's command line: its settings, the table of its options and their
// help, and its messages.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quilmark/codes.h"

namespace quilmark::tool_options {

constexpr int ExitOk = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;
// With --match, as grep: 0 when a line was printed, 1 when none was, 2 for any error.
constexpr int ExitNoMatch = 1;
constexpr int ExitMatchError = 2;

enum class AlphabetSource : uint8_t { WorkingDirectory, File, None };

struct NameArgument {
  std::string_view bytes;
  int position;  // in the command line, for messages
};

struct Settings {
  // The code to give (the table's first, Soundex, by default) and the options of its
  // variant when --algorithm names that.
  const quilmark_code* algorithm = quilmark_codes(nullptr);
  unsigned variant_options = 0;
  std::optional<std::string_view> match;  // --match NAME
  bool fold_accents = true;
  AlphabetSource alphabet = AlphabetSource::WorkingDirectory;
  std::string_view alphabet_file;
  bool codes_only = false;
  bool utf8 = true;
  bool skip_invalid = false;
  bool help = false;
  bool version = false;
  unsigned jobs = 0;  // 0: the cores this process may run on
  // The settings only some codes read (quilmark_settings): the option bits that
  // --name-type, --rule-type and --words-apart set, and --languages as given (checked
  // against the name type's languages once all options are read).
  unsigned code_options = 0;
  std::string languages;
  // --max-length N, for the codes that read it: 0 their own length.
  std::optional<unsigned> max_length;
  std::vector<NameArgument> names;
};

// The most threads --jobs takes.
constexpr unsigned MaxJobs = 1024;

// The settings of S for the public coder of a code (quilmark_settings), with no
// alphabet table; its languages point into S.
quilmark_settings CodeSettings(const Settings& s);

// Reads the options and names of ARGV into S; false, with a message, for a wrong command
// line.
bool ParseArguments(int argc, char** argv, Settings& s);
std::string HelpText();

// A message on standard error, after the tool's name.
void Complain(const std::string& message);
std::string Quoted(std::string_view s);

// The name of a code of the table as the tool writes it: hyphens for underscores.
std::string ToolName(std::string_view name);

}  // namespace quilmark::tool_options
