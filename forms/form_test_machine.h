#pragma once
// A fresh scripted PC and form engine for the form tests, keys by code, and the exit
// code of a call that should end the program.
#include <cstdint>
#include <string>
#include <string_view>

#include "forms/forms.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "platform/fake/fake_backend.h"
#include "screen/adapter_detection.h"
#include "screen/cursor.h"
#include "screen/direct_video.h"
#include "tests/fresh_program.h"
#include "text/alphabet.h"

namespace quilmark::forms::test {

constexpr uint8_t Fill = 250;

// A 25-row colour screen, no mouse, no alphabet table, the engine just started.
inline void FreshEngine() {
  tests::FreshProgram();
  screen::DetectVideo();
  screen::InitScreenRows();
  InitFormEngine();
  platform::fake::ClearCalls();
}

// Queues one key as the keyboard delivers it: extended keys as 0 and the scan code.
inline void QueueKey(input::KeyCode key) {
  if (key >= 128) {
    platform::fake::QueueScan(uint8_t(key - 128));
  } else {
    platform::fake::QueueByte(key);
  }
}

// The exit code with which CALL ends the program; -1 when it returns.
template <typename Call>
int ExitCodeOf(Call call) {
  try {
    call();
  } catch (const platform::fake::Halted& halted) {
    return halted.exit_code;
  }
  return -1;
}

// The variable of TextFieldOn.
inline FormText Bound;

// A fresh engine with a form of one field, its own neighbour, at column 10 of row 5,
// bound to Bound holding TEXT.
inline FieldRecord& TextFieldOn(const char* picture, const char* text, bool right = false) {
  FreshEngine();
  CreateFields(1);
  PlaceField(1, 1, 1, 1, 1, 10, 5);
  Bound.Assign(text);
  DefaultRightJustify = right;
  DefineStringField(1, Bound, picture);
  DefaultRightJustify = false;
  return FieldRecordOf(1);
}

// Text with the fill character written as "_", for readable expectations.
inline std::string Shown(std::string s) {
  for (char& c : s)
    if (uint8_t(c) == Fill) c = '_';
  return s;
}

}  // namespace quilmark::forms::test
