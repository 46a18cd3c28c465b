// Line-oriented reading of text files with a sticky I/O result, as the DOS runtime
// offers it. Reads are buffered and bounded: a huge or binary file costs no memory, and
// with a byte limit no time either. Only regular files are text files: a device, FIFO or
// socket may never end or never answer.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <new>

#include "text/text_files.h"

namespace quilmark::text {
namespace {

// Per thread: the coder library loads tables from any thread at once.
thread_local int last_io_result = 0;

constexpr int FileNotOpen = 103;  // the DOS runtime's code for "file not open"
constexpr int NotAFile = ENODEV;

void SetResult(int code) {
  if (last_io_result == 0) last_io_result = code;
}

// Refills the buffer; false at the end of the file or on an error (then recorded).
bool Refill(TextFile& file) {
  if (file.at_end) return false;
  if (file.bytes_read >= file.byte_limit) {
    SetResult(EFBIG);
    file.at_end = true;
    return false;
  }
  const uint64_t allowed = file.byte_limit - file.bytes_read;
  const size_t want = allowed < TextFile::BufferSize ? size_t(allowed) : TextFile::BufferSize;
  for (;;) {
    ssize_t got = ::read(file.fd, file.buffer.get(), want);
    if (got > 0) {
      file.bytes_read += uint64_t(got);
      file.fill = size_t(got);
      file.pos = 0;
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) SetResult(errno ? errno : 5);
    file.at_end = true;
    return false;
  }
}

}  // namespace

void AssignText(TextFile& file, std::string_view name) {
  if (file.open) CloseText(file);
  file = TextFile{};
  file.name = name;
}

void OpenTextForReading(TextFile& file) {
  if (file.open) CloseText(file);
  // The system would open the name up to its first NUL: another file.
  if (file.name.find('\0') != std::string::npos) {
    SetResult(ENOENT);
    return;
  }
  if (file.buffer == nullptr) {
    file.buffer.reset(new (std::nothrow) uint8_t[TextFile::BufferSize]);
    if (file.buffer == nullptr) {
      SetResult(ENOMEM);
      return;
    }
  }
  int fd;
  do {
    fd = ::open(file.name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    SetResult(errno ? errno : 2);
    return;
  }
  // Opened non-blocking so that a FIFO or device cannot hang the open; what is not a
  // regular file is refused before anything is read.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    SetResult(S_ISDIR(st.st_mode) ? EISDIR : NotAFile);
    ::close(fd);
    return;
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  file.fd = fd;
  file.open = true;
  file.at_end = false;
  file.fill = file.pos = 0;
  file.bytes_read = 0;
}

void ReadTextLine(TextFile& file, uint8_t* out, size_t capacity, size_t& length) {
  length = 0;
  if (!file.open) {
    SetResult(FileNotOpen);
    return;
  }
  bool pending_cr = false;
  for (;;) {
    if (file.pos == file.fill && !Refill(file)) break;
    if (length == capacity) {
      // Nothing more is kept: the rest of the line is only searched for its end, a
      // buffer at a time, so that a huge line costs little more than reading it.
      const void* lf = std::memchr(file.buffer.get() + file.pos, '\n', file.fill - file.pos);
      if (lf == nullptr) {
        file.pos = file.fill;
        continue;
      }
      file.pos = size_t(static_cast<const uint8_t*>(lf) - file.buffer.get()) + 1;
      break;
    }
    uint8_t ch = file.buffer[file.pos++];
    if (ch == '\n') {
      pending_cr = false;
      break;
    }
    // A CR counts as text only when no LF follows it.
    if (pending_cr && length < capacity) out[length++] = '\r';
    pending_cr = false;
    if (ch == '\r') {
      pending_cr = true;
      continue;
    }
    if (length < capacity) out[length++] = ch;
  }
  if (pending_cr && length < capacity) out[length++] = '\r';
}

void CloseText(TextFile& file) {
  if (!file.open) {
    SetResult(FileNotOpen);
    return;
  }
  if (::close(file.fd) != 0 && errno != EINTR) SetResult(errno);
  file.fd = -1;
  file.open = false;
}

int IOResult() {
  int result = last_io_result;
  last_io_result = 0;
  return result;
}

}  // namespace quilmark::text
