// The form engine on the fake machine, fed any stream of keys over a form with a field of
// every kind. The stream holds typed characters (those of 128 and more arrive as typed
// high characters), extended keys, and directions for the program's key and leave hooks:
// another key, another field, a hook action. Checked after every step: no fatal error, no
// edit text longer than its field takes, every cursor inside its field and the screen
// cursor on the current one (unless the allowed set refused the key), the character
// drawn under each field's cursor the one that Del would remove, and a text field's
// variable equal to its text except after Del, which by design stores nothing, until
// the next key that stores.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "forms/form_test_machine.h"
#include "forms/forms.h"
#include "fuzz/fuzz_check.h"
#include "input/keyboard.h"
#include "platform/fake/fake_backend.h"
#include "text/alphabet.h"

using namespace quilmark;

namespace {

namespace fake = platform::fake;
using forms::FieldRecord;
using forms::FormText;
using fuzz::Require;
using input::KeyCode;

// Ends a run when the key script is used up, before the fake machine polls for long.
struct ScriptDone {};

// --- The program's form ---------------------------------------------------------------

struct Variables {
  text::BoundedString<8> code;  // takes fewer characters than its picture has places
  text::BoundedString<40> note;
  uint8_t count = 0;
  uint16_t amount = 0;
  int16_t offset = 0;
  int32_t total = 0;
  uint8_t agreed = 0;
  text::BoundedString<1> initial;
  text::BoundedString<6> tag;
};
Variables vars;

constexpr uint8_t FieldCount = 9;
// The text fields, whose variables are compared with their texts.
constexpr uint8_t CodeField = 1, NoteField = 2, InitialField = 8, TagField = 9;
constexpr uint8_t TextFields[] = {CodeField, NoteField, InitialField, TagField};

FormText VariableText(uint8_t field) {
  switch (field) {
    case CodeField: return vars.code;
    case NoteField: return vars.note;
    case InitialField: return vars.initial;
    default: return vars.tag;
  }
}

// Bits of the first byte of the input.
enum Config : uint8_t {
  StartInInsertMode = 1,
  EscapeEnds = 2,
  EnterFinishes = 4,    // otherwise F10
  ClearOnFirstKey = 8,  // the text fields
  AutoAdvance = 16,     // the byte, yes/no and one-character fields
  AlphabetTable = 32,
  RestrictedChars = 64,   // an allowed set on the code field, a forbidden one on the tag
  NumbersRequired = 128,  // the numeric fields: not empty, and 0 shown
};

forms::CharSet AllowedOnCode() {
  forms::CharSet set =
      forms::CharSetOf("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ");
  // The keys that edit and leave the field, so that it can still be left.
  for (KeyCode k :
       {input::KeyBackspace, input::KeyTab, input::KeyEnter, input::KeyEsc, input::KeyShiftTab,
        input::KeyLeft, input::KeyRight, input::KeyDel, input::KeyF10})
    set.Add(k);
  for (unsigned ch = 128; ch <= 255; ch += 3) set.Add(uint8_t(ch));
  return set;
}

void DefineForm(uint8_t config, bool preset) {
  vars = {};
  if (preset) {
    vars.code = "AB12";
    vars.note = "a note longer than its window";
    vars.count = 7;
    vars.amount = 65535;
    vars.offset = -42;
    vars.total = -2147483647;
    vars.agreed = 1;
    vars.initial = "x";
    vars.tag = "TAG";
  }
  forms::DefaultEmptyAllowed = true;
  forms::DefaultBlankWhenZero = true;
  forms::DefaultRightJustify = false;
  forms::DefaultClearOnFirstKey = config & ClearOnFirstKey;
  forms::DefaultAllowedChars = forms::NoCharSet;
  forms::DefaultForbiddenChars = forms::NoCharSet;

  forms::CreateFields(FieldCount);
  // A ring forwards and backwards; up from the first and down from the last end editing.
  for (uint8_t i = 1; i <= FieldCount; ++i)
    forms::PlaceField(i, uint8_t(i - 1), i == FieldCount ? 0 : uint8_t(i + 1),
                      i == 1 ? FieldCount : uint8_t(i - 1), i == FieldCount ? 1 : uint8_t(i + 1),
                      uint8_t(4 + 3 * i), uint8_t(2 + 2 * i));

  if (config & RestrictedChars) forms::DefaultAllowedChars = AllowedOnCode();
  forms::DefineStringField(CodeField, vars.code, "(@@@) ***-!!!!");
  forms::DefaultAllowedChars = forms::NoCharSet;
  forms::DefineScrollTextField(NoteField, vars.note, 30, 12);

  forms::DefaultClearOnFirstKey = false;
  forms::DefaultEmptyAllowed = !(config & NumbersRequired);
  forms::DefaultBlankWhenZero = !(config & NumbersRequired);
  forms::DefineByteField(3, vars.count, "###");
  forms::SetFieldBounds(3, 1, 200);
  forms::DefineWordField(4, vars.amount, "##,###");
  forms::DefaultRightJustify = true;
  forms::DefineIntegerField(5, vars.offset, "######");
  forms::DefaultRightJustify = false;
  forms::SetFieldBounds(5, -500, 500);
  forms::DefineLongField(6, vars.total, "[###########]");
  forms::DefaultEmptyAllowed = true;
  forms::DefaultBlankWhenZero = true;
  forms::DefineYesNoField(7, vars.agreed, "!");

  forms::DefaultClearOnFirstKey = config & ClearOnFirstKey;
  forms::DefineStringField(InitialField, vars.initial, "*");
  if (config & RestrictedChars) forms::DefaultForbiddenChars = forms::CharSetOf("Xx\x82");
  forms::DefaultRightJustify = true;
  forms::DefineStringField(TagField, vars.tag, "!!!-!!!");
  forms::DefaultRightJustify = false;
  forms::DefaultForbiddenChars = forms::NoCharSet;
  forms::DefaultClearOnFirstKey = false;

  forms::SetFieldMessage(CodeField, "Three letters, three of anything, four capitals",
                         forms::CentredMsgCol, 25);
  forms::SetFieldMessage(NoteField, "Any note", 60, 24);
  forms::SetFieldMessage(6, FormText(std::string(79, '=')), 1, 23);
  forms::SetFieldMessage(7, FormText(std::string(80, '?')), forms::CentredMsgCol, 1);
  if (config & AutoAdvance)
    for (uint8_t f : {uint8_t(3), uint8_t(7), InitialField}) forms::SetAutoAdvance(f, true);

  forms::SetEscapeAllowed(config & EscapeEnds);
  forms::SetFinishKey(config & EnterFinishes ? input::KeyEnter : input::KeyF10);
  forms::CurrentFormRecord().InsertMode = config & StartInInsertMode;
  if (config & AlphabetTable) {
    text::Alphabet.AlphabetName = "fuzz";
    text::Alphabet.AlphabetFrom = "\x84\x94\x81\x82{";
    text::Alphabet.AlphabetTo =
        "\x8E\x99\x9A"
        "E7";
    text::Alphabet.AlphabetCount = 5;
    text::Alphabet.AlphabetLoaded = true;
  }
}

// --- Directions for the hooks -----------------------------------------------------------

// A direction's code: the kind in the low three bits, its argument in the high five.
// Kinds 0-4 answer the key hook's actions in this order, the argument the field to go to
// (KeepField: none); 5 replaces the key; 6 makes the next leave hook send the user back
// with the argument's action; 7 chooses the start field of the next EditForm.
enum DirectionKind : uint8_t { LastKeyHookAction = 4, ReplaceKey = 5, SendBack = 6 };
constexpr uint8_t KeepField = 31;
constexpr uint8_t KeyHookActions[] = {forms::ActionNone, forms::ActionRefreshField,
                                      forms::ActionRefreshAll, forms::ActionRefreshAllMove,
                                      forms::ActionRefreshAllEnd};
constexpr uint8_t LeaveHookActions[] = {forms::ActionNone, forms::ActionRefreshField,
                                        forms::ActionRefreshAll, forms::ActionRefreshAllEnd};

struct Direction {
  size_t position;  // key bytes queued before it: due once the key after it is read
  uint8_t code;
  KeyCode key;
};
std::vector<Direction> directions;
size_t next_direction = 0;
size_t queued_bytes = 0;
bool send_back = false;
uint8_t send_back_action = forms::ActionNone;
uint8_t start_field = 1;

// --- The step under watch ---------------------------------------------------------------

struct Step {
  bool pending = false;
  KeyCode key = 0;
  bool high = false;
  uint8_t field = 0;      // current when the step began
  bool directed = false;  // a hook changed the key, the field or answered an action
  FormText before[FieldCount + 1];
};
Step step;
bool in_step[FieldCount + 1];  // the variable equals the text

void KeyHook(KeyCode& key, uint8_t& field, uint8_t& action) {
  const size_t read = queued_bytes - fake::PendingKeys();
  for (; next_direction < directions.size(); ++next_direction) {
    const Direction& d = directions[next_direction];
    if (d.position >= read) break;
    const uint8_t kind = d.code & 7, arg = d.code >> 3;
    if (kind <= LastKeyHookAction) {
      action = KeyHookActions[kind];
      if (arg != KeepField) field = arg;
      step.directed = true;
    } else if (kind == ReplaceKey) {
      key = d.key;
      step.key = key;
      step.directed = true;
    } else if (kind == SendBack) {
      send_back = true;
      send_back_action = LeaveHookActions[arg % 4];
      step.directed = true;
    } else {
      start_field = arg;
    }
  }
}

void LeaveHook(uint8_t& field, uint8_t& action) {
  if (!send_back) return;
  send_back = false;
  field = 0;
  action = send_back_action;
}

bool Allows(const FieldRecord& f, KeyCode key) {
  return f.AllowedChars == forms::NoCharSet || f.AllowedChars.Has(key);
}

// Keys after which the field they were pressed in must have stored its text.
bool Stores(const FieldRecord& f, KeyCode key, bool high) {
  if (high) return false;
  if (key == forms::CurrentFormRecord().FinishKey) return true;
  switch (key) {
    case input::KeyBackspace:
    case input::KeyAltD:
    case input::KeyTab:
    case input::KeyEnter:
    case input::KeyShiftTab:
    case input::KeyCtrlLeft:
    case input::KeyCtrlRight:
    case input::KeyUp:
    case input::KeyDown: return Allows(f, key);
    default: return false;
  }
}

// The position in the field's text of the character drawn in its cell CELL (1 = the
// field's first); 0 for a literal or a fill position.
size_t TextPosShownAt(const FieldRecord& f, size_t cell) {
  const size_t length = f.EditText.Length();
  if (f.FieldKind == forms::ScrollTextField) {  // every cell of its window a placeholder
    const size_t pos = f.ScrollStart + cell - 1;
    return pos <= length ? pos : 0;
  }
  if (!forms::IsPlaceholder(f.Picture.At(cell))) return 0;
  size_t before = 0, after = 0;
  for (size_t i = 1; i <= f.Picture.Length(); ++i)
    if (forms::IsPlaceholder(f.Picture.At(i))) ++(i < cell ? before : after);
  if (!f.RightJustify) return before + 1 <= length ? before + 1 : 0;
  // Right-justified: the text's last characters fill the placeholders from the right;
  // AFTER counts this cell too.
  return length >= after ? length - after + 1 : 0;
}

// What Del would take: the position in the text, 0 for nothing.
size_t TextPosDelTakes(const FieldRecord& f) {
  return f.CursorPos >= 1 && f.CursorPos <= f.EditText.Length() ? f.CursorPos : 0;
}

// SCREEN_CURSOR: the step placed the screen cursor. One that the allowed set refuses ends
// before it does, even after a hook's refresh has moved the field's cursor.
void CheckFields(bool screen_cursor) {
  const forms::FormRecord& form = forms::CurrentFormRecord();
  Require(form.CurrentField >= 1 && form.CurrentField <= FieldCount,
          "the current field left the form");
  for (uint8_t i = 1; i <= FieldCount; ++i) {
    const FieldRecord& f = forms::FieldRecordOf(i);
    Require(f.EditText.Length() <= f.MaxLen, "an edit text longer than its field takes");
    Require(f.CursorCol >= f.FieldCol && f.CursorCol < f.FieldCol + f.Picture.Length(),
            "a cursor outside its field");
    if (f.FieldKind == forms::ScrollTextField)
      Require(f.ScrollStart >= 1 && f.CursorPos == f.ScrollStart + (f.CursorCol - f.FieldCol),
              "a scrolled window whose cursor is not on the character it edits");
    Require(TextPosShownAt(f, size_t(f.CursorCol - f.FieldCol + 1)) == TextPosDelTakes(f),
            "the character drawn under the cursor is not the one Del removes");
  }
  const FieldRecord& current = forms::CurrentFieldRecord();
  if (screen_cursor)
    Require(fake::CursorX() == current.CursorCol && fake::CursorY() == current.FieldRow,
            "the screen cursor is not on the current field's cursor");
}

void CheckStep() {
  if (!step.pending) return;
  step.pending = false;
  const forms::FormRecord& form = forms::CurrentFormRecord();
  const uint8_t now = form.CurrentField;
  const bool refused = step.key != form.FinishKey && !Allows(forms::FieldRecordOf(now), step.key);
  CheckFields(!refused);
  const bool deleted = !step.high && step.key == input::KeyDel;
  for (uint8_t i : TextFields) {
    const FieldRecord& f = forms::FieldRecordOf(i);
    const bool same = VariableText(i) == f.EditText;
    const bool may_differ = deleted && i == now;
    if (!may_differ && (in_step[i] || f.EditText != step.before[i]))
      Require(same, "a text field's text changed without its variable, or the variable alone");
    if (!step.directed && i == step.field && Stores(f, step.key, step.high))
      Require(same, "a key that stores left the text field's variable behind");
    in_step[i] = same;
  }
}

// The key as GetKey hands it on: a step begins.
void KeyFilter(KeyCode& key) {
  step.pending = true;
  step.key = key;
  step.high = input::HighCharKey;
  step.field = forms::CurrentFormRecord().CurrentField;
  step.directed = false;
  for (uint8_t i : TextFields) step.before[i] = forms::FieldRecordOf(i).EditText;
}

// Before each key is read: the step before it has ended.
void Idle() {
  CheckStep();
  if (fake::PendingKeys() == 0) throw ScriptDone{};
}

// After the configuration bytes: 0 and a scan code is an extended key; FFh, a code and,
// for a replaced key, the key, is a direction; any other byte is typed.
void QueueStream(const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size;) {
    const uint8_t b = data[i++];
    if (b == 0) {
      if (i == size) break;
      fake::QueueScan(data[i++]);
      queued_bytes += 2;
    } else if (b == 0xFF) {
      if (i == size) break;
      Direction d{queued_bytes, data[i++], 0};
      if ((d.code & 7) == ReplaceKey) {
        if (i == size) break;
        d.key = data[i++];
      }
      directions.push_back(d);
    } else {
      fake::QueueByte(b);
      ++queued_bytes;
    }
  }
}

}  // namespace

// The first byte is the Config; the second's bit 0 gives the variables values before
// editing, its other bits the start field. The key stream follows.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  forms::test::FreshEngine();
  directions.clear();
  next_direction = 0;
  queued_bytes = 0;
  send_back = false;
  start_field = 1;
  step = {};

  try {
    DefineForm(data[0], data[1] & 1);
    forms::FormRecord& form = forms::CurrentFormRecord();
    form.FormKeyHook = KeyHook;
    form.FormLeaveHook = LeaveHook;
    for (uint8_t i : TextFields) {
      in_step[i] = VariableText(i) == forms::FieldRecordOf(i).EditText;
      Require(in_step[i], "a text field does not start with its variable");
    }
    start_field = uint8_t(data[1] >> 1);
    QueueStream(data + 2, size - 2);
    input::IdleHook = Idle;
    input::KeyFilterHook = KeyFilter;
    for (;;) {
      forms::EditForm(start_field);
      CheckStep();
    }
  } catch (const ScriptDone&) {
  } catch (const fake::OutOfInput&) {
    CheckStep();
  } catch (const fake::Halted&) {
    Require(false, "the form engine ended the program");
  }
  input::ResetKeyHooks();
  return 0;
}
