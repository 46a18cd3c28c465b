#pragma once
// Standard input that is a regular file, read by many threads at once: the file is cut
// into ranges of a fixed size, and each range is read on its own with pread and owns the
// lines that start in it. No thread waits for another to find where lines end, and each
// reads into memory of its own.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tools/line_coder.h"

namespace quilmark::file_chunks {

enum class RangeEnd : uint8_t {
  Lines,     // every line that starts in the range, whole
  LongLine,  // the lines before LONG_LINE_AT, where a line starts that is too long for one buffer
  // The lines before NEXT, where a line starts that has not ended by the limit: the file
  // ends there, or it has grown since its size was taken. It is read in order later.
  Unfinished,
  Error,  // a read failed (ERROR set); no lines
};

struct Range {
  uint64_t offset = 0;  // in the file
  size_t size = 0;
  // What reading gave:
  std::string_view lines;  // each with its LF, the last maybe without at the end of the file
  RangeEnd end = RangeEnd::Lines;
  uint64_t long_line_at = 0;
  uint64_t next = 0;  // the offset after the lines (0 when none starts in the range)
  int error = 0;
};

// Reads the lines of RANGE from FD into BUFFER, reading nothing at or past LIMIT, the
// size the file had when reading by ranges began: every range sees the same file however
// it grows meanwhile. A line longer than MAX_LINE bytes is left to the caller, who
// streams it, and so is one that has not ended by LIMIT.
void ReadRange(int fd, Range& range, line_coder::Buffer& buffer, size_t max_line, uint64_t limit);

// The offset of standard input's next unread byte when it is a regular file the threads
// may read by ranges, given the bytes already read into memory and not used; -1 otherwise.
int64_t RangesFrom(int fd, size_t unused_bytes);

}  // namespace quilmark::file_chunks
