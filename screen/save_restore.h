#pragma once
// Saving and restoring screen rectangles.
#include <cstdint>

namespace quilmark::screen {

// BUFFER holds (right - left + 1) x (bottom - top + 1) cells, two bytes each.
void SaveRegion(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t* buffer);
void RestoreRegion(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, const uint8_t* buffer);

}  // namespace quilmark::screen
