#include "screen/direct_video.h"

#include "input/mouse.h"
#include "platform/platform.h"
#include "screen/adapter_detection.h"
#include "screen/screen_memory.h"

namespace quilmark::screen {

namespace {

using platform::BytesPerCell;

}  // namespace

// The foreground is not masked: its high bits land in the background half, so a
// foreground of 128 plus a colour blinks.
TextAttribute MakeAttr(uint8_t fg, uint8_t bg) { return TextAttribute((bg << 4) | fg); }

CellAddr CellAddress(uint8_t x, uint8_t y) {
  return {ScreenBaseSeg, uint16_t(ScreenBaseOfs + platform::CellOffset(x, y))};
}

void RawPutText(uint8_t x, uint8_t y, TextAttribute attr, const text::Text& text) {
  CellRun run = CellsAt(CellAddress(x, y), uint16_t(text.Length()));
  uint8_t* cell = run.first;
  for (uint16_t i = 0; i < run.cells; ++i, cell += BytesPerCell) {
    uint8_t ch = text.At(i + 1u);
    if (AvoidSnow) BeginSnowSafeAccess();
    cell[0] = ch;
    cell[1] = attr;
    if (AvoidSnow) EndSnowSafeAccess();
  }
}

void RawPutAttr(uint8_t x, uint8_t y, TextAttribute attr, uint16_t count) {
  CellRun run = CellsAt(CellAddress(x, y), count);
  uint8_t* cell = run.first;
  for (uint16_t i = 0; i < run.cells; ++i, cell += BytesPerCell) {
    if (AvoidSnow) BeginSnowSafeAccess();
    cell[1] = attr;
    if (AvoidSnow) EndSnowSafeAccess();
  }
}

void PutTextAttr(uint8_t x, uint8_t y, TextAttribute attr, const text::Text& text) {
  BeginScreenWrite();
  RawPutText(x, y, attr, text);
  EndScreenWrite();
}

void PutText(int16_t x, int16_t y, int16_t fg, int16_t bg, const text::Text& text) {
  PutTextAttr(uint8_t(x), uint8_t(y), MakeAttr(uint8_t(fg), uint8_t(bg)), text);
}

// The driver draws its cursor into the same memory; hiding it around a write keeps
// it from restoring stale cells over the new ones. The flag keeps saying that the
// cursor belongs on the screen.
void BeginScreenWrite() {
  if (!(input::MousePresent && input::MouseCursorShown)) return;
  input::HideMouse();
  input::MouseCursorShown = true;
}

void EndScreenWrite() {
  if (input::MousePresent && input::MouseCursorShown) input::ShowMouse();
}

}  // namespace quilmark::screen
