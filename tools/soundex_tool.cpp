// soundex: the Soundex codes (or other phonetic codes) of names given as arguments or as
// lines of standard input, each printed as the code, a tab and the name exactly as given;
// or, with --match, only the lines whose name sounds like a given one. This is the
// driver: the command line is read in tool_options, chunks go to threads in chunk_pool.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "lib/library_alphabet.h"
#include "quilmark/soundex.hpp"
#include "text/codepage.h"
#include "tools/chunk_pool.h"
#include "tools/file_chunks.h"
#include "tools/line_coder.h"
#include "tools/name_stream.h"
#include "tools/tool_options.h"
#include "tools/whole_line.h"

using namespace quilmark;

#ifndef QUILMARK_VERSION
#define QUILMARK_VERSION "unknown"
#endif

namespace {

using namespace tool_options;
using namespace chunk_pool;

enum class Outcome : uint8_t { Coded, Skipped, Invalid };

// How often a reader waiting for input looks whether the threads have finished a chunk.
constexpr int InFlightPollMilliseconds = 1;

// --- Coding --------------------------------------------------------------------------

struct Run {
  Settings settings;
  line_coder::Coding coding;
  std::optional<quilmark::Alphabet> alphabet;  // the table coding.soundex points into
  name_stream::Output out;
  line_coder::Scratch scratch;  // the main thread's
  line_coder::ChunkResult chunk;
  whole_line::Line whole_line;  // a long line under a code of every letter
  uint64_t skipped = 0;
  std::string first_skipped;
  bool printed = false;  // a line, or with --match a line that matched, went to the output
};

using line_coder::Fault;

bool OutputOpen(const Run& run) { return run.out.state == name_stream::WriteState::Open; }

// An invalid name: left out with --skip-invalid, else the end of the run with a message.
Outcome RejectInvalid(Run& run, const std::string& where, Fault fault, size_t bad_at) {
  if (run.settings.skip_invalid) {
    if (run.skipped++ == 0) run.first_skipped = where;
    return Outcome::Skipped;
  }
  name_stream::Flush(run.out);
  const bool utf8 = fault == Fault::Utf8;
  Complain(where + (utf8 ? ": invalid UTF-8 at byte " : ": control character at byte ") +
           std::to_string(bad_at + 1) +
           (utf8 ? " (see --encoding and --skip-invalid)" : " (see --skip-invalid)"));
  return Outcome::Invalid;
}

void PutBuffer(Run& run, line_coder::Buffer& buffer) {
  const std::string_view bytes(reinterpret_cast<const char*>(buffer.bytes.get()), buffer.size);
  run.printed = run.printed || !bytes.empty();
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
    return RejectInvalid(run, "argument " + std::to_string(position), fault, bad_at);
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
                  chunk.bad_at);
    return false;
  }
  line_number += chunk.lines;
  return true;
}

// Leaves the rest of a line out unread into memory: PIECE was its last so far.
void SkipRestOfLine(name_stream::Input& in, name_stream::Piece& piece) {
  while (!piece.line_end && name_stream::NextPiece(in, piece)) {
  }
}

// A line longer than the read buffer, taken in pieces: each piece checked and coded as it
// comes, the line kept in bounded memory until it ends.
Outcome CodeLineInPieces(Run& run, name_stream::Input& in, name_stream::Piece piece,
                         uint64_t line_number) {
  whole_line::Line& line = run.whole_line;
  whole_line::Start(line, run.coding, run.scratch);
  int error = 0;
  for (;;) {
    size_t bad_at = 0;
    if (const Fault fault = whole_line::Add(line, piece.bytes, bad_at); fault != Fault::None) {
      // Nothing of the line is written yet: it may be left out whole.
      whole_line::Abandon(line);
      const Outcome outcome =
          RejectInvalid(run, "line " + std::to_string(line_number), fault, bad_at);
      if (outcome == Outcome::Skipped) SkipRestOfLine(in, piece);
      return outcome;
    }
    if (whole_line::Failed(line, error)) break;
    if (piece.line_end) break;
    if (!name_stream::NextPiece(in, piece))
      return Outcome::Coded;  // a read error: reported by the caller
  }
  if (error == 0 && whole_line::Finish(line, run.out, error)) {
    run.printed = run.printed || line.written;
    return Outcome::Coded;
  }
  name_stream::Flush(run.out);
  Complain("line " + std::to_string(line_number) +
           ": cannot keep a line this long: " + std::strerror(error));
  return Outcome::Invalid;
}

// A line longer than the read buffer, for a code of every letter that is not taken in
// pieces: held whole, then coded as any other line. Each piece is checked as it comes, so
// that an invalid line is never read on into memory.
Outcome CodeHeldLongLine(Run& run, name_stream::Input& in, name_stream::Piece piece,
                         uint64_t line_number) {
  std::string line;
  size_t bad_at = 0;
  for (;;) {
    if (const Fault fault = line_coder::CheckPart(run.coding, run.scratch, piece.bytes, bad_at);
        fault != Fault::None) {
      const Outcome outcome =
          RejectInvalid(run, "line " + std::to_string(line_number), fault, line.size() + bad_at);
      if (outcome == Outcome::Skipped) SkipRestOfLine(in, piece);
      return outcome;
    }
    line.append(piece.bytes);
    if (piece.line_end) break;
    if (!name_stream::NextPiece(in, piece))
      return Outcome::Coded;  // a read error: reported by the caller
  }
  const size_t length = line.size();
  line.append(name_stream::Slack, '\0');  // the line coder may read past the end
  if (const Fault fault = line_coder::CodeLine(
          run.coding, run.scratch, std::string_view(line).substr(0, length), run.chunk.out, bad_at);
      fault != Fault::None)
    return RejectInvalid(run, "line " + std::to_string(line_number), fault, bad_at);
  PutBuffer(run, run.chunk.out);
  return Outcome::Coded;
}

// A line longer than the read buffer.
Outcome CodeLongLine(Run& run, name_stream::Input& in, uint64_t line_number) {
  name_stream::Piece piece;
  if (!name_stream::NextPiece(in, piece))
    return Outcome::Coded;  // a read error: reported by the caller
  if (whole_line::TakesInPieces(run.coding)) return CodeLineInPieces(run, in, piece, line_number);
  return CodeHeldLongLine(run, in, piece, line_number);
}

// Returns the exit code, or -1 to go on.
// A line too long for a buffer, at OFFSET of standard input, a regular file, streamed
// through as one thread does it. END gets the offset after it.
Outcome CodeLongLineAt(Run& run, uint64_t offset, uint64_t line_number, int& read_error,
                       uint64_t& end) {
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
    const off_t at = ::lseek(STDIN_FILENO, 0, SEEK_CUR);
    if (at >= 0) end = uint64_t(at) - (in.fill - in.start);
  } else {
    read_error = in.error != 0 ? in.error : EIO;  // the file changed under us
  }
  name_stream::CloseInput(in);
  return outcome;
}

// CALL, a lambda, called through the plain pointer the input's hook takes.
template <typename Call>
bool CallThrough(void* call) {
  return (*static_cast<Call*>(call))();
}

// Returns the exit code, or -1 to go on.
int CodeStandardInput(Run& run, uint64_t& line_number) {
  name_stream::Input in;
  name_stream::OpenInput(in, STDIN_FILENO);
  ChunkPool pool(run.coding, run.settings.jobs);
  bool invalid = false;  // an invalid line ended the run, with its message
  int read_error = 0;
  uint64_t resume = 0;  // where reading in order goes on after the ranges
  auto deliver = [&](line_coder::ChunkResult& chunk, const file_chunks::Range* range) {
    if (range != nullptr && range->end == file_chunks::RangeEnd::Error) {
      read_error = range->error;
      return false;
    }
    invalid = !Deliver(run, chunk, line_number);
    if (range != nullptr) resume = std::max(resume, range->next);
    if (!invalid && OutputOpen(run) && range != nullptr &&
        range->end == file_chunks::RangeEnd::LongLine) {
      uint64_t end = 0;
      invalid = CodeLongLineAt(run, range->long_line_at, ++line_number, read_error, end) ==
                Outcome::Invalid;
      if (read_error != 0) return false;
      resume = std::max(resume, end);
    }
    return !invalid && OutputOpen(run);
  };
  // From anything but a file a reader may be waiting on each answer (a person at a
  // terminal, a program that runs the tool as its co-process): the codes so far go out
  // before a read waits for more. A file streams on in big writes. Chunks the threads
  // still code go out as they are done, unless more input comes first: waiting for all
  // of them whenever a fast writer's pipe runs dry would leave the threads idle.
  struct stat input_stat {};
  auto answer_so_far = [&] {
    for (;;) {
      const bool going_on = pool.DeliverFinished(deliver);
      name_stream::Flush(run.out);
      if (!going_on || invalid || !OutputOpen(run)) return false;
      if (!pool.InFlight()) return true;
      pollfd input{STDIN_FILENO, POLLIN, 0};
      const int ready = ::poll(&input, 1, InFlightPollMilliseconds);
      if (ready > 0 || (ready < 0 && errno != EINTR)) return true;
    }
  };
  if (::fstat(STDIN_FILENO, &input_stat) != 0 || !S_ISREG(input_stat.st_mode)) {
    in.before_waiting = CallThrough<decltype(answer_so_far)>;
    in.waiting_context = &answer_so_far;
  }
  uint64_t bytes_taken = 0;
  int64_t ranges_from = -1;  // where reading by ranges begins
  std::string_view lines;
  auto read_in_order = [&] {
    while (!invalid && OutputOpen(run)) {
      // Once the threads run, each read's whole lines go to one of them as they stand.
      const size_t take = pool.Running() ? name_stream::ReadSize : ChunkBytes;
      const name_stream::Lines got = name_stream::NextLines(in, take, lines);
      // Answering before a wait may have found the end of the run.
      if (got == name_stream::Lines::End || invalid || !OutputOpen(run)) break;
      if (got == name_stream::Lines::LongLine) {
        if (!pool.Drain(deliver)) break;
        invalid = CodeLongLine(run, in, ++line_number) == Outcome::Invalid;
        continue;
      }
      bytes_taken += lines.size();
      if (run.settings.jobs > 1 && bytes_taken > InlineBytes) {
        // A regular file is read by the threads themselves, each its own range.
        if (!pool.Running() && ranges_from < 0 &&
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
  };
  read_in_order();
  auto going_on = [&] { return !invalid && read_error == 0 && OutputOpen(run); };
  if (ranges_from >= 0 && going_on()) {
    // The ranges cover the file as long as it is now; a line they leave unfinished, and
    // whatever the file has grown by, is then read in order, as one reader would.
    struct stat st {};
    const uint64_t limit = ::fstat(STDIN_FILENO, &st) == 0 ? uint64_t(st.st_size) : 0;
    resume = uint64_t(ranges_from);
    for (uint64_t next = resume; next < limit && going_on(); next += PoolChunkBytes)
      if (!pool.SubmitRange(next, PoolChunkBytes, limit, deliver)) break;
    if (going_on() && pool.Drain(deliver) && going_on()) {
      name_stream::CloseInput(in);
      name_stream::OpenInput(in, STDIN_FILENO);
      if (::lseek(STDIN_FILENO, off_t(resume), SEEK_SET) < 0) read_error = errno;
      else read_in_order();
    }
  }
  if (going_on()) pool.Drain(deliver);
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
  run.coding = line_coder::CodingFor(code_rows::RowOf(*s.algorithm));
  run.coding.soundex = {(s.variant_options & QUILMARK_RUSSELL) != 0, s.fold_accents,
                        run.alphabet ? &quilmark::AlphabetAccess::Of(*run.alphabet) : nullptr};
  run.coding.soundex.max_length = s.max_length.value_or(0);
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

// The exit status of a run that ends with RESULT: with --match, what grep's would be.
int ExitStatus(const Run& run, int result) {
  if (!run.settings.match) return result;
  if (result != ExitOk) return ExitMatchError;
  return run.printed ? ExitOk : ExitNoMatch;
}

// --- Codes of the names' own letters --------------------------------------------------
// A row of the table without a coder of code page 437 text reads the names' own letters,
// so it is coded from the UTF-8 names themselves by the row's public coder, a line at a
// time on this thread, rather than through the line coder.

struct Utf8Run {
  const quilmark_code* code;
  quilmark_settings settings;
  std::string codes;                // of the last name
  std::vector<std::string> wanted;  // --match NAME's codes
};

// Where NAME is not valid UTF-8 or holds a control character, as a fault.
Fault Utf8Fault(std::string_view name, size_t& bad_at) {
  std::string padded(name);
  padded.append(name_stream::Slack, '\0');
  bad_at = name_stream::ControlCharacterAtPadded(reinterpret_cast<const uint8_t*>(padded.data()),
                                                 name.size(), true);
  if (bad_at != std::string_view::npos) return Fault::Control;
  for (size_t i = 0; i < name.size();) {
    char32_t cp;
    const int n = text::DecodeUtf8(name.substr(i), cp);
    if (n <= 0) {
      bad_at = i;
      return Fault::Utf8;
    }
    i += size_t(n);
  }
  return Fault::None;
}

// The codes of NAME, valid UTF-8, into u.codes; false for settings the code cannot take.
bool CodeUtf8(Utf8Run& u, std::string_view name) {
  u.codes.resize(std::max(u.codes.capacity(), size_t(64)));
  for (;;) {
    const size_t length =
        u.code->code(&u.settings, name.data(), name.size(), u.codes.data(), u.codes.size());
    if (length == QUILMARK_BAD_SETTING) return false;
    if (length > QUILMARK_MAX_LENGTH) throw std::bad_alloc();  // no memory, or no name it holds
    if (length < u.codes.size()) {
      u.codes.resize(length);
      return true;
    }
    u.codes.resize(length + 1);
  }
}

// The end of a run whose settings the code cannot take.
void ComplainOfSettings(const Run& run) {
  Complain("--algorithm " + ToolName(run.settings.algorithm->name) + " cannot take these settings");
}

Outcome CodeUtf8Name(Run& run, Utf8Run& u, std::string_view name, const std::string& where) {
  size_t bad_at = 0;
  if (const Fault fault = Utf8Fault(name, bad_at); fault != Fault::None)
    return RejectInvalid(run, where, fault, bad_at);
  if (!CodeUtf8(u, name)) {
    ComplainOfSettings(run);
    return Outcome::Invalid;
  }
  std::string out;
  if (run.coding.matching) {
    if (!code_rows::RowOf(*u.code).alike(u.codes, u.wanted)) return Outcome::Coded;
    out.assign(name).append("\n");
  } else if (run.settings.codes_only) {
    out.assign(u.codes).append("\n");
  } else {
    out.assign(u.codes).append("\t").append(name).append("\n");
  }
  run.printed = true;
  name_stream::Put(run.out, out);
  return Outcome::Coded;
}

// The names of the command line, and the lines of standard input for "-" or none.
int CodeAllUtf8(Run& run, Utf8Run& u) {
  const Settings& s = run.settings;
  if (s.match) {
    size_t bad_at = 0;
    if (const Fault fault = Utf8Fault(*s.match, bad_at); fault != Fault::None) {
      Complain(std::string(fault == Fault::Utf8 ? "invalid UTF-8" : "a control character") +
               " in the name to match " + Quoted(*s.match));
      return -ExitUsage;
    }
    if (!CodeUtf8(u, *s.match)) {
      ComplainOfSettings(run);
      return -ExitUsage;
    }
    for (size_t from = 0; from < u.codes.size();) {
      const size_t to = std::min(u.codes.find('|', from), u.codes.size());
      u.wanted.emplace_back(u.codes.substr(from, to - from));
      from = to + 1;
    }
    if (u.wanted.empty()) {
      Complain("the name to match, " + Quoted(*s.match) + ", has no letter to code");
      return -ExitUsage;
    }
    run.coding.matching = true;
  }
  std::vector<NameArgument> names = s.names;
  if (names.empty()) names.push_back({"-", 0});
  uint64_t line_number = 0;
  for (const NameArgument& name : names) {
    if (!OutputOpen(run)) break;
    if (name.bytes != "-") {
      if (CodeUtf8Name(run, u, name.bytes, "argument " + std::to_string(name.position)) ==
          Outcome::Invalid)
        return ExitFailure;
      continue;
    }
    std::string pending;
    char buffer[1 << 16];
    for (;;) {
      const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        Complain(std::string("cannot read standard input: ") + std::strerror(errno));
        return ExitFailure;
      }
      if (got > 0) pending.append(buffer, size_t(got));
      size_t from = 0;
      for (size_t end; (end = pending.find('\n', from)) != std::string::npos; from = end + 1) {
        std::string_view line(pending.data() + from, end - from);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (CodeUtf8Name(run, u, line, "line " + std::to_string(++line_number)) == Outcome::Invalid)
          return ExitFailure;
      }
      pending.erase(0, from);
      if (got == 0) {
        if (!pending.empty() &&
            CodeUtf8Name(run, u, pending, "line " + std::to_string(++line_number)) ==
                Outcome::Invalid)
          return ExitFailure;
        break;
      }
    }
  }
  return ExitOk;
}

// A run of a code without a coder of code page 437 text. It reads no alphabet table (no
// such code reads one); a refused run lets go of its output, as any other end does.
int RunUtf8Code(Run& run) {
  Settings& s = run.settings;
  if (!s.utf8) {
    Complain("--algorithm " + ToolName(s.algorithm->name) +
             " reads UTF-8 names only, not --encoding cp437");
    return Finish(run, ExitUsage);
  }
  const code_rows::Row& row = code_rows::RowOf(*s.algorithm);
  std::string_view unknown;
  if ((s.algorithm->reads & QUILMARK_READS_LANGUAGES) != 0 && row.languages_known != nullptr &&
      !row.languages_known(s.code_options, s.languages, &unknown)) {
    Complain("unknown language " + Quoted(unknown) +
             " for --languages (these names' are: " + row.language_names(s.code_options) + ")");
    return Finish(run, ExitUsage);
  }
  Utf8Run u{s.algorithm, CodeSettings(s), {}, {}};
  // Settings the code cannot take are a wrong command line, found before any output.
  char none[1];
  if (s.algorithm->code(&u.settings, "", 0, none, sizeof none) == QUILMARK_BAD_SETTING) {
    ComplainOfSettings(run);
    return Finish(run, ExitUsage);
  }
  try {
    const int result = CodeAllUtf8(run, u);
    if (result < 0) return Finish(run, -result);
    return ExitStatus(run, Finish(run, result));
  } catch (const std::bad_alloc&) {
    name_stream::CloseOutput(run.out);
    Complain("out of memory");
    return ExitStatus(run, ExitFailure);
  }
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

int RunTool(int argc, char** argv) {
  Run run;
  if (!ParseArguments(argc, argv, run.settings)) return ExitUsage;
  name_stream::OpenOutput(run.out, STDOUT_FILENO);
  if (run.settings.help || run.settings.version) {
    name_stream::Put(
        run.out, run.settings.help ? HelpText() : std::string("soundex " QUILMARK_VERSION "\n"));
    return Finish(run, ExitOk);
  }
  // A code with no coder of code page 437 text is coded from the UTF-8.
  if (code_rows::RowOf(*run.settings.algorithm).cp437 == nullptr) return RunUtf8Code(run);
  if (!LoadAlphabetTable(run)) return ExitStatus(run, Finish(run, ExitFailure));
  SetUpCoding(run);
  if (!TakeMatchCodes(run)) return Finish(run, ExitUsage);
  try {
    return ExitStatus(run, Finish(run, CodeAll(run)));
  } catch (const std::bad_alloc&) {
    // The lines coded so far go out, as before any other error.
    name_stream::CloseOutput(run.out);
    Complain("out of memory");
    return ExitStatus(run, ExitFailure);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // A reader that goes away (soundex < names | head) ends the run quietly, through EPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    return RunTool(argc, argv);
  } catch (const std::bad_alloc&) {
    Complain("out of memory");
    return ExitFailure;
  }
}
