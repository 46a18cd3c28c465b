#pragma once
// The fake backend: a scripted PC for tests. Keys, mouse states, ticks, the status
// port and probe answers are scripted; interrupts, delays and the interrupt flag are
// recorded; Halt throws fake::Halted so that a test can catch the exit code.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace quilmark::platform::fake {

struct Halted {
  uint8_t exit_code;
};
// Thrown when the program waits for input that the script does not hold.
struct OutOfInput {};

enum class CallKind : uint8_t {
  Video,
  Mouse,
  StatusPort,
  InterruptsOff,
  InterruptsOn,
  Delay,
  Ticks
};
struct Call {
  CallKind kind;
  Registers in{}, out{};  // Video, Mouse
  uint32_t value = 0;     // StatusPort: the byte read; Delay: ms; Ticks: the count;
                          // InterruptsOn: bytes of adapter memory changed since "off"
};

struct MouseSample {
  uint16_t buttons = 0;   // bit 0 left, bit 1 right, bit 2 middle
  uint16_t x = 0, y = 0;  // driver units, 8 a cell
};

// Back to a fresh machine: mode 3 with the first probe answering, blank screen in
// attribute 07h, cursor at (1,1), mouse vector 0, no script, nothing recorded.
void Reset();

void SetVideoMode(uint8_t mode);        // before InitConsole
void SetAnsweringProbe(uint8_t probe);  // 0 none, 1-3
void SetMouseDriver(uint16_t vector_offset, bool reset_answers);
void SetTicks(uint32_t ticks);
// Each BiosTicks() read takes the next value; when the script is empty the last value stays.
void ScriptTicks(std::vector<uint32_t> ticks);
void ScriptStatusPort(std::vector<uint8_t> values);  // after the script: 09h (in retrace)
void SetLargestFreeBlock(uint32_t bytes);
void SetWindowColumns(uint8_t columns);  // 80 after Reset

// Keyboard buffer: characters as themselves.
void QueueText(std::string_view text);
// An extended key: 0 then the scan code.
void QueueScan(uint8_t scan);
void QueueByte(uint8_t byte);
// One entry per mouse poll (driver function 3); after the script: no button, last position.
void ScriptMouse(std::vector<MouseSample> samples);
// Ctrl-Break at the next key read or console write.
void QueueBreak();
// Called at each KeyPressed() poll, before it answers: lets a test change the script mid-wait.
void OnPoll(std::function<void()> hook);

const std::vector<Call>& Calls();
// Clears the key waits too.
void ClearCalls();
// What each KeyPressed() was allowed to wait for, in order.
const std::vector<KeyWait>& KeyWaits();
std::vector<Call> CallsOf(CallKind kind);
size_t PendingKeys();
size_t OutstandingBlocks();  // allocated and not yet released

// Adapter memory of the current mode, cell by cell (1-based column and row).
uint8_t CharAt(uint8_t x, uint8_t y);
uint8_t AttrAt(uint8_t x, uint8_t y);
std::string RowText(uint8_t y);  // the 80 characters of row Y
std::string TextAt(uint8_t x, uint8_t y, size_t n);
uint8_t CursorX();
uint8_t CursorY();
uint8_t CursorStart();
uint8_t CursorEnd();

}  // namespace quilmark::platform::fake
