#pragma once
// The soundex tool's command line: its settings, the table of its options and their
// help, and its messages.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/line_coder.h"

namespace quilmark::tool_options {

constexpr int ExitOk = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;
// With --match, as grep: 0 when a line was printed, 1 when none was, 2 for any error.
constexpr int ExitNoMatch = 1;
constexpr int ExitMatchError = 2;

enum class AlphabetSource : uint8_t { WorkingDirectory, File, None };

// The codes the tool gives: the coder each plugs into the line coder, and the room its
// codes take.
struct AlgorithmRow {
  std::string_view name;
  line_coder::NameCoder code;
  bool russell;
  size_t room, room_per_char;                                // as line_coder::Coding has them
  size_t head_characters;                                    // as line_coder::Coding has it
  std::string_view help;                                     // with an example, for --help
  line_coder::CodeMatcher matches = line_coder::SharesCode;  // for --match
};

inline constexpr AlgorithmRow Algorithms[] = {
    {"miracode", line_coder::CodeSoundex, false, line_coder::MaxCodeLength, 0,
     line_coder::SoundexHeadCharacters, "Soundex/Miracode (the default): Ashcraft A226"},
    {"russell", line_coder::CodeSoundex, true, line_coder::MaxCodeLength, 0,
     line_coder::SoundexHeadCharacters, "Russell-Soundex (--russell): Ashcraft A261"},
    {"daitch-mokotoff", line_coder::CodeDaitchMokotoff, false, line_coder::DaitchMokotoffRoom, 0, 0,
     "Daitch-Mokotoff, every code: Johnson 164600|464600"},
    {"cologne", line_coder::CodeCologne, false, 0, line_coder::CologneRoomPerChar, 0,
     "Cologne phonetics: Müller-Lüdenscheidt 65752682"},
    {"refined-soundex", line_coder::CodeRefinedSoundex, false, line_coder::RefinedSoundexRoom,
     line_coder::RefinedSoundexRoomPerChar, 0, "Refined Soundex: Braz B1905"},
    {"nysiis", line_coder::CodeNysiis, false, line_coder::MaxCodeLength, 0, 0,
     "NYSIIS, six letters at most: Macintosh MCANT"},
    {"caverphone", line_coder::CodeCaverphone, false, line_coder::MaxCodeLength, 0, 0,
     "Caverphone 2, ten characters: Thompson TMPSN11111"},
    {"match-rating", line_coder::CodeMatchRating, false, line_coder::MaxCodeLength, 0, 0,
     "Match Rating Approach codex: Byrne BYRN", line_coder::MatchRatingAlike},
    {"metaphone", line_coder::CodeMetaphone, false, line_coder::MaxCodeLength, 0, 0,
     "Metaphone, four characters at most: Thompson 0MPS"},
    {"double-metaphone", line_coder::CodeDoubleMetaphone, false, line_coder::MaxCodeLength, 0, 0,
     "Double Metaphone, primary|alternate: Smith SM0|XMT"},
};

struct NameArgument {
  std::string_view bytes;
  int position;  // in the command line, for messages
};

struct Settings {
  const AlgorithmRow* algorithm = &Algorithms[0];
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
  std::vector<NameArgument> names;
};

// The most threads --jobs takes.
constexpr unsigned MaxJobs = 1024;

// Reads the options and names of ARGV into S; false, with a message, for a wrong command
// line.
bool ParseArguments(int argc, char** argv, Settings& s);
std::string HelpText();

// A message on standard error, after the tool's name.
void Complain(const std::string& message);
std::string Quoted(std::string_view s);

}  // namespace quilmark::tool_options
