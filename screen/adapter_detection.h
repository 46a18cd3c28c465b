#pragma once
// Which adapter is there, where its memory lies and whether it shows snow.
#include <cstdint>

namespace quilmark::screen {

extern uint16_t PhysicalScreenSeg;
extern uint16_t ScreenBaseSeg;
extern uint16_t ScreenBaseOfs;
extern bool AvoidSnow;
extern bool ColourOff;

void DetectVideo();
uint8_t ProbeEgaVga();
bool IsColourScreen();

// Start-up step of the screen writer.
void InitScreen();

}  // namespace quilmark::screen
