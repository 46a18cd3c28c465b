/*
 * Runs the editing of the current form: EditForm draws the start field and repeats EditStep until
 * a command, a hook or the finish key sets EditingDone. A step passes one key through the hook and
 * the checks to either a command from CommandKeys or TypeKey. Field changes within a run go
 * through GoToField, which validates and stores the old field before CurrentField changes. Between
 * steps the state lives in the form record, the EditRun, LastKey and JustEntered.
 */
#include "forms/form_driver.h"

#include <string_view>

#include "forms/field_values.h"
#include "screen/cursor.h"
#include "text/alphabet.h"

namespace quilmark::forms {

FormDriverState FormDriver;

// Assigns in place, so the references LastKey and JustEntered stay bound to the same object.
void ResetFormDriver() { FormDriver = {}; }

namespace {

FieldRecord& Current() { return CurrentFieldRecord(); }
uint8_t CurrentNumber() { return CurrentFormRecord().CurrentField; }

void PlaceCursor() {
  const FieldRecord& f = Current();
  screen::SetCursorPos(f.CursorCol, f.FieldRow);
}

// Column 0 is a message too, a centred one, so the test is against NoMsgCol and not against zero.
bool HasMessage(const FieldRecord& f) { return f.MsgCol < NoMsgCol; }

// A move to NEXT (or, for a backward move, the previous field) that the leave hook may
// send back with FIELD 0.
void Move(EditRun& run, bool forward) {
  const FieldRecord& from = Current();
  GoToField(run, forward ? from.NextField : from.PrevField);
  uint8_t action = ActionNone;
  CurrentFormRecord().FormLeaveHook(run.StepField, action);
  if (run.StepField == 0) {
    // The record is fetched again because the current field has changed. The way back is the
    // reached field's own neighbour: after moving from 1 to 2, field 2's PrevField must be 1 for
    // the user to return there.
    const FieldRecord& now = Current();
    GoToField(run, forward ? now.PrevField : now.NextField);
  }
  PerformHookAction(run, action);
}

void ForwardMove(EditRun& run) { Move(run, true); }
void BackwardMove(EditRun& run) { Move(run, false); }
void Backspace(EditRun&) { BackspaceAtCursor(); }
void Escape(EditRun& run) {
  if (CurrentFormRecord().EscapeAllowed) run.EditingDone = true;
}
void ClearAndStore(EditRun&) {
  ClearField(CurrentNumber());
  StoreField(CurrentNumber());
}
void Home(EditRun&) { CursorHome(); }
// Up and Down call GoToField directly, so the leave hook does not run for them.
void Up(EditRun& run) { GoToField(run, Current().UpField); }
void Down(EditRun& run) { GoToField(run, Current().DownField); }
void Left(EditRun&) { CursorLeft(); }
void Right(EditRun&) { CursorRight(); }
void End(EditRun&) { ResetCursor(CurrentNumber()); }
void ToggleInsert(EditRun&) {
  FormRecord& form = CurrentFormRecord();
  form.InsertMode = !form.InsertMode;
  form.InsertModeHook(form.InsertMode);
}
// Nothing is stored here: after Del and an Esc the variable still has its old text, until a later
// move, finish or typed character stores the field.
void Delete(EditRun&) { DeleteAtCursor(); }

void RefreshAll() {
  for (uint8_t i = 1; i <= CurrentFormRecord().FieldCount; ++i) RefreshField(i);
  DrawAllFields();
}

bool InSet(const CharSet& set, uint8_t ch) { return set == NoCharSet || set.Has(ch); }

bool IsDigit(uint8_t ch) { return ch >= '0' && ch <= '9'; }
// What a "#" position takes besides the digits.
constexpr std::string_view NumberChars = "-.Ee";

// The picture filter: what the picture character PC lets into the field.
bool PictureTakes(const FieldRecord& f, uint8_t pc, uint8_t ch) {
  if (f.FieldKind == ScrollTextField) return true;
  switch (pc) {
    case '#': return IsDigit(ch) || NumberChars.find(char(ch)) != std::string_view::npos;
    case '@': return !IsDigit(ch);
    case '*':
    case '!': return true;
    default: return false;
  }
}

// True when the key went into the field: the picture took it and insert mode did not
// drop it at a full field.
bool TypeKey(input::KeyCode& key) {
  FieldRecord& f = Current();
  const uint8_t pc = PictureCharAt(f, f.CursorCol);
  // The capital is made before the filters below and written back through the reference, so they
  // test "A" for a typed "a", and LastKey becomes "A" as well.
  if (pc == '!') {
    text::Text one;
    one.Append(key);
    text::Text upper = text::UpperCaseName(one);
    if (!upper.Empty()) key = upper.At(1);
  }
  if (!InSet(f.AllowedChars, key)) return false;
  // InSet would not do here: it reads NoCharSet as every character, which would forbid them all.
  if (f.ForbiddenChars != NoCharSet && f.ForbiddenChars.Has(key)) return false;
  if (!PictureTakes(f, pc, key)) return false;
  // Only a key that passed the filters gets here, so a refused key does not wipe the old text.
  if (JustEntered) {
    if (f.ClearOnFirstKey) ClearField(CurrentNumber());
    JustEntered = false;
  }
  bool taken = true;
  if (CurrentFormRecord().InsertMode) {
    // Must be worked out before the insertion. With MaxLen 3 and "ab" the third character is
    // taken; measured afterwards, the length would be 3 and the key would seem dropped.
    taken = f.EditText.Length() < f.MaxLen;
    InsertChar(key);
  } else {
    OverwriteChar(key);
  }
  // Stores without validating, so typed characters reach the variable at once and an Esc does not
  // undo them.
  StoreField(CurrentNumber());
  return taken;
}

bool IsPrintable(input::KeyCode key) { return key >= 32 && key <= 126; }

}  // namespace

const CommandKey CommandKeys[] = {
    {input::KeyBackspace, Backspace},
    {input::KeyTab, ForwardMove},
    {input::KeyEnter, ForwardMove},
    {input::KeyEsc, Escape},
    {input::KeyShiftTab, BackwardMove},
    {input::KeyAltD, ClearAndStore},
    {input::KeyHome, Home},
    {input::KeyUp, Up},
    {input::KeyLeft, Left},
    {input::KeyRight, Right},
    {input::KeyEnd, End},
    {input::KeyDown, Down},
    {input::KeyIns, ToggleInsert},
    {input::KeyDel, Delete},
    {input::KeyCtrlLeft, BackwardMove},
    {input::KeyCtrlRight, ForwardMove},
};

void PerformHookAction(EditRun& run, uint8_t action) {
  switch (action) {
    case ActionRefreshField:
      RefreshField(CurrentNumber());
      DrawFieldInactive(CurrentNumber());
      break;
    case ActionRefreshAll: RefreshAll(); break;
    case ActionRefreshAllEnd:
      RefreshAll();
      run.EditingDone = true;
      break;
    default:  // ActionRefreshAllMove needs the key hook's field: EditStep carries it out
      break;
  }
}

// A refused target or an invalid text returns before anything is stored or drawn. The store, the
// redraw and hiding the message all use the old number and so come before CurrentField changes.
// With target 0 CurrentField stays, and a later run can resume there.
void GoToField(EditRun& run, uint8_t target) {
  FormRecord& form = CurrentFormRecord();
  if (target > form.FieldCount) return;
  uint8_t result = FieldValid;
  ValidateField(form.CurrentField, result);
  if (result != FieldValid) return;
  StoreField(form.CurrentField);
  DrawFieldInactive(form.CurrentField);
  if (HasMessage(Current())) HideFieldMessage(form.CurrentField, run.SaveArea);
  if (target == 0) {
    run.EditingDone = true;
    return;
  }
  form.CurrentField = target;
  if (HasMessage(Current())) ShowFieldMessage(target, run.SaveArea);
  PlaceCursor();
}

// Unlike GoToField with target 0, this leaves the field's message on the screen.
void FinishField(EditRun& run) {
  uint8_t result = FieldValid;
  ValidateField(CurrentNumber(), result);
  if (result != FieldValid) return;
  StoreField(CurrentNumber());
  run.EditingDone = true;
}

void EditStep(EditRun& run) {
  FormRecord& form = CurrentFormRecord();
  // Remembered so that the end of the step can tell a real change of field from a move to the same
  // field, which is no new entry.
  const uint8_t start_field = form.CurrentField;
  input::KeyCode key = input::GetKey();
  run.StepField = form.CurrentField;
  uint8_t action = ActionNone;
  // A typed high character can share its code with a command key, as 160 does with Alt-D.
  // HighCharKey tells them apart: such a character skips the hook and the commands and goes to
  // TypeKey.
  if (!input::HighCharKey) form.FormKeyHook(key, run.StepField, action);
  if (action == ActionRefreshAllMove) {
    action = ActionRefreshAll;
    // Refreshing comes before the move, because GoToField stores the field being left and would
    // otherwise write its old text over a variable the hook has changed.
    PerformHookAction(run, ActionRefreshAll);
    GoToField(run, run.StepField);
  }
  PerformHookAction(run, action);
  if (run.StepField != form.CurrentField) GoToField(run, run.StepField);

  // When validation refuses to finish, the step goes on, so an Enter used as finish key still runs
  // its ForwardMove below. The finish key is also exempt from AllowedChars, which otherwise stops
  // command keys too: with only digits allowed, Tab and Esc do nothing.
  if (key == form.FinishKey) {
    FinishField(run);
  } else if (!InSet(Current().AllowedChars, key)) {
    return;  // a key the field does not take: no redraw, LastKey stays
  }
  PlaceCursor();
  if (key != 0 && !run.EditingDone && !input::HighCharKey) {
    for (const CommandKey& c : CommandKeys)
      if (c.Key == key) {
        c.Command(run);
        break;
      }
  }
  bool typed = false;
  if (key != 0 && !run.EditingDone && key >= 32 && (key <= 127 || input::HighCharKey))
    typed = TypeKey(key);

  // Runs even when editing has just ended, so the last field is left drawn as active.
  DrawFieldActive(form.CurrentField);
  PlaceCursor();
  JustEntered = form.CurrentField != start_field;
  const FieldRecord& f = Current();
  // Advancing needs a full text, the cursor on its last position and a key that really went in. In
  // "***" with "abc", a "z" typed at the end gives "abz" and moves on; typed at the start it gives
  // "zbc" and stays.
  if (!JustEntered && f.AutoAdvance && f.FieldKind != ScrollTextField && f.CursorPos == f.MaxLen &&
      f.EditText.Length() == f.MaxLen && IsPrintable(key) && typed) {
    GoToField(run, f.NextField);
    DrawFieldActive(form.CurrentField);
  }
  LastKey = key;
}

void EditForm(uint8_t start_field) {
  FormRecord& form = CurrentFormRecord();
  CheckFieldNumber(form.CurrentField);  // a form without fields cannot be edited
  if (!form.AllDrawn) DrawAllFields();
  if (start_field >= 1 && start_field <= form.FieldCount) form.CurrentField = start_field;
  EditRun run;
  DrawFieldActive(form.CurrentField);
  // GoToField shows messages only on a move, so the first field's message has to be shown here.
  if (HasMessage(Current())) ShowFieldMessage(form.CurrentField, run.SaveArea);
  PlaceCursor();
  run.EditingDone = false;
  JustEntered = true;
  // Insert mode carries over from the last run, so the cursor shows the mode in force.
  DefaultInsertHook(form.InsertMode);
  while (!run.EditingDone) EditStep(run);
}

}  // namespace quilmark::forms
