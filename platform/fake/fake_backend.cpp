/*
 * Keeps a scripted machine in one process-wide state and answers the platform services from it. A
 * test calls Reset, fills the queues and then runs the program code, whose service calls take
 * scripted values from the front and append what they did to a call log. Video calls go on to the
 * shared emulated adapter, whose memory the cell readers inspect. Where a real machine would block
 * or exit, an exception unwinds to the test instead.
 */
#include "platform/fake/fake_backend.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "platform/emulated_pc.h"

namespace quilmark::platform::fake {
namespace {

// Polls without any input before the fake decides the program would wait forever.
constexpr int MaxIdlePolls = 100000;

struct State {
  std::vector<Call> calls;
  std::deque<uint8_t> keys;
  std::deque<MouseSample> mouse;
  MouseSample last_mouse;
  std::deque<uint32_t> tick_script;
  uint32_t ticks = 0;
  std::deque<uint8_t> status_port;
  uint16_t mouse_vector = 0;
  bool mouse_reset_answers = false;
  uint32_t largest_free = 0x0009FFF0;
  uint8_t window_columns = ScreenColumns;
  std::unordered_map<void*, uint32_t> blocks;
  bool break_pending = false;
  std::function<void()> on_poll;
  std::vector<KeyWait> key_waits;
  int idle_polls = 0;
  bool interrupts_off = false;
  std::unique_ptr<uint8_t[]> snapshot{new uint8_t[emu::ColourMemorySize]};
};

// Built on first use, so a caller in another translation unit's static initialiser still finds it
// constructed.
State& S() {
  static State state;
  return state;
}

bool BreakPendingHook() { return S().break_pending; }

void Record(Call call) { S().calls.push_back(call); }

}  // namespace

// Frees blocks the previous test never released, so pointers kept across a Reset dangle. The
// snapshot may keep old bytes: it is compared only after DisableInterrupts has refilled it.
void Reset() {
  for (auto& [block, size] : S().blocks) std::free(block);
  S().blocks.clear();
  S().calls.clear();
  S().keys.clear();
  S().mouse.clear();
  S().last_mouse = {};
  S().tick_script.clear();
  S().ticks = 0;
  S().status_port.clear();
  S().mouse_vector = 0;
  S().mouse_reset_answers = false;
  S().largest_free = 0x0009FFF0;
  S().window_columns = ScreenColumns;
  S().break_pending = false;
  S().on_poll = nullptr;
  S().key_waits.clear();
  S().idle_polls = 0;
  S().interrupts_off = false;
  emu::ResetAdapter(3, 0x07);
  emu::Adapter().answering_probe = 1;
  // The hook is installed here, so Reset must run before a queued break can stop a console write.
  emu::BreakPending = BreakPendingHook;
}

void SetVideoMode(uint8_t mode) { emu::Adapter().video_mode = mode; }
void SetAnsweringProbe(uint8_t probe) { emu::Adapter().answering_probe = probe; }
void SetMouseDriver(uint16_t vector_offset, bool reset_answers) {
  S().mouse_vector = vector_offset;
  S().mouse_reset_answers = reset_answers;
}
void SetWindowColumns(uint8_t columns) { S().window_columns = columns; }
// Drops the script as well, since a leftover entry would replace this value at the next BiosTicks.
void SetTicks(uint32_t ticks) {
  S().tick_script.clear();
  S().ticks = ticks;
}
void ScriptTicks(std::vector<uint32_t> ticks) {
  S().tick_script.assign(ticks.begin(), ticks.end());
}
void ScriptStatusPort(std::vector<uint8_t> values) {
  S().status_port.assign(values.begin(), values.end());
}
void SetLargestFreeBlock(uint32_t bytes) { S().largest_free = bytes; }

void QueueText(std::string_view text) {
  for (unsigned char c : text) S().keys.push_back(c);
}
// Takes two ReadKey calls to consume and counts as two in PendingKeys.
void QueueScan(uint8_t scan) {
  S().keys.push_back(0);
  S().keys.push_back(scan);
}
void QueueByte(uint8_t byte) { S().keys.push_back(byte); }
void ScriptMouse(std::vector<MouseSample> samples) {
  S().mouse.assign(samples.begin(), samples.end());
}
// Stays set until Reset: after a test catches the halt, the next key read halts again.
void QueueBreak() { S().break_pending = true; }
void OnPoll(std::function<void()> hook) { S().on_poll = std::move(hook); }

const std::vector<Call>& Calls() { return S().calls; }
void ClearCalls() {
  S().calls.clear();
  S().key_waits.clear();
}
const std::vector<KeyWait>& KeyWaits() { return S().key_waits; }
std::vector<Call> CallsOf(CallKind kind) {
  std::vector<Call> out;
  for (const Call& c : S().calls)
    if (c.kind == kind) out.push_back(c);
  return out;
}
size_t PendingKeys() { return S().keys.size(); }
size_t OutstandingBlocks() { return S().blocks.size(); }

uint8_t CharAt(uint8_t x, uint8_t y) { return emu::ScreenMemory()[CellOffset(x, y)]; }
uint8_t AttrAt(uint8_t x, uint8_t y) { return emu::ScreenMemory()[CellOffset(x, y) + 1]; }
std::string RowText(uint8_t y) { return TextAt(1, y, ScreenColumns); }
std::string TextAt(uint8_t x, uint8_t y, size_t n) {
  std::string out;
  // A run past column 80 continues on the next row: x = 79, n = 4 reads columns 79 and 80, then 1
  // and 2 below.
  for (size_t i = 0; i < n; ++i) out += char(emu::ScreenMemory()[CellOffset(int(x + i), y)]);
  return out;
}
uint8_t CursorX() { return emu::Adapter().cursor_x; }
uint8_t CursorY() { return emu::Adapter().cursor_y; }
uint8_t CursorStart() { return emu::Adapter().cursor_start; }
uint8_t CursorEnd() { return emu::Adapter().cursor_end; }

}  // namespace quilmark::platform::fake

// --- The services, as the fake machine provides them ------------------------------------
namespace quilmark::platform {

using fake::Call;
using fake::CallKind;
using fake::S;

void VideoInterrupt(Registers& regs) {
  // The registers are copied before the service overwrites them, so the log holds both request and
  // answer.
  Call call{CallKind::Video, regs, {}, 0};
  emu::HandleVideo(regs);
  call.out = regs;
  fake::Record(call);
}

void MouseInterrupt(Registers& regs) {
  Call call{CallKind::Mouse, regs, {}, 0};
  switch (regs.ax) {
    case 0:  // reset
      regs.ax = S().mouse_reset_answers ? 0xFFFF : 0;
      regs.bx = S().mouse_reset_answers ? 3 : 0;
      break;
    case 3: {  // buttons and position
      if (!S().mouse.empty()) {
        S().last_mouse = S().mouse.front();
        S().mouse.pop_front();
        S().idle_polls = 0;
      } else {
        // An exhausted script releases the buttons, so a loop waiting for the release can end.
        S().last_mouse.buttons = 0;
      }
      regs.bx = S().last_mouse.buttons;
      regs.cx = S().last_mouse.x;
      regs.dx = S().last_mouse.y;
      break;
    }
    default:  // show, hide, text cursor: nothing to emulate
      break;
  }
  call.out = regs;
  fake::Record(call);
}

uint16_t MouseVectorOffset() { return S().mouse_vector; }

uint8_t WindowColumns() { return S().window_columns; }

uint8_t ReadStatusPort() {
  uint8_t value = 0x09;
  if (!S().status_port.empty()) {
    value = S().status_port.front();
    S().status_port.pop_front();
  }
  fake::Record({CallKind::StatusPort, {}, {}, value});
  return value;
}

void DisableInterrupts() {
  std::memcpy(S().snapshot.get(), emu::Adapter().colour_memory, emu::ColourMemorySize);
  S().interrupts_off = true;
  fake::Record({CallKind::InterruptsOff, {}, {}, 0});
}

// Counts bytes that differ from the snapshot, not writes: turning a cell from 20 07 to 41 07 adds
// 1, and rewriting the same value adds 0. Without a preceding DisableInterrupts the count is 0.
void EnableInterrupts() {
  uint32_t changed = 0;
  if (S().interrupts_off) {
    for (uint32_t i = 0; i < emu::ColourMemorySize; ++i)
      changed += S().snapshot[i] != emu::Adapter().colour_memory[i];
  }
  S().interrupts_off = false;
  fake::Record({CallKind::InterruptsOn, {}, {}, changed});
}

uint32_t BiosTicks() {
  if (!S().tick_script.empty()) {
    S().ticks = S().tick_script.front();
    S().tick_script.pop_front();
  }
  fake::Record({CallKind::Ticks, {}, {}, S().ticks});
  return S().ticks;
}

void Delay(uint16_t ms) { fake::Record({CallKind::Delay, {}, {}, ms}); }

bool KeyPressed(KeyWait wait) {
  S().key_waits.push_back(wait);
  // The hook runs first so that a key or break it queues counts in this same poll.
  if (S().on_poll) S().on_poll();
  if (S().break_pending) emu::CtrlBreak();
  if (!S().keys.empty()) {
    S().idle_polls = 0;
    return true;
  }
  // Unread mouse samples hold the count still. Otherwise idle polls 1 to 100000 answer false and
  // the next one throws; a key or a mouse sample taken starts the count again.
  if (S().mouse.empty() && ++S().idle_polls > fake::MaxIdlePolls) throw fake::OutOfInput{};
  return false;
}

uint8_t ReadKey() {
  if (S().break_pending) emu::CtrlBreak();
  if (S().keys.empty()) throw fake::OutOfInput{};
  uint8_t key = S().keys.front();
  S().keys.pop_front();
  return key;
}

uint32_t LargestFreeBlock() { return S().largest_free; }

// Zero bytes still yields a distinct block, but it is booked as 0, so Release must be given 0 too.
void* Allocate(uint32_t bytes) {
  void* block = std::calloc(1, bytes ? bytes : 1);
  if (!block) std::abort();
  S().blocks[block] = bytes;
  return block;
}

void Release(void* block, uint32_t bytes) {
  auto it = S().blocks.find(block);
  if (it == S().blocks.end() || it->second != bytes)
    std::abort();  // a release that matches no allocation
  S().blocks.erase(it);
  std::free(block);
}

// Unwinds through the program code, so destructors run and no frame on the way may be noexcept.
[[noreturn]] void Halt(uint8_t exit_code) { throw fake::Halted{exit_code}; }

}  // namespace quilmark::platform
