// Line-oriented reading of text files with a sticky I/O result, as the DOS runtime
// offers it. Reads are buffered and bounded: a huge or binary file costs no memory.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/platform.h"

namespace platform {
namespace {

// Per thread: the coder library loads tables from any thread at once.
thread_local int last_io_result = 0;

constexpr int FileNotOpen = 103;  // the DOS runtime's code for "file not open"

void SetResult(int code) {
  if (last_io_result == 0) last_io_result = code;
}

// Refills the buffer; false at the end of the file or on an error (then recorded).
bool Refill(TextFile& file) {
  if (file.at_end) return false;
  for (;;) {
    ssize_t got = ::read(file.fd, file.buffer, sizeof file.buffer);
    if (got > 0) {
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
  size_t n = name.size() < sizeof file.name - 1 ? name.size() : sizeof file.name - 1;
  std::memcpy(file.name, name.data(), n);
  file.name[n] = '\0';
}

void OpenTextForReading(TextFile& file) {
  if (file.open) CloseText(file);
  int fd;
  do {
    fd = ::open(file.name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    SetResult(errno ? errno : 2);
    return;
  }
  // Opened non-blocking so that a FIFO without a writer cannot hang the start;
  // reads are blocking again from here on.
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  file.fd = fd;
  file.open = true;
  file.at_end = false;
  file.fill = file.pos = 0;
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
      const void* lf = std::memchr(file.buffer + file.pos, '\n', file.fill - file.pos);
      if (lf == nullptr) {
        file.pos = file.fill;
        continue;
      }
      file.pos = size_t(static_cast<const uint8_t*>(lf) - file.buffer) + 1;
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

}  // namespace platform
