#pragma once
// Bytes of any amount kept in bounded memory: the first MemoryBytes in memory, the rest in
// an unnamed temporary file (in TMPDIR, else /tmp) that goes away with its descriptor.
// For the soundex tool's over-long lines, which must be written after their code.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/name_stream.h"

namespace quilmark::spill_buffer {

constexpr size_t MemoryBytes = size_t(1) << 20;

struct Buffer {
  std::string memory;
  int fd = -1;  // the file, once memory is full
  uint64_t file_bytes = 0;
  int error = 0;  // errno of a failed write or read; the buffer then takes nothing more
};

uint64_t Size(const Buffer& buffer);
// False once writing the file has failed (buffer.error).
bool Append(Buffer& buffer, std::string_view bytes);
// Puts everything to OUT. False when reading the file back failed (buffer.error).
bool WriteTo(Buffer& buffer, name_stream::Output& out);
// Empties the buffer and closes its file.
void Clear(Buffer& buffer);

}  // namespace quilmark::spill_buffer
