/*
 * Creates, places, configures and releases the fields of the form that CurrentForm selects.
 * InitForms puts form records into FormTable, CreateFields hangs field records on the current one,
 * and DisposeForm frees those and restores the settings while the form record stays for reuse. A
 * failed check goes to FormError, which does not return, so the code after a check can rely on
 * what it tested.
 */
#include "forms/form_records.h"

#include <algorithm>
#include <new>
#include <type_traits>

#include "platform/platform.h"
#include "screen/cursor.h"
#include "screen/direct_video.h"
#include "text/text_utils.h"

namespace quilmark::forms {

FormsState Forms;

// Assigns into the existing object, so the header's references to its members stay valid.
void ResetForms() { Forms = {}; }

namespace {

constexpr uint8_t ErrorCol = 1, ErrorRow = 12, ErrorFg = 15, ErrorBg = 0;
using platform::ScreenColumns;

// Every record comes from the heap after the largest free block has been asked. Records
// are released as plain blocks, so none may need a destructor.
template <typename Record>
Record* NewRecord() {
  static_assert(std::is_trivially_destructible_v<Record>);
  // FormError does not return, so the allocation is reached only when a large enough block exists.
  if (platform::LargestFreeBlock() < sizeof(Record)) FormError(ErrorNoMemory);
  return new (platform::Allocate(sizeof(Record))) Record{};
}

bool FieldsExist() {
  // InitForms fills from slot 1, so CurrentForm 0 gives null like an empty slot; above 8 the table
  // is not read at all.
  const FormRecord* form = CurrentForm <= MaxForms ? FormTable[CurrentForm] : nullptr;
  return form && form->FieldsDefined;
}

}  // namespace

FormRecord& CurrentFormRecord() {
  FormRecord* form = CurrentForm <= MaxForms ? FormTable[CurrentForm] : nullptr;
  if (!form) FormError(ErrorNoFields);
  return *form;
}

FieldRecord& FieldRecordOf(uint8_t field) { return *CurrentFormRecord().Fields[field]; }

FieldRecord& CurrentFieldRecord() { return FieldRecordOf(CurrentFormRecord().CurrentField); }

void InitFormEngine() {
  CurrentForm = 1;
  FormsInitialised = false;
}

void ResetFormSettings(FormRecord& form) {
  FormRecord fresh;
  // Carries the slot pointers over first; the assignment below would otherwise null them and lose
  // any field records still held.
  std::copy(std::begin(form.Fields), std::end(form.Fields), std::begin(fresh.Fields));
  form = fresh;
}

void InitForms(uint8_t count) {
  if (count >= 1 && count <= MaxForms) {
    for (uint8_t i = 1; i <= count; ++i) FormTable[i] = NewRecord<FormRecord>();
    FormCount = count;
  }
  FormsInitialised = true;
}

void CreateFields(uint8_t count) {
  // A program that never called InitForms gets a single form, in slot 1.
  if (!FormsInitialised) InitForms(1);
  if (count == 0 || count > MaxFields) FormError(ErrorFieldCount);
  FormRecord& form = CurrentFormRecord();
  // The bound is inclusive because slot 0 gets a record too; DisposeForm's loop has to cover the
  // same range.
  for (uint8_t i = 0; i <= count; ++i) form.Fields[i] = NewRecord<FieldRecord>();
  form.FieldCount = count;
  form.FieldsDefined = true;
}

void CheckFieldNumber(uint8_t field) {
  // Has to come first: a form without fields has a FieldCount of 42, so the range test alone would
  // let field 5 through to a null slot.
  if (!FieldsExist()) FormError(ErrorNoFields);
  if (field == 0 || field > CurrentFormRecord().FieldCount) FormError(ErrorFieldNumber);
}

void PlaceField(uint8_t field, uint8_t up, uint8_t down, uint8_t prev, uint8_t next, uint8_t col,
                uint8_t row) {
  CheckFieldNumber(field);
  if (col == 0 || col > ScreenColumns || row == 0 || row > screen::ScreenRows)
    FormError(ErrorOffScreen);
  // Neighbour 0 is within this limit and gets stored, meaning no neighbour, whereas on a two-field
  // form 3 or 5 is skipped.
  const uint8_t count = CurrentFormRecord().FieldCount;
  FieldRecord& f = FieldRecordOf(field);
  // A neighbour beyond the form is ignored: the field keeps the one it had.
  const struct {
    uint8_t value;
    uint8_t& slot;
  } neighbours[] = {{up, f.UpField}, {down, f.DownField}, {prev, f.PrevField}, {next, f.NextField}};
  for (const auto& n : neighbours)
    if (n.value <= count) n.slot = n.value;
  f.FieldCol = col;
  f.FieldRow = row;
}

void SetFormColours(uint8_t active_fg, uint8_t active_fill_fg, uint8_t active_bg,
                    uint8_t inactive_fg, uint8_t inactive_fill_fg, uint8_t inactive_bg,
                    uint8_t msg_fg, uint8_t msg_bg) {
  FormRecord& form = CurrentFormRecord();
  form.ActiveFg = active_fg;
  form.ActiveFillFg = active_fill_fg;
  form.ActiveBg = active_bg;
  form.InactiveFg = inactive_fg;
  form.InactiveFillFg = inactive_fill_fg;
  form.InactiveBg = inactive_bg;
  form.MsgFg = msg_fg;
  form.MsgBg = msg_bg;
}

void SetEscapeAllowed(bool allowed) { CurrentFormRecord().EscapeAllowed = allowed; }

void SetFinishKey(input::KeyCode key) { CurrentFormRecord().FinishKey = key; }

void DisposeForm() {
  if (!FieldsExist()) FormError(ErrorNotCreated);
  FormRecord& form = CurrentFormRecord();
  // Runs before ResetFormSettings, which puts FieldCount back to 42 and keeps the slot pointers as
  // it finds them.
  for (uint8_t i = 0; i <= form.FieldCount; ++i) {
    platform::Release(form.Fields[i], sizeof(FieldRecord));
    form.Fields[i] = nullptr;
  }
  ResetFormSettings(form);
}

void SetFieldMessage(uint8_t field, const FormText& msg, uint8_t col, uint8_t row) {
  CheckFieldNumber(field);
  // From column 81 up there is no message, so the row is not checked; column 1 with row 26 fails
  // on a 25-row screen.
  if (col < NoMsgCol && (row == 0 || row > screen::ScreenRows)) FormError(ErrorOffScreen);
  FieldRecord& f = FieldRecordOf(field);
  f.MsgText = msg;
  f.MsgCol = col;
  f.MsgRow = row;
}

void SetAutoAdvance(uint8_t field, bool on) {
  CheckFieldNumber(field);
  FieldRecordOf(field).AutoAdvance = on;
}

void FormError(uint8_t code) {
  text::Text message = "QENT AbEnd# " + text::LongToText(code);
  screen::PutText(ErrorCol, ErrorRow, ErrorFg, ErrorBg, message);
  platform::Halt(FormErrorExitCode);
}

}  // namespace quilmark::forms
