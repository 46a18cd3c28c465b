#include "screen/screen_memory.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "screen/adapter_detection.h"

namespace quilmark::screen {

namespace {

constexpr uint8_t VerticalRetrace = 0x08;
constexpr uint8_t DisplayOff = 0x01;  // horizontal retrace or blanking

}  // namespace

CellRun CellsAt(CellAddr at, uint16_t count) {
  uint8_t* memory = platform::AdapterMemory(at.segment);
  uint32_t size = platform::AdapterMemorySize(at.segment);
  // A cell needs both its bytes inside. A start past the end (also one that 16-bit
  // offset arithmetic wrapped below the base) gives nothing rather than wrapping in.
  if (memory == nullptr || uint32_t(at.offset) + 2 > size) return {};
  uint32_t fit = (size - at.offset) / 2;
  return {memory + at.offset, uint16_t(std::min<uint32_t>(count, fit))};
}

void BeginSnowSafeAccess() {
  platform::DisableInterrupts();
  uint8_t status = platform::ReadStatusPort();
  if (status & VerticalRetrace) return;  // the whole frame is blank: go now
  // Inside a horizontal interval already: it may end any moment, so wait it out...
  while (status & DisplayOff) {
    status = platform::ReadStatusPort();
    if (status & VerticalRetrace) return;
  }
  // ...and catch the next one from its start.
  while (!(platform::ReadStatusPort() & DisplayOff)) {
  }
}

void EndSnowSafeAccess() { platform::EnableInterrupts(); }

void CopyFromScreen(CellAddr source, uint8_t* target, uint16_t count) {
  CellRun run = CellsAt(source, count);
  if (AvoidSnow) {
    const uint8_t* cell = run.first;
    for (uint16_t i = 0; i < run.cells; ++i, cell += 2) {
      BeginSnowSafeAccess();
      uint8_t ch = cell[0], attr = cell[1];
      EndSnowSafeAccess();
      target[2 * i] = ch;
      target[2 * i + 1] = attr;
    }
  } else if (run.cells > 0) {
    std::memcpy(target, run.first, size_t(run.cells) * 2);
  }
  if (run.cells < count)
    std::memset(target + size_t(run.cells) * 2, 0, size_t(count - run.cells) * 2);
}

void CopyToScreen(const uint8_t* source, CellAddr target, uint16_t count) {
  CellRun run = CellsAt(target, count);
  if (AvoidSnow) {
    uint8_t* cell = run.first;
    for (uint16_t i = 0; i < run.cells; ++i, cell += 2) {
      uint8_t ch = source[2 * i], attr = source[2 * i + 1];
      BeginSnowSafeAccess();
      cell[0] = ch;
      cell[1] = attr;
      EndSnowSafeAccess();
    }
  } else if (run.cells > 0) {
    std::memcpy(run.first, source, size_t(run.cells) * 2);
  }
}

}  // namespace quilmark::screen
