#pragma once
// Which adapter is there, where its memory lies and whether it shows snow.
#include <cstdint>

namespace quilmark::screen {

// The adapter's variables, at the values the program starts with: no adapter yet.
struct AdapterState {
  uint16_t PhysicalScreenSeg = 0;
  uint16_t ScreenBaseSeg = 0;
  uint16_t ScreenBaseOfs = 0;
  bool AvoidSnow = false;
  bool ColourOff = false;
};
extern AdapterState Adapter;
void ResetAdapter();
// The variables by the names the program uses.
inline uint16_t& PhysicalScreenSeg = Adapter.PhysicalScreenSeg;
inline uint16_t& ScreenBaseSeg = Adapter.ScreenBaseSeg;
inline uint16_t& ScreenBaseOfs = Adapter.ScreenBaseOfs;
inline bool& AvoidSnow = Adapter.AvoidSnow;
inline bool& ColourOff = Adapter.ColourOff;

void DetectVideo();
uint8_t ProbeEgaVga();
bool IsColourScreen();

// Start-up step of the screen writer.
void InitScreen();

}  // namespace quilmark::screen
