#pragma once
// The editing loop: one key a step through the key hook, the finish key, the allowed
// set, the command keys and the picture filter; leaving fields with validation and
// storing; hook actions and auto-advance.
#include <cstdint>

#include "forms/field_editing.h"
#include "forms/form_records.h"
#include "input/keyboard.h"

namespace quilmark::forms {

// The editing loop's variables, at the values the program starts with.
struct FormDriverState {
  // The key that the latest step handled, as the key hook and a "!" position left it;
  // after EditForm, the key that ended editing.
  input::KeyCode LastKey = 0;
  // Set when editing enters a field, cleared by the first character typed and by every
  // step that stays in the field.
  bool JustEntered = false;
};
extern FormDriverState FormDriver;
void ResetFormDriver();
// The variables by the names the program uses.
inline input::KeyCode& LastKey = FormDriver.LastKey;
inline bool& JustEntered = FormDriver.JustEntered;

// The state of one EditForm run.
struct EditRun {
  bool EditingDone = false;
  uint8_t StepField = 0;  // the field number the key hook left, for the leave hook
  MessageSaveArea SaveArea;
};

// Edits the current form from START_FIELD (1-FieldCount; otherwise where editing last
// stood) until a key ends editing.
void EditForm(uint8_t start_field);
void EditStep(EditRun& run);
// Validates and stores the current field, then enters TARGET (0 ends editing). An
// invalid field keeps the user; a target beyond FieldCount is refused without a move.
void GoToField(EditRun& run, uint8_t target);
void FinishField(EditRun& run);
void PerformHookAction(EditRun& run, uint8_t action);

// The command keys, taken only when the key is not a typed character.
struct CommandKey {
  input::KeyCode Key;
  void (*Command)(EditRun& run);
};
extern const CommandKey CommandKeys[];

}  // namespace quilmark::forms
