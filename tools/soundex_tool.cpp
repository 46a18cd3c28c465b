// soundex: the Soundex codes (or other phonetic codes) of names given as arguments or as
// lines of standard input, each printed as the code, a tab and the name exactly as given;
// or, with --match, only the lines whose name sounds like a given one.
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/codepage.h"
#include "quilmark/soundex.h"
#include "tools/file_chunks.h"
#include "tools/library_alphabet.h"
#include "tools/line_coder.h"
#include "tools/name_stream.h"

using namespace quilmark;

#ifndef QUILMARK_VERSION
#define QUILMARK_VERSION "unknown"
#endif

namespace {

constexpr int ExitOk = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

enum class AlphabetSource : uint8_t { WorkingDirectory, File, None };

// The codes the tool gives: the coder each plugs into the line coder, and the room its
// codes take.
struct AlgorithmRow {
  std::string_view name;
  line_coder::NameCoder code;
  bool russell;
  size_t room, room_per_char;                                // as line_coder::Coding has them
  bool whole_names;                                          // as line_coder::Coding has it
  std::string_view help;                                     // with an example, for --help
  line_coder::CodeMatcher matches = line_coder::SharesCode;  // for --match
};

constexpr AlgorithmRow Algorithms[] = {
    {"miracode", line_coder::CodeSoundex, false, line_coder::MaxCodeLength, 0, false,
     "Soundex/Miracode (the default): Ashcraft A226"},
    {"russell", line_coder::CodeSoundex, true, line_coder::MaxCodeLength, 0, false,
     "Russell-Soundex (--russell): Ashcraft A261"},
    {"daitch-mokotoff", line_coder::CodeDaitchMokotoff, false, line_coder::DaitchMokotoffRoom, 0,
     true, "Daitch-Mokotoff, every code: Johnson 164600|464600"},
    {"cologne", line_coder::CodeCologne, false, 0, line_coder::CologneRoomPerChar, true,
     "Cologne phonetics: Müller-Lüdenscheidt 65752682"},
    {"refined-soundex", line_coder::CodeRefinedSoundex, false, line_coder::RefinedSoundexRoom,
     line_coder::RefinedSoundexRoomPerChar, true, "Refined Soundex: Braz B1905"},
    {"nysiis", line_coder::CodeNysiis, false, line_coder::MaxCodeLength, 0, true,
     "NYSIIS, six letters at most: Macintosh MCANT"},
    {"caverphone", line_coder::CodeCaverphone, false, line_coder::MaxCodeLength, 0, true,
     "Caverphone 2, ten characters: Thompson TMPSN11111"},
    {"match-rating", line_coder::CodeMatchRating, false, line_coder::MaxCodeLength, 0, true,
     "Match Rating Approach codex: Byrne BYRN", line_coder::MatchRatingAlike},
    {"metaphone", line_coder::CodeMetaphone, false, line_coder::MaxCodeLength, 0, true,
     "Metaphone, four characters at most: Thompson 0MPS"},
    {"double-metaphone", line_coder::CodeDoubleMetaphone, false, line_coder::MaxCodeLength, 0, true,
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

// --- Options -------------------------------------------------------------------------

struct OptionRow {
  std::string_view name;
  std::string_view value_name;                                // empty: the option takes no value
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
  for (const AlgorithmRow& row : Algorithms) {
    if (EqualsIgnoringCase(name, row.name)) {
      s.algorithm = &row;
      return true;
    }
  }
  return false;
}

bool SetRussell(Settings& s, std::string_view) { return SetAlgorithm(s, "russell"); }

bool SetMatch(Settings& s, std::string_view name) {
  s.match = name;
  return true;
}

constexpr unsigned MaxJobs = 1024;

bool SetJobs(Settings& s, std::string_view value) {
  unsigned jobs = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), jobs);
  if (error != std::errc() || end != value.data() + value.size() || jobs < 1 || jobs > MaxJobs)
    return false;
  s.jobs = jobs;
  return true;
}

constexpr OptionRow Options[] = {
    {"--algorithm", "NAME", SetAlgorithm,
     "the code to give: miracode (the default) or another\n"
     "                          of the algorithms below"},
    {"--russell", "", SetRussell, "the same as --algorithm russell"},
    {"--match", "NAME", SetMatch,
     "print only the lines whose name shares a code with\n"
     "                          NAME (any of their codes; for match-rating, whose\n"
     "                          codexes are alike by its own rule)"},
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

void Complain(const std::string& message) {
  std::fprintf(stderr, "soundex: %s\n", message.c_str());
}

std::string Quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

enum class Outcome : uint8_t { Coded, Skipped, Invalid };

const OptionRow* FindOption(std::string_view name) {
  for (const OptionRow& row : Options)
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
  for (const OptionRow& row : Options) {
    std::string left = "  " + std::string(row.name);
    if (!row.value_name.empty()) left += " " + std::string(row.value_name);
    if (left.size() < 26) left.resize(26, ' ');
    else left += "\n" + std::string(26, ' ');
    t += left + std::string(row.help) + "\n";
  }
  t += "\nAlgorithms, each with the code of an example:\n";
  for (const AlgorithmRow& row : Algorithms) {
    std::string left = "  " + std::string(row.name);
    left.resize(26, ' ');
    t += left + std::string(row.help) + "\n";
  }
  t += "All but Soundex read a name of several parts as one word. With\n"
       "--match NAME the lines themselves are printed, as grep prints them:\n"
       "  soundex --algorithm daitch-mokotoff --match Schwarz < names.txt\n";
  t += "\nExit status: 0 when all went well, 1 for an invalid name, an unusable --alphabet\n"
       "FILE or a failed read or write, 2 for a wrong command line (a NAME to --match\n"
       "that is invalid or has no letter included).\n";
  return t;
}

// --- Coding --------------------------------------------------------------------------

struct Run {
  Settings settings;
  line_coder::Coding coding;
  std::optional<quilmark::Alphabet> alphabet;  // the table coding.soundex points into
  name_stream::Output out;
  line_coder::Scratch scratch;  // the main thread's
  line_coder::ChunkResult chunk;
  uint64_t skipped = 0;
  std::string first_skipped;
};

using line_coder::Fault;

bool OutputOpen(const Run& run) { return run.out.state == name_stream::WriteState::Open; }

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

void PutBuffer(Run& run, line_coder::Buffer& buffer) {
  const std::string_view bytes(reinterpret_cast<const char*>(buffer.bytes.get()), buffer.size);
  // A chunk's worth goes out as it is rather than through another copy.
  if (bytes.size() >= name_stream::WriteSize / 8) {
    name_stream::PutDirectly(run.out, bytes);
  } else {
    name_stream::Put(run.out, bytes);
  }
  buffer.size = 0;
}

Outcome CodeArgument(Run& run, std::string_view name, int position) {
  std::string padded(name);
  padded.append(name_stream::Slack, '\0');
  size_t bad_at = 0;
  if (const Fault fault = line_coder::CodeLine(run.coding, run.scratch,
                                               std::string_view(padded).substr(0, name.size()),
                                               run.chunk.out, bad_at);
      fault != Fault::None)
    return RejectInvalid(run, "argument " + std::to_string(position), fault, bad_at, true);
  PutBuffer(run, run.chunk.out);
  return Outcome::Coded;
}

// Writes out a coded chunk whose first line is line LINE_NUMBER + 1, and takes its lines
// into the count. False when the run ends at an invalid line in it.
bool Deliver(Run& run, line_coder::ChunkResult& chunk, uint64_t& line_number) {
  PutBuffer(run, chunk.out);
  if (chunk.skipped > 0) {
    if (run.skipped == 0)
      run.first_skipped = "line " + std::to_string(line_number + chunk.first_skipped);
    run.skipped += chunk.skipped;
  }
  if (chunk.invalid_line != 0) {
    RejectInvalid(run, "line " + std::to_string(line_number + chunk.invalid_line), chunk.fault,
                  chunk.bad_at, true);
    return false;
  }
  line_number += chunk.lines;
  return true;
}

// A line longer than the read buffer, for a code that depends on every letter: held
// whole, then coded as any other line.
Outcome CodeWholeLongLine(Run& run, name_stream::Input& in, name_stream::Piece piece,
                          uint64_t line_number) {
  std::string line;
  for (;;) {
    line.append(piece.bytes);
    if (piece.line_end) break;
    if (!name_stream::NextPiece(in, piece))
      return Outcome::Coded;  // a read error: reported by the caller
  }
  const size_t length = line.size();
  line.append(name_stream::Slack, '\0');  // the line coder may read past the end
  size_t bad_at = 0;
  if (const Fault fault = line_coder::CodeLine(
          run.coding, run.scratch, std::string_view(line).substr(0, length), run.chunk.out, bad_at);
      fault != Fault::None)
    return RejectInvalid(run, "line " + std::to_string(line_number), fault, bad_at, true);
  PutBuffer(run, run.chunk.out);
  return Outcome::Coded;
}

// A line longer than the read buffer: coded by its first part (which holds far more than
// the significant characters of a Soundex code), then echoed part by part as it streams
// through.
Outcome CodeLongLine(Run& run, name_stream::Input& in, uint64_t line_number) {
  name_stream::Piece piece;
  if (!name_stream::NextPiece(in, piece))
    return Outcome::Coded;  // a read error: reported by the caller
  if (run.coding.whole_names) return CodeWholeLongLine(run, in, piece, line_number);
  const std::string where = "line " + std::to_string(line_number);
  std::string_view cp437;
  size_t bad_at = 0;
  if (const Fault fault =
          line_coder::CodePageText(run.coding, run.scratch, piece.bytes, cp437, bad_at);
      fault != Fault::None) {
    const Outcome outcome = RejectInvalid(run, where, fault, bad_at, true);
    // Only a line left out is read to its end; an invalid one ends the run here.
    while (outcome == Outcome::Skipped && !piece.line_end && name_stream::NextPiece(in, piece)) {
    }
    return outcome;
  }
  bool echo = !run.settings.codes_only;
  if (run.coding.matching) {
    echo = run.coding.matches(run.coding, line_coder::CodeOf(run.coding, cp437, run.chunk.out));
    run.chunk.out.size = 0;
  } else {
    line_coder::PutCode(run.coding, cp437, run.chunk.out);
    PutBuffer(run, run.chunk.out);
  }
  uint64_t offset = 0;
  for (;;) {
    if (echo) name_stream::Put(run.out, piece.bytes);
    offset += piece.bytes.size();
    if (piece.line_end) break;
    if (!name_stream::NextPiece(in, piece)) break;  // a read error: reported by the caller
    if (piece.plain_ascii) continue;
    if (const Fault fault = line_coder::CheckPart(run.coding, run.scratch, piece.bytes, bad_at);
        fault != Fault::None) {
      if (echo) name_stream::Put(run.out, '\n');
      // Nothing of a line that does not match was written: it may be left out.
      const bool can_skip = run.coding.matching && !echo;
      if (can_skip) {
        while (!piece.line_end && name_stream::NextPiece(in, piece)) {
        }
      }
      return RejectInvalid(run, where, fault, size_t(offset) + bad_at, can_skip);
    }
  }
  if (echo) name_stream::Put(run.out, '\n');
  return Outcome::Coded;
}

// A chunk of lines: large enough that handing it over costs little beside its coding,
// small enough that every thread gets work and that memory stays low.
constexpr size_t ChunkBytes = size_t(128) << 10;
// What the threads get at a time: fewer, larger chunks cost the main thread fewer reads
// and wake-ups, which it would otherwise not keep up with on many cores.
constexpr size_t PoolChunkBytes = size_t(256) << 10;
// The longest line, without its LF, that is coded whole; a longer one streams through.
constexpr size_t MaxWholeLine = name_stream::ReadSize - 1;
// Input up to this size is coded on the main thread alone, however many jobs there are.
constexpr uint64_t InlineBytes = uint64_t(256) << 10;

// Chunks coded on worker threads and written out in input order. The threads start with
// the first chunk given to them, so that a short input never pays for them.
class ChunkPool {
 public:
  ChunkPool(const line_coder::Coding& coding, unsigned jobs) : coding_(coding), jobs_(jobs) {}
  ~ChunkPool() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    work_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  ChunkPool(const ChunkPool&) = delete;
  ChunkPool& operator=(const ChunkPool&) = delete;

  // Gives the next slot for a worker the buffer of IN that holds LINES, which NextLines
  // has just given, and IN a free buffer in its place: the lines are not copied. First
  // delivers, in order, what is done, waiting for the oldest when every slot is in use.
  // False when DELIVER stopped the run.
  template <typename Deliver>
  bool Submit(name_stream::Input& in, std::string_view lines, Deliver&& deliver) {
    if (threads_.empty()) Start();
    in.read_limit = PoolChunkBytes;  // reads of a chunk's size, each handed on whole
    if (!DeliverDone(deliver, slots_.size() - 1)) return false;
    Slot& slot = slots_[submitted_ % slots_.size()];
    if (!slot.buffer) slot.buffer.reset(new uint8_t[name_stream::ReadSize + name_stream::Slack]);
    slot.buffer.reset(name_stream::SwapBuffer(in, slot.buffer.release()));
    slot.lines = lines;
    slot.by_range = false;
    {
      std::lock_guard lock(mutex_);
      slot.done = false;
      ++submitted_;
    }
    work_.notify_one();
    return true;
  }

  bool Running() const { return !threads_.empty(); }

  // Gives the next slot the range of SIZE bytes at OFFSET of standard input, a regular
  // file, which the worker reads itself. As Submit otherwise.
  template <typename Deliver>
  bool SubmitRange(uint64_t offset, size_t size, Deliver&& deliver) {
    if (threads_.empty()) Start();
    if (!DeliverDone(deliver, slots_.size() - 1)) return false;
    Slot& slot = slots_[submitted_ % slots_.size()];
    slot.by_range = true;
    slot.range = {};
    slot.range.offset = offset;
    slot.range.size = size;
    {
      std::lock_guard lock(mutex_);
      slot.done = false;
      ++submitted_;
    }
    work_.notify_one();
    return true;
  }

  // Delivers everything submitted. False when DELIVER stopped the run.
  template <typename Deliver>
  bool Drain(Deliver&& deliver) {
    return DeliverDone(deliver, 0);
  }

 private:
  struct Slot {
    std::unique_ptr<uint8_t[]> buffer;  // an input buffer, ReadSize + Slack bytes
    std::string_view lines;             // in it
    bool by_range = false;              // else the lines were handed over
    file_chunks::Range range;
    line_coder::Buffer range_buffer;
    line_coder::ChunkResult result;
    bool done = true;
  };

  void Start() {
    // Enough chunks in flight that no thread waits while the main one reads and writes.
    slots_.resize(size_t(jobs_) + std::min(jobs_, 2u));
    for (unsigned i = 0; i < jobs_; ++i) threads_.emplace_back([this] { Work(); });
  }

  // Delivers in order until at most PENDING slots are still being coded; the ones already
  // done go out whatever PENDING is.
  template <typename Deliver>
  bool DeliverDone(Deliver& deliver, size_t pending) {
    for (;;) {
      if (delivered_ == submitted_) return true;
      Slot& slot = slots_[delivered_ % slots_.size()];
      {
        std::unique_lock lock(mutex_);
        if (!slot.done && submitted_ - delivered_ <= pending) return true;
        done_.wait(lock, [&] { return slot.done; });
      }
      ++delivered_;
      if (!deliver(slot.result, slot.by_range ? &slot.range : nullptr)) return false;
    }
  }

  void Work() {
    line_coder::Scratch scratch;
    for (;;) {
      Slot* slot;
      {
        std::unique_lock lock(mutex_);
        work_.wait(lock, [&] { return stopping_ || next_to_code_ < submitted_; });
        if (stopping_) return;
        slot = &slots_[next_to_code_++ % slots_.size()];
      }
      if (slot->by_range) {
        file_chunks::ReadRange(STDIN_FILENO, slot->range, slot->range_buffer, MaxWholeLine);
        slot->lines = slot->range.lines;
      }
      line_coder::CodeChunk(coding_, scratch, slot->lines, slot->result);
      {
        std::lock_guard lock(mutex_);
        slot->done = true;
      }
      done_.notify_one();
    }
  }

  const line_coder::Coding& coding_;
  const unsigned jobs_;
  std::vector<Slot> slots_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable work_, done_;
  uint64_t submitted_ = 0, delivered_ = 0, next_to_code_ = 0;  // chunk counts
  bool stopping_ = false;
};

// Returns the exit code, or -1 to go on.
// A line too long for a buffer, at OFFSET of standard input, a regular file, streamed
// through as one thread does it.
Outcome CodeLongLineAt(Run& run, uint64_t offset, uint64_t line_number, int& read_error) {
  name_stream::Input in;
  name_stream::OpenInput(in, STDIN_FILENO);
  Outcome outcome = Outcome::Coded;
  std::string_view lines;
  if (::lseek(STDIN_FILENO, off_t(offset), SEEK_SET) < 0) {
    read_error = errno;
  } else if (name_stream::NextLines(in, name_stream::ReadSize, lines) ==
             name_stream::Lines::LongLine) {
    outcome = CodeLongLine(run, in, line_number);
    read_error = in.error;
  } else {
    read_error = in.error != 0 ? in.error : EIO;  // the file changed under us
  }
  name_stream::CloseInput(in);
  return outcome;
}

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
  ChunkPool pool(run.coding, run.settings.jobs);
  bool invalid = false;  // an invalid line ended the run, with its message
  int read_error = 0;
  auto deliver = [&](line_coder::ChunkResult& chunk, const file_chunks::Range* range) {
    if (range != nullptr && range->end == file_chunks::RangeEnd::Error) {
      read_error = range->error;
      return false;
    }
    invalid = !Deliver(run, chunk, line_number);
    if (!invalid && OutputOpen(run) && range != nullptr &&
        range->end == file_chunks::RangeEnd::LongLine) {
      invalid =
          CodeLongLineAt(run, range->long_line_at, ++line_number, read_error) == Outcome::Invalid;
      if (read_error != 0) return false;
    }
    return !invalid && OutputOpen(run);
  };
  uint64_t bytes_taken = 0;
  int64_t ranges_from = -1;  // where reading by ranges begins
  std::string_view lines;
  while (!invalid && OutputOpen(run)) {
    // Once the threads run, each read's whole lines go to one of them as they stand.
    const size_t take = pool.Running() ? name_stream::ReadSize : ChunkBytes;
    const name_stream::Lines got = name_stream::NextLines(in, take, lines);
    if (got == name_stream::Lines::End) break;
    if (got == name_stream::Lines::LongLine) {
      if (!pool.Drain(deliver)) break;
      invalid = CodeLongLine(run, in, ++line_number) == Outcome::Invalid;
      continue;
    }
    bytes_taken += lines.size();
    if (run.settings.jobs > 1 && bytes_taken > InlineBytes) {
      // A regular file is read by the threads themselves, each its own range.
      if (!pool.Running() &&
          (ranges_from = file_chunks::RangesFrom(STDIN_FILENO, in.fill - in.start)) >= 0) {
        line_coder::CodeChunk(run.coding, run.scratch, lines, run.chunk);
        invalid = !Deliver(run, run.chunk, line_number);
        break;
      }
      if (!pool.Submit(in, lines, deliver)) break;
    } else {
      line_coder::CodeChunk(run.coding, run.scratch, lines, run.chunk);
      invalid = !Deliver(run, run.chunk, line_number);
    }
  }
  if (ranges_from >= 0 && !invalid && OutputOpen(run)) {
    uint64_t next = uint64_t(ranges_from);
    for (uint64_t size = 0; read_error == 0 && !invalid && OutputOpen(run);
         next += PoolChunkBytes) {
      struct stat st {};
      if (next >= size &&
          (::fstat(STDIN_FILENO, &st) != 0 || (size = uint64_t(st.st_size)) <= next))
        break;
      if (!pool.SubmitRange(next, PoolChunkBytes, deliver)) break;
    }
  }
  if (!invalid && read_error == 0 && OutputOpen(run)) pool.Drain(deliver);
  // Reading by ranges leaves the file offset behind; a later "-" finds the end, as after
  // reading in turn.
  if (ranges_from >= 0) ::lseek(STDIN_FILENO, 0, SEEK_END);
  int result = invalid ? ExitFailure : -1;
  if (read_error == 0) read_error = in.error;
  if (result < 0 && OutputOpen(run) && read_error != 0) {
    name_stream::Flush(run.out);
    Complain(std::string("cannot read standard input: ") + std::strerror(read_error));
    result = ExitFailure;
  }
  name_stream::CloseInput(in);
  return result;
}

bool LoadAlphabetTable(Run& run) {
  const Settings& s = run.settings;
  switch (s.alphabet) {
    case AlphabetSource::WorkingDirectory:
      run.alphabet = quilmark::Alphabet::Load("ALPHABET.DAT");  // silently, as the program does
      return true;
    case AlphabetSource::None: return true;
    case AlphabetSource::File: break;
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
  run.alphabet = quilmark::Alphabet::Load(s.alphabet_file);
  if (!run.alphabet) {
    Complain(Quoted(name) + " holds no alphabet table (a name line, then the characters to " +
             "replace, then their replacements, ending within the first MiB; a pair that " +
             "code page 437 lacks is left out)");
    return false;
  }
  return true;
}

// The cores this process may run on.
unsigned AvailableCores() {
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return unsigned(std::max(1, CPU_COUNT(&set)));
  return std::max(1u, std::thread::hardware_concurrency());
}

void SetUpCoding(Run& run) {
  const Settings& s = run.settings;
  run.coding.code = s.algorithm->code;
  run.coding.code_room = s.algorithm->room;
  run.coding.code_room_per_char = s.algorithm->room_per_char;
  run.coding.whole_names = s.algorithm->whole_names;
  run.coding.matches = s.algorithm->matches;
  run.coding.soundex = {s.algorithm->russell, s.fold_accents,
                        run.alphabet ? &run.alphabet->table().table : nullptr};
  run.coding.utf8 = s.utf8;
  run.coding.codes_only = s.codes_only;
  run.coding.skip_invalid = s.skip_invalid;
  if (run.settings.jobs == 0) run.settings.jobs = std::min(AvailableCores(), MaxJobs);
}

// --match: the codes of its NAME, under the run's algorithm and settings. False, with a
// message, for a NAME that is invalid or has no code.
bool TakeMatchCodes(Run& run) {
  if (!run.settings.match) return true;
  const std::string_view name = *run.settings.match;
  std::string padded(name);
  padded.append(name_stream::Slack, '\0');
  std::string_view cp437;
  size_t bad_at = 0;
  const Fault fault = line_coder::CodePageText(
      run.coding, run.scratch, std::string_view(padded).substr(0, name.size()), cp437, bad_at);
  if (fault != Fault::None) {
    Complain(std::string(fault == Fault::Utf8 ? "invalid UTF-8" : "a control character") +
             " in the name to match " + Quoted(name));
    return false;
  }
  const std::string_view code = line_coder::CodeOf(run.coding, cp437, run.chunk.out);
  for (size_t from = 0; from < code.size();) {
    const size_t to = std::min(code.find('|', from), code.size());
    run.coding.match_codes.emplace_back(code.substr(from, to - from));
    from = to + 1;
  }
  run.chunk.out.size = 0;
  run.coding.matching = true;
  if (run.coding.match_codes.empty())
    Complain("the name to match, " + Quoted(name) + ", has no letter to code");
  return !run.coding.match_codes.empty();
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
    name_stream::Put(
        run.out, run.settings.help ? HelpText() : std::string("soundex " QUILMARK_VERSION "\n"));
    return Finish(run, ExitOk);
  }
  if (!LoadAlphabetTable(run)) return Finish(run, ExitFailure);
  SetUpCoding(run);
  if (!TakeMatchCodes(run)) return Finish(run, ExitUsage);
  return Finish(run, CodeAll(run));
}
