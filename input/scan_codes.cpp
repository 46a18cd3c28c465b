#include "input/scan_codes.h"

namespace quilmark::input {

// Indexed by scan code. Most keys are 128 + scan code; 80h-8Ch are scan code + 6
// because 128 + S would not fit a byte. 0 marks the codes that are dropped.
const uint8_t ExtendedKeyCodes[256] = {
    // 00h-0Fh: nothing, then Shift-Tab
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 143,
    // 10h-1Fh: Alt-Q..Alt-P, gap, Alt-A, Alt-S
    144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 0, 0, 0, 0, 158, 159,
    // 20h-2Fh: Alt-D..Alt-L, gap, Alt-Z..Alt-V
    160, 161, 162, 163, 164, 165, 166, 0, 0, 0, 0, 0, 172, 173, 174, 175,
    // 30h-3Fh: Alt-B, Alt-N, Alt-M, gap, F1-F5
    176, 177, 178, 0, 0, 0, 0, 0, 0, 0, 0, 187, 188, 189, 190, 191,
    // 40h-4Fh: F6-F10, gap, Home, Up, PgUp, gap, Left, centre (dropped), Right, gap, End
    192, 193, 194, 195, 196, 0, 0, 199, 200, 201, 0, 203, 0, 205, 0, 207,
    // 50h-5Fh: Down, PgDn, Ins, Del, Shift-F1..Shift-F10, Ctrl-F1, Ctrl-F2
    208, 209, 210, 211, 212, 213, 214, 215, 216, 217, 218, 219, 220, 221, 222, 223,
    // 60h-6Fh: Ctrl-F3..Ctrl-F10, Alt-F1..Alt-F8
    224, 225, 226, 227, 228, 229, 230, 231, 232, 233, 234, 235, 236, 237, 238, 239,
    // 70h-7Fh: Alt-F9, Alt-F10, Ctrl-PrtSc, Ctrl-Left, Ctrl-Right, Ctrl-End, Ctrl-PgDn,
    // Ctrl-Home, Alt-1..Alt-8
    240, 241, 242, 243, 244, 245, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255,
    // 80h-8Fh: Alt-9, Alt-0, Alt-minus, Alt-equals, Ctrl-PgUp, F11, F12, Shift-F11,
    // Shift-F12, Ctrl-F11, Ctrl-F12, Alt-F11, Alt-F12, gap
    134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 146, 0, 0, 0,
    // 90h-FFh: nothing
};

}  // namespace quilmark::input
