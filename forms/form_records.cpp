#include "forms/form_records.h"

#include <algorithm>
#include <new>
#include <type_traits>

#include "platform/platform.h"
#include "screen/direct_video.h"
#include "screen/cursor.h"
#include "text/text_utils.h"

namespace forms {

FormRecord* FormTable[MaxForms + 1] = {};
uint8_t CurrentForm = 1;
bool FormsInitialised = false;
uint8_t FormCount = 0;

bool DefaultEmptyAllowed = true;
bool DefaultBlankWhenZero = true;
bool DefaultRightJustify = false;
bool DefaultClearOnFirstKey = false;
CharSet DefaultAllowedChars = NoCharSet;
CharSet DefaultForbiddenChars = NoCharSet;

namespace {

constexpr uint8_t ErrorCol = 1, ErrorRow = 12, ErrorFg = 15, ErrorBg = 0;
using platform::ScreenColumns;

// Every record comes from the heap after the largest free block has been asked. Records
// are released as plain blocks, so none may need a destructor.
template <typename Record>
Record* NewRecord() {
  static_assert(std::is_trivially_destructible_v<Record>);
  if (platform::LargestFreeBlock() < sizeof(Record)) FormError(ErrorNoMemory);
  return new (platform::Allocate(sizeof(Record))) Record{};
}

bool FieldsExist() {
  const FormRecord* form = CurrentForm <= MaxForms ? FormTable[CurrentForm] : nullptr;
  return form && form->FieldsDefined;
}

}  // namespace

FormRecord& CurrentFormRecord() {
  FormRecord* form = CurrentForm <= MaxForms ? FormTable[CurrentForm] : nullptr;
  if (!form) FormError(ErrorNoFields);
  return *form;
}

FieldRecord& FieldRecordOf(uint8_t Field) { return *CurrentFormRecord().Fields[Field]; }

FieldRecord& CurrentFieldRecord() { return FieldRecordOf(CurrentFormRecord().CurrentField); }

void InitFormEngine() {
  CurrentForm = 1;
  FormsInitialised = false;
}

void ResetFormSettings(FormRecord& form) {
  FormRecord fresh;
  std::copy(std::begin(form.Fields), std::end(form.Fields), std::begin(fresh.Fields));
  form = fresh;
}

void InitForms(uint8_t Count) {
  if (Count >= 1 && Count <= MaxForms) {
    for (uint8_t i = 1; i <= Count; ++i) FormTable[i] = NewRecord<FormRecord>();
    FormCount = Count;
  }
  FormsInitialised = true;
}

void CreateFields(uint8_t Count) {
  if (!FormsInitialised) InitForms(1);
  if (Count == 0 || Count > MaxFields) FormError(ErrorFieldCount);
  FormRecord& form = CurrentFormRecord();
  for (uint8_t i = 0; i <= Count; ++i) form.Fields[i] = NewRecord<FieldRecord>();
  form.FieldCount = Count;
  form.FieldsDefined = true;
}

void CheckFieldNumber(uint8_t Field) {
  if (!FieldsExist()) FormError(ErrorNoFields);
  if (Field == 0 || Field > CurrentFormRecord().FieldCount) FormError(ErrorFieldNumber);
}

void PlaceField(uint8_t Field, uint8_t Up, uint8_t Down, uint8_t Prev, uint8_t Next, uint8_t Col,
                uint8_t Row) {
  CheckFieldNumber(Field);
  if (Col == 0 || Col > ScreenColumns || Row == 0 || Row > screen::ScreenRows)
    FormError(ErrorOffScreen);
  const uint8_t count = CurrentFormRecord().FieldCount;
  FieldRecord& f = FieldRecordOf(Field);
  // A neighbour beyond the form is ignored: the field keeps the one it had.
  const struct {
    uint8_t value;
    uint8_t& slot;
  } neighbours[] = {{Up, f.UpField}, {Down, f.DownField}, {Prev, f.PrevField}, {Next, f.NextField}};
  for (const auto& n : neighbours)
    if (n.value <= count) n.slot = n.value;
  f.FieldCol = Col;
  f.FieldRow = Row;
}

void SetFormColours(uint8_t ActiveFg, uint8_t ActiveFillFg, uint8_t ActiveBg, uint8_t InactiveFg,
                    uint8_t InactiveFillFg, uint8_t InactiveBg, uint8_t MsgFg, uint8_t MsgBg) {
  FormRecord& form = CurrentFormRecord();
  form.ActiveFg = ActiveFg;
  form.ActiveFillFg = ActiveFillFg;
  form.ActiveBg = ActiveBg;
  form.InactiveFg = InactiveFg;
  form.InactiveFillFg = InactiveFillFg;
  form.InactiveBg = InactiveBg;
  form.MsgFg = MsgFg;
  form.MsgBg = MsgBg;
}

void SetEscapeAllowed(bool Allowed) { CurrentFormRecord().EscapeAllowed = Allowed; }

void SetFinishKey(input::KeyCode Key) { CurrentFormRecord().FinishKey = Key; }

void DisposeForm() {
  if (!FieldsExist()) FormError(ErrorNotCreated);
  FormRecord& form = CurrentFormRecord();
  for (uint8_t i = 0; i <= form.FieldCount; ++i) {
    platform::Release(form.Fields[i], sizeof(FieldRecord));
    form.Fields[i] = nullptr;
  }
  ResetFormSettings(form);
}

void SetFieldMessage(uint8_t Field, const FormText& Msg, uint8_t Col, uint8_t Row) {
  CheckFieldNumber(Field);
  if (Col < NoMsgCol && (Row == 0 || Row > screen::ScreenRows)) FormError(ErrorOffScreen);
  FieldRecord& f = FieldRecordOf(Field);
  f.MsgText = Msg;
  f.MsgCol = Col;
  f.MsgRow = Row;
}

void SetAutoAdvance(uint8_t Field, bool On) {
  CheckFieldNumber(Field);
  FieldRecordOf(Field).AutoAdvance = On;
}

void FormError(uint8_t Code) {
  text::Text message = "QENT AbEnd# " + text::LongToText(Code);
  screen::PutText(ErrorCol, ErrorRow, ErrorFg, ErrorBg, message);
  platform::Halt(FormErrorExitCode);
}

}  // namespace forms
