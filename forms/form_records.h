#pragma once
// The form engine's data: character sets, field kinds, the form and field records, the
// table of forms and the engine-wide defaults. Creating, placing and releasing fields,
// the form's settings, and the fatal error through which every misuse ends.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "forms/form_hooks.h"
#include "input/keyboard.h"
#include "text/bounded_string.h"

namespace quilmark::forms {

using FormText = text::BoundedString<80>;

constexpr uint8_t MaxForms = 8;
constexpr uint8_t MaxFields = 42;

// A set of the 256 character codes: code C is bit C mod 8 of byte C div 8.
struct CharSet {
  uint8_t Bits[32] = {};

  constexpr bool Has(uint8_t ch) const { return (Bits[ch >> 3] >> (ch & 7)) & 1; }
  constexpr void Add(uint8_t ch) { Bits[ch >> 3] = uint8_t(Bits[ch >> 3] | (1 << (ch & 7))); }
  constexpr bool operator==(const CharSet&) const = default;
};

// Code 0 alone. A field whose set equals it has no set: nothing is restricted.
constexpr CharSet NoCharSet = {{1}};

constexpr CharSet CharSetOf(std::string_view chars) {
  CharSet set;
  for (char c : chars) set.Add(uint8_t(c));
  return set;
}

enum FieldKind : uint8_t {
  UndefinedField = 0,  // a slot that no definition has reached
  TextField = 1,
  ByteField = 2,
  WordField = 3,
  IntegerField = 4,
  LongField = 5,
  YesNoField = 10,
  ScrollTextField = 11,
};

// The caller's variable that a field edits. Text variables come in any room, so a
// bound text carries the two ways to read and write its own type.
struct BoundVariable {
  void* Address = nullptr;
  FormText (*ReadText)(const void* variable) = nullptr;
  void (*WriteText)(void* variable, const FormText& text) = nullptr;
  uint8_t TextRoom = 0;  // characters the bound text holds, at most 80
};

template <size_t N>
BoundVariable BindText(text::BoundedString<N>& variable) {
  using Var = text::BoundedString<N>;
  return {&variable, [](const void* v) { return FormText(*static_cast<const Var*>(v)); },
          [](void* v, const FormText& t) { *static_cast<Var*>(v) = t; },
          uint8_t(N < FormText::Capacity ? N : FormText::Capacity)};
}

// Message columns: 0 centres the message, anything above 80 means no message.
constexpr uint8_t CentredMsgCol = 0;
constexpr uint8_t NoMsgCol = 81;

// The starting values are what a created field holds; placing and defining it write
// the rest. A field never placed sits in the top left cell with no neighbours, so
// every move out of it ends editing.
struct FieldRecord {
  uint8_t UpField = 0;
  uint8_t DownField = 0;
  uint8_t PrevField = 0;
  uint8_t NextField = 0;
  uint8_t FieldCol = 1;
  uint8_t FieldRow = 1;
  FormText MsgText;
  uint8_t MsgCol = NoMsgCol;
  uint8_t MsgRow = 0;
  uint8_t CursorCol = 1;
  uint8_t CursorPos = 1;
  uint8_t ScrollStart = 1;
  uint8_t MaxLen = 0;
  uint8_t WindowWidth = 0;
  FormText EditText;
  FormText Picture;
  bool RightJustify = false;
  bool EmptyAllowed = true;
  bool BlankWhenZero = true;
  bool ClearOnFirstKey = false;
  bool AutoAdvance = false;
  CharSet AllowedChars = NoCharSet;
  CharSet ForbiddenChars = NoCharSet;
  forms::FieldKind FieldKind = UndefinedField;
  BoundVariable BoundVar;
  // Held at the bound variable's width: unsigned for bytes and words, signed 16 bits
  // for integers, signed 32 bits for longs.
  int32_t UpperBound = 0;
  int32_t LowerBound = 0;
};

// The member initialisers are the defaults that ResetFormSettings writes.
struct FormRecord {
  FieldRecord* Fields[MaxFields + 1] = {};  // slot 0 is created with the rest, never used
  uint8_t ActiveFg = 15;
  uint8_t ActiveBg = 1;
  uint8_t ActiveFillFg = 0;
  uint8_t InactiveFg = 1;
  uint8_t InactiveBg = 7;
  uint8_t InactiveFillFg = 7;
  uint8_t MsgFg = 14;
  uint8_t MsgBg = 4;
  uint8_t FieldCount = MaxFields;
  uint8_t CurrentField = 1;
  bool EscapeAllowed = true;
  bool FieldsDefined = false;
  bool AllDrawn = false;
  uint8_t FillChar = 250;  // the middle dot
  uint8_t SpareSetting = 24;
  bool InsertMode = false;
  LeaveHook FormLeaveHook = NoOpLeaveHook;
  LeaveHook FormSpareHook = NoOpLeaveHook;
  KeyHook FormKeyHook = NoOpKeyHook;
  InsertHook InsertModeHook = DefaultInsertHook;
  input::KeyCode FinishKey = input::KeyF10;
};

// The engine's variables, at the values the program starts with.
struct FormsState {
  // FormTable slots are 1-8; slot 0 is not used.
  FormRecord* FormTable[MaxForms + 1] = {};
  uint8_t CurrentForm = 1;
  bool FormsInitialised = false;
  uint8_t FormCount = 0;
  // Copied into each field when it is defined.
  bool DefaultEmptyAllowed = true;
  bool DefaultBlankWhenZero = true;
  bool DefaultRightJustify = false;
  bool DefaultClearOnFirstKey = false;
  CharSet DefaultAllowedChars = NoCharSet;
  CharSet DefaultForbiddenChars = NoCharSet;
};
extern FormsState Forms;
// Every variable back at its starting value; the forms are not released (a fresh PC's
// heap holds none).
void ResetForms();
// The variables by the names the program uses.
inline FormRecord* (&FormTable)[MaxForms + 1] = Forms.FormTable;
inline uint8_t& CurrentForm = Forms.CurrentForm;
inline bool& FormsInitialised = Forms.FormsInitialised;
inline uint8_t& FormCount = Forms.FormCount;
inline bool& DefaultEmptyAllowed = Forms.DefaultEmptyAllowed;
inline bool& DefaultBlankWhenZero = Forms.DefaultBlankWhenZero;
inline bool& DefaultRightJustify = Forms.DefaultRightJustify;
inline bool& DefaultClearOnFirstKey = Forms.DefaultClearOnFirstKey;
inline CharSet& DefaultAllowedChars = Forms.DefaultAllowedChars;
inline CharSet& DefaultForbiddenChars = Forms.DefaultForbiddenChars;

// FormError codes.
constexpr uint8_t ErrorFieldCount = 1;   // CreateFields with 0 or more than 42
constexpr uint8_t ErrorNoMemory = 2;     // no free block large enough for a record
constexpr uint8_t ErrorNoFields = 3;     // the current form has no fields (or no form)
constexpr uint8_t ErrorFieldNumber = 4;  // field 0 or beyond FieldCount
constexpr uint8_t ErrorOffScreen = 6;    // a place outside the screen
constexpr uint8_t ErrorNotCreated = 10;  // DisposeForm on a form without fields

// A fatal error must not look like success to whoever started the program.
constexpr uint8_t FormErrorExitCode = 1;

void InitFormEngine();
void InitForms(uint8_t count);
void CreateFields(uint8_t count);
void PlaceField(uint8_t field, uint8_t up, uint8_t down, uint8_t prev, uint8_t next, uint8_t col,
                uint8_t row);
// The fill colour comes between the foreground and the background, unlike the record.
void SetFormColours(uint8_t active_fg, uint8_t active_fill_fg, uint8_t active_bg,
                    uint8_t inactive_fg, uint8_t inactive_fill_fg, uint8_t inactive_bg,
                    uint8_t msg_fg, uint8_t msg_bg);
void SetEscapeAllowed(bool allowed);
void SetFinishKey(input::KeyCode key);
void DisposeForm();
void CheckFieldNumber(uint8_t field);
void ResetFormSettings(FormRecord& form);
// Shows "QENT AbEnd# " and the code on row 12 and ends the program.
[[noreturn]] void FormError(uint8_t code);

// A message shown while the field is edited: COL 0 centres it, above 80 none. A shown
// message must lie on a screen row (FormError 6 otherwise).
void SetFieldMessage(uint8_t field, const FormText& msg, uint8_t col, uint8_t row);
void SetAutoAdvance(uint8_t field, bool on);

// The form in slot CurrentForm; FormError 3 when the slot holds none.
FormRecord& CurrentFormRecord();
// Field N of the current form, N already checked.
FieldRecord& FieldRecordOf(uint8_t field);
FieldRecord& CurrentFieldRecord();

}  // namespace quilmark::forms
