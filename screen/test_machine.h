#pragma once
// A fresh scripted PC for the screen tests, and a reader of what a write changed.
#include <cstdint>
#include <ostream>
#include <string_view>
#include <vector>

#include "input/mouse.h"
#include "platform/fake/fake_backend.h"
#include "platform/platform.h"
#include "screen/adapter_detection.h"
#include "tests/fresh_program.h"

namespace quilmark::screen::test {

// A new machine in MODE with PROBE answering, detected; nothing recorded yet.
inline void FreshMachine(uint8_t mode = 3, uint8_t probe = 1) {
  tests::FreshProgram();
  platform::fake::SetVideoMode(mode);
  platform::fake::SetAnsweringProbe(probe);
  DetectVideo();
  platform::fake::ClearCalls();
}

// A mouse driver whose cursor is meant to be visible.
inline void ShowMouseCursor() {
  platform::fake::SetMouseDriver(0x0180, true);
  input::InitMouse();
  input::ShowMouse();
  platform::fake::ClearCalls();
}

inline std::vector<uint8_t> Memory(uint16_t segment) {
  const uint8_t* m = platform::AdapterMemory(segment);
  return std::vector<uint8_t>(m, m + platform::AdapterMemorySize(segment));
}

struct Cell {
  int x, y;  // may lie below the screen's 25 rows
  uint8_t ch, attr;
  bool operator==(const Cell&) const = default;
};

// Cells of SEGMENT that differ from BEFORE, in memory order.
inline std::vector<Cell> ChangedCells(const std::vector<uint8_t>& before, uint16_t segment) {
  std::vector<Cell> out;
  std::vector<uint8_t> now = Memory(segment);
  for (size_t i = 0; i + 1 < now.size(); i += 2)
    if (now[i] != before[i] || now[i + 1] != before[i + 1])
      out.push_back({int(i % platform::BytesPerRow / platform::BytesPerCell + 1),
                     int(i / platform::BytesPerRow + 1), now[i], now[i + 1]});
  return out;
}

// Cells of TEXT from (X, Y) on, running on across rows, all in ATTR.
inline std::vector<Cell> CellsOf(int x, int y, std::string_view text, uint8_t attr) {
  std::vector<Cell> out;
  for (unsigned char ch : text) {
    out.push_back({x, y, ch, attr});
    if (++x > platform::ScreenColumns) x = 1, ++y;
  }
  return out;
}

inline std::vector<platform::fake::CallKind> Kinds() {
  std::vector<platform::fake::CallKind> out;
  for (const auto& c : platform::fake::Calls()) out.push_back(c.kind);
  return out;
}

// Lets gtest print a Cell when a comparison fails.
inline std::ostream& operator<<(std::ostream& os, const Cell& c) {
  return os << "(" << c.x << "," << c.y << " char " << int(c.ch) << " attr " << std::hex
            << int(c.attr) << std::dec << ")";
}

}  // namespace quilmark::screen::test
