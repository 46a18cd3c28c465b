#include "screen/adapter_detection.h"

#include <cstddef>

#include "platform/platform.h"

namespace quilmark::screen {

// Nothing is addressed until DetectVideo has run: segment 0 holds no adapter memory,
// so a write made too early goes nowhere.
AdapterState Adapter;

void ResetAdapter() { Adapter = {}; }

namespace {

constexpr uint8_t MonochromeTextMode = 7;

bool StateBufferSizeAnswered(const platform::Registers& out) { return out.AL() == 0x1C; }
bool ProcessorAccessAnswered(const platform::Registers& out) { return out.AL() == 0x12; }
bool EgaInformationAnswered(const platform::Registers& out) { return out.cx != 0xFFFF; }

// BIOS video calls that only an EGA or VGA answers, asked in this order.
struct Probe {
  uint16_t ax, bx, cx;
  bool (*answered)(const platform::Registers& out);
};
constexpr Probe Probes[] = {
    {0x1C00, 0x0000, 0x0007, StateBufferSizeAnswered},  // size of a video state buffer
    {0x1200, 0x0032, 0x0000, ProcessorAccessAnswered},  // enable processor access
    {0x1200, 0x0010, 0xFFFF, EgaInformationAnswered},   // EGA information
};

}  // namespace

uint8_t ProbeEgaVga() {
  for (size_t i = 0; i < sizeof Probes / sizeof Probes[0]; ++i) {
    platform::Registers regs;
    regs.ax = Probes[i].ax;
    regs.bx = Probes[i].bx;
    regs.cx = Probes[i].cx;
    platform::VideoInterrupt(regs);
    if (Probes[i].answered(regs)) return uint8_t(i + 1);
  }
  return 0;
}

void DetectVideo() {
  platform::Registers regs;
  regs.SetAH(0x0F);  // current video mode
  platform::VideoInterrupt(regs);
  if (regs.AL() == MonochromeTextMode) {
    PhysicalScreenSeg = platform::MonoSegment;
    AvoidSnow = false;
  } else {
    PhysicalScreenSeg = platform::ColourSegment;
    // Only a CGA-class adapter shows snow when its memory is touched during display.
    AvoidSnow = ProbeEgaVga() == 0;
  }
  ScreenBaseSeg = PhysicalScreenSeg;
  ScreenBaseOfs = 0;
}

bool IsColourScreen() { return PhysicalScreenSeg == platform::ColourSegment && !ColourOff; }

void InitScreen() { DetectVideo(); }

}  // namespace quilmark::screen
