#pragma once
// Small helpers that tests of every module share.
#include <stdlib.h>

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace quilmark::tests {

// S, N times over.
inline std::string Repeat(std::string_view s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

// A new empty folder of its own under the temporary folder, removed with all it holds
// when the object goes. Its name is unique, so tests that run at once never share one.
struct ScratchDir {
  std::filesystem::path path;
  ScratchDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quilmark_test.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
};

// A path of exactly LENGTH bytes for a file under DIR (whose own path is shorter than
// 200 bytes), the folders on the way made: each name stays within what a folder takes.
inline std::filesystem::path PathOfLength(const std::filesystem::path& dir, size_t length) {
  std::string path = dir.string();
  if (path.size() + 2 > length) throw std::invalid_argument("no room for a file name");
  while (length - path.size() > 201) {
    path += "/" + std::string(199, 'd');
    std::filesystem::create_directory(path);
  }
  path += "/" + std::string(length - path.size() - 1, 'f');
  return path;
}

}  // namespace quilmark::tests
