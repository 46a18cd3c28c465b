#pragma once
// Text files read line by line, with a sticky I/O result as the DOS runtime offers it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quilmark::text {

// A file opened for reading lines. IOResult() reports the last file operation
// (0 success) and resets to 0, as the DOS runtime does.
// Small enough for any thread's stack: the name and the buffer live on the heap.
struct TextFile {
  int fd = -1;
  bool open = false;
  bool at_end = false;
  std::string name;  // any length the system takes
  // Large reads, so that a huge line is skipped in few calls; made when the file opens.
  static constexpr size_t BufferSize = 64 * 1024;
  std::unique_ptr<uint8_t[]> buffer;
  size_t fill = 0, pos = 0;
  // At most this many bytes of the file are read; a read that needs more fails. Set it
  // after AssignText, which resets it.
  uint64_t byte_limit = UINT64_MAX;
  uint64_t bytes_read = 0;
};
void AssignText(TextFile& file, std::string_view name);
// Opens without waiting (a FIFO without a writer, a device): only a regular file, also
// one reached through a symbolic link, opens; anything else is an I/O error.
void OpenTextForReading(TextFile& file);
// Reads one line (ended by LF, a CR before it dropped) into OUT, keeping at most
// CAPACITY bytes and skipping the rest of the line. Past the end: an empty line. A line
// that has not ended when the byte limit is reached fails.
void ReadTextLine(TextFile& file, uint8_t* out, size_t capacity, size_t& length);
void CloseText(TextFile& file);
int IOResult();

}  // namespace quilmark::text
