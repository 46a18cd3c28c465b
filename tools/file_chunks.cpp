#include "tools/file_chunks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quilmark::file_chunks {
namespace {

// Reads up to N bytes at OFFSET into P; the count, 0 at the end, -1 on an error (errno).
ssize_t ReadAt(int fd, uint8_t* p, size_t n, uint64_t offset) {
  size_t got = 0;
  while (got < n) {
    const ssize_t r = ::pread(fd, p + got, n - got, off_t(offset + got));
    if (r > 0) {
      got += size_t(r);
    } else if (r == 0) {
      break;
    } else if (errno != EINTR) {
      return -1;
    }
  }
  return ssize_t(got);
}

}  // namespace

int64_t RangesFrom(int fd, size_t unused_bytes) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  const off_t position = ::lseek(fd, 0, SEEK_CUR);
  if (position < 0 || uint64_t(position) < unused_bytes) return -1;
  return int64_t(position) - int64_t(unused_bytes);
}

void ReadRange(int fd, Range& range, line_coder::Buffer& buffer, size_t max_line, uint64_t limit) {
  range.lines = {};
  range.end = RangeEnd::Lines;
  range.next = 0;
  // The byte before the range tells whether a line starts where the range does.
  const size_t before = range.offset > 0 ? 1 : 0;
  const uint64_t from = range.offset - before;
  if (from >= limit) return;
  const size_t want = size_t(std::min<uint64_t>(before + range.size, limit - from));
  buffer.size = 0;
  buffer.Reserve(want);
  auto failed = [&] {
    range.end = RangeEnd::Error;
    range.error = errno;
  };
  ssize_t got = ReadAt(fd, buffer.bytes.get(), want, from);
  if (got < 0) return failed();
  size_t have = size_t(got);
  const uint8_t* p = buffer.bytes.get();
  // Our first line: at the range's start when a line starts there, else after the first LF.
  size_t start = 0;
  if (before == 1) {
    if (have == 0) return;
    if (p[0] == '\n') {
      start = 1;
    } else {
      const void* lf = std::memchr(p + 1, '\n', std::min(have, want) - 1);
      if (lf == nullptr) return;  // a line from before runs through the whole range
      start = size_t(static_cast<const uint8_t*>(lf) - p) + 1;
    }
  }
  if (start >= std::min(have, want)) return;  // no line starts in the range
  // Where our last line starts: after the last LF before the range's last byte read.
  const size_t last_byte = std::min(have, want) - 1;
  const void* lf_before_last =
      last_byte > start ? ::memrchr(p + start, '\n', last_byte - start) : nullptr;
  const size_t last_start =
      lf_before_last ? size_t(static_cast<const uint8_t*>(lf_before_last) - p) + 1 : start;
  // It ends at the first LF from the range's last byte on; one that does not end by the
  // limit is not ours.
  size_t search = want - 1, end = 0;
  bool unfinished = false;
  for (;;) {
    if (search < have) {
      if (const void* lf = std::memchr(p + search, '\n', have - search)) {
        end = size_t(static_cast<const uint8_t*>(lf) - p) + 1;
        break;
      }
      search = have;
    }
    if (have - last_start > max_line) {
      end = have;
      break;
    }
    constexpr size_t Step = size_t(64) << 10;
    const size_t step = size_t(std::min<uint64_t>(Step, limit - (from + have)));
    if (have < want || step == 0) {
      end = have;
      unfinished = true;
      break;
    }
    buffer.size = have;
    buffer.Reserve(step);
    p = buffer.bytes.get();
    got = ReadAt(fd, buffer.bytes.get() + have, step, from + have);
    if (got < 0) return failed();
    if (got == 0) {  // the file has shrunk
      end = have;
      unfinished = true;
      break;
    }
    have += size_t(got);
  }
  // Without its LF, a line longer than a buffer holds is not ours: it is streamed.
  const size_t last_length = end - last_start - (end > last_start && p[end - 1] == '\n');
  if (last_length > max_line) {
    range.end = RangeEnd::LongLine;
    range.long_line_at = from + last_start;
    end = last_start;
  } else if (unfinished) {
    range.end = RangeEnd::Unfinished;
    end = last_start;
  }
  range.next = from + end;
  range.lines = {reinterpret_cast<const char*>(p + start), end - start};
}

}  // namespace quilmark::file_chunks
