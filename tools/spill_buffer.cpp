/*
 * Takes bytes in order through Append and gives them back through WriteTo, memory first and then
 * the file. Both work on the descriptor, byte count and error held in Buffer. Buffer has no
 * destructor that closes the descriptor, so one that may have spilled must end with Clear.
 */
#include "tools/spill_buffer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

namespace quilmark::spill_buffer {
namespace {

// An unnamed file no other process can open; -1 with errno on failure.
int OpenTemporaryFile() {
  const char* dir = std::getenv("TMPDIR");
  if (dir == nullptr || *dir == '\0') dir = "/tmp";
  const int fd = ::open(dir, O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
  // These three can mean that the kernel or file system lacks O_TMPFILE; another error, such as a
  // missing directory, is returned at once.
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  // A file system without unnamed files: a named one, unlinked at once.
  std::string name = std::string(dir) + "/soundex.XXXXXX";
  const int named = ::mkostemp(name.data(), O_CLOEXEC);
  if (named >= 0) ::unlink(name.c_str());
  return named;
}

bool WriteAll(int fd, const char* p, size_t n, int& error) {
  while (n > 0) {
    const ssize_t put = ::write(fd, p, n);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      // A write that takes 0 bytes sets no errno, so EIO stands in for it.
      error = put < 0 ? errno : EIO;
      return false;
    }
    p += put;
    n -= size_t(put);
  }
  return true;
}

}  // namespace

uint64_t Size(const Buffer& buffer) { return buffer.memory.size() + buffer.file_bytes; }

bool Append(Buffer& buffer, std::string_view bytes) {
  if (buffer.error != 0) return false;
  if (buffer.fd < 0) {
    // With 6 bytes of room, 10 bytes split into 6 for memory and 4 for the file.
    const size_t room = MemoryBytes - buffer.memory.size();
    if (bytes.size() <= room) {
      buffer.memory.append(bytes);
      return true;
    }
    buffer.memory.append(bytes.substr(0, room));
    bytes.remove_prefix(room);
    buffer.fd = OpenTemporaryFile();
    if (buffer.fd < 0) {
      buffer.error = errno;
      return false;
    }
  }
  if (!WriteAll(buffer.fd, bytes.data(), bytes.size(), buffer.error)) return false;
  buffer.file_bytes += bytes.size();
  return true;
}

bool WriteTo(Buffer& buffer, name_stream::Output& out) {
  name_stream::Put(out, buffer.memory);
  if (buffer.fd < 0) return true;
  const std::unique_ptr<char[]> chunk(new char[MemoryBytes]);
  for (uint64_t at = 0; at < buffer.file_bytes;) {
    // pread leaves the file offset at the end, where a later Append goes on writing.
    const ssize_t got = ::pread(buffer.fd, chunk.get(), MemoryBytes, off_t(at));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      buffer.error = got < 0 ? errno : EIO;
      return false;
    }
    name_stream::Put(out, std::string_view(chunk.get(), size_t(got)));
    at += uint64_t(got);
  }
  return true;
}

void Clear(Buffer& buffer) {
  if (buffer.fd >= 0) ::close(buffer.fd);
  // Also forgets the error, so the buffer can be filled again.
  buffer = Buffer{};
}

}  // namespace quilmark::spill_buffer
