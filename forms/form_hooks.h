#pragma once
// The procedure variables through which a program takes part in editing, their
// do-nothing defaults and the action codes they answer with.
#include <cstdint>

#include "input/keyboard.h"

namespace quilmark::forms {

// Answers a hook gives in its ACTION argument.
constexpr uint8_t ActionNone = 0;
constexpr uint8_t ActionRefreshField = 1;
constexpr uint8_t ActionRefreshAll = 2;
constexpr uint8_t ActionRefreshAllMove = 3;  // the key hook's answer only
constexpr uint8_t ActionRefreshAllEnd = 99;

// Sees each key first; may change the key, choose another field and answer an action.
using KeyHook = void (*)(input::KeyCode& key, uint8_t& field, uint8_t& action);
// Called after a forward or backward move; FIELD 0 sends the user back.
using LeaveHook = void (*)(uint8_t& field, uint8_t& action);
// Called after Ins has toggled the insert mode, with the new mode.
using InsertHook = void (*)(bool on);

void NoOpKeyHook(input::KeyCode& key, uint8_t& field, uint8_t& action);
void NoOpLeaveHook(uint8_t& field, uint8_t& action);
// A block cursor while typing inserts, a line while it overwrites.
void DefaultInsertHook(bool on);

}  // namespace quilmark::forms
