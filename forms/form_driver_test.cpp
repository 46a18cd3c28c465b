#include "forms/form_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/field_values.h"
#include "forms/form_test_machine.h"
#include "input/keyboard.h"
#include "platform/fake/fake_backend.h"

using namespace quilmark;

namespace {

namespace fake = platform::fake;
using forms::test::FreshEngine;
using forms::test::QueueKey;
using forms::test::Shown;
using input::KeyCode;
namespace key = input;

using Keys = std::vector<KeyCode>;

void QueueKeys(const Keys& keys) {
  for (KeyCode k : keys) QueueKey(k);
}

// Run the form on KEYS, which must end editing exactly at their end.
void EditOn(const Keys& keys, uint8_t start_field = 1) {
  QueueKeys(keys);
  forms::EditForm(start_field);
  EXPECT_EQ(fake::PendingKeys(), 0u) << "editing ended before the script did";
}

// What the key hook saw, step by step.
std::vector<KeyCode> SeenKeys;
std::vector<KeyCode> SeenLastKeys;
std::vector<uint8_t> SeenFields;
void RecordingKeyHook(KeyCode& k, uint8_t& field, uint8_t&) {
  SeenKeys.push_back(k);
  SeenLastKeys.push_back(forms::LastKey);
  SeenFields.push_back(field);
}
void RecordSteps() {
  SeenKeys.clear();
  SeenLastKeys.clear();
  SeenFields.clear();
  forms::CurrentFormRecord().FormKeyHook = RecordingKeyHook;
}

constexpr KeyCode KeyF2 = 188;
constexpr uint8_t Active = 0x1F, ActiveFill = 0x18;

text::BoundedString<22> Name;

// The program's own form: one 22-character field at column 44 of row 20, its own
// neighbour all round, Enter to finish and Esc to leave.
void ProgramForm() {
  FreshEngine();
  Name.Clear();
  forms::CreateFields(1);
  forms::PlaceField(1, 1, 1, 1, 1, 44, 20);
  forms::DefineStringField(1, Name, forms::FormText(std::string(22, '*')));
  forms::SetFormColours(15, 8, 1, 7, 8, 1, 14, 4);
  forms::SetEscapeAllowed(true);
  forms::SetFinishKey(key::KeyEnter);
}

TEST(ProgramForm, EnterStoresTheNameAndEscLeavesWithoutStoring) {
  ProgramForm();
  EditOn({'s', 'm', 'i', 't', 'h', key::KeyEnter});
  EXPECT_EQ(forms::LastKey, 13);
  EXPECT_EQ(Name, "smith");
  EXPECT_EQ(Shown(fake::TextAt(44, 20, 22)), "smith" + std::string(17, '_'));
  EXPECT_EQ(fake::AttrAt(44, 20), Active);  // left drawn active
  EXPECT_EQ(fake::AttrAt(49, 20), ActiveFill);
  EXPECT_EQ(fake::CursorX(), 49);
  EXPECT_EQ(fake::CursorY(), 20);
  EXPECT_EQ(fake::CursorStart(), 6);  // the line cursor of overwrite typing

  // The next run goes on where this one stood: Del at the start is not stored.
  EditOn({key::KeyHome, key::KeyDel, key::KeyEsc});
  EXPECT_EQ(forms::LastKey, 27);
  EXPECT_EQ(Shown(fake::TextAt(44, 20, 5)), "mith_");
  EXPECT_EQ(Name, "smith");

  // Backspace stores at once, even though Esc follows.
  EditOn({key::KeyEnd, key::KeyBackspace, key::KeyEsc});
  EXPECT_EQ(Name, "mit");
}

TEST(ProgramForm, AltDClearsTheFieldButAHighCharacterOfTheSameCodeIsTyped) {
  ProgramForm();
  RecordSteps();
  EditOn({'a', 'b', key::KeyAltD, key::KeyEnter});
  EXPECT_EQ(Name, "");
  EXPECT_EQ(forms::LastKey, 13);
  EXPECT_EQ(SeenKeys, (std::vector<KeyCode>{'a', 'b', 160, 13}));

  RecordSteps();
  fake::QueueByte(160);  // the letter a with an acute accent in code page 437
  EditOn({key::KeyEnter});
  EXPECT_EQ(Name, "\xA0");
  EXPECT_EQ(fake::CharAt(44, 20), 160);
  EXPECT_EQ(SeenKeys, (std::vector<KeyCode>{13}));  // the hook never sees a typed character
}

// A one-field form at column 10 of row 5 on TEXT through PICTURE, its own neighbour.
forms::FormText Var;
forms::FieldRecord& OneField(const char* picture, const char* text = "") {
  FreshEngine();
  forms::CreateFields(1);
  forms::PlaceField(1, 1, 1, 1, 1, 10, 5);
  Var.Assign(text);
  forms::DefineStringField(1, Var, picture);
  return forms::FieldRecordOf(1);
}

TEST(EditStep, ThePictureFiltersTypedKeys) {
  struct Case {
    const char* picture;
    Keys keys;
    const char* text;
  } cases[] = {
      {"#####", {'7', '-', '.', 'E', 'e'}, "7-.Ee"},
      {"#####", {'a', '7'}, "7"},
      {"@@@", {'7', 'a', ' '}, "a "},
      {"!!", {'a', 'b'}, "AB"},
      {"*-", {'a', key::KeyEnd, 'b'}, "a"},  // the cursor on the literal takes nothing
      {"*****", {'a', 'b', key::KeyHome, key::KeyIns, 'x'}, "xab"},
      {"*****", {'a', 'b', key::KeyLeft, key::KeyIns, key::KeyIns, 'x'}, "ax"},
      {"*****", {1, key::KeyF1, 127, 'q'}, "\x7Fq"},  // codes without a command do nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    OneField(c.picture);
    Keys keys = c.keys;
    keys.push_back(key::KeyF10);
    EditOn(keys);
    EXPECT_EQ(Var, c.text);
    EXPECT_EQ(forms::LastKey, key::KeyF10);
  }
}

// The cursor drawn is on the character that the keys act on, also in a full field
// whose picture ends in literals: there End rests after the text.
TEST(EditStep, KeysActOnTheCharacterUnderTheCursor) {
  const Keys end_backspace = {key::KeyEnd, key::KeyBackspace}, backspace = {key::KeyBackspace},
             left_del = {key::KeyLeft, key::KeyDel}, left_type = {key::KeyLeft, '9'};
  struct Case {
    const char *picture, *text;
    const Keys& keys;
    const char* result;
    int cursor;  // picture position of the screen cursor afterwards
  } cases[] = {
      {"(###)", "123", end_backspace, "12", 4},
      {"(###)", "123", backspace, "12", 4},
      {"(###)", "123", left_del, "12", 4},
      {"(###)", "123", left_type, "129", 4},
      {"##.", "12", end_backspace, "1", 2},
      {"##.", "12", backspace, "1", 2},
      {"##.", "12", left_del, "1", 2},
      {"##.", "12", left_type, "19", 2},
      // Two literals after the last placeholder.
      {"(##).", "12", end_backspace, "1", 3},
      {"(##).", "12", left_del, "1", 3},
      {"(##).", "12", left_type, "19", 3},
      // A picture ending in a placeholder: the cursor on the last character.
      {"##-##", "1234", end_backspace, "124", 4},
      {"##-##", "1234", left_del, "124", 4},
      {"##-##", "1234", left_type, "1294", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.picture << " " << c.text << " -> " << c.result);
    OneField(c.picture, c.text);
    Keys keys = c.keys;
    keys.push_back(key::KeyEsc);
    EditOn(keys);
    EXPECT_EQ(forms::FieldRecordOf(1).EditText, c.result);
    EXPECT_EQ(fake::CursorX() - 10 + 1, c.cursor);
  }
}

TEST(EditStep, InsUsesTheInsertHookAndEachRunStartsWithTheCursorOfItsMode) {
  OneField("*****", "ab");
  EditOn({key::KeyIns, key::KeyEsc});
  EXPECT_TRUE(forms::CurrentFormRecord().InsertMode);
  EXPECT_EQ(fake::CursorStart(), 0);  // block
  EXPECT_EQ(fake::CursorEnd(), 7);
  // Insert mode carries over, and the next run shows it from its start.
  screen::CursorLine();
  EditOn({key::KeyEsc});
  EXPECT_EQ(fake::CursorStart(), 0);
  EXPECT_EQ(fake::CursorEnd(), 7);
  EditOn({'x', key::KeyEsc});
  EXPECT_EQ(Var, "abx");
  // Back to overwriting: the line cursor, also in the next run.
  EditOn({key::KeyIns, key::KeyEsc});
  screen::CursorBlock();
  EditOn({key::KeyEsc});
  EXPECT_EQ(fake::CursorStart(), 6);
  EXPECT_EQ(fake::CursorEnd(), 7);
}

TEST(EditStep, EscEndsEditingOnlyWhenAllowed) {
  OneField("*****");
  forms::SetEscapeAllowed(false);
  RecordSteps();
  EditOn({key::KeyEsc, 'a', key::KeyF10});
  EXPECT_EQ(Var, "a");
  EXPECT_EQ(SeenLastKeys, (std::vector<KeyCode>{0, 27, 'a'}));
}

TEST(EditStep, MovesToItselfValidateStoreAndGoOn) {
  for (KeyCode k : {key::KeyTab, key::KeyEnter, key::KeyUp, key::KeyDown, key::KeyShiftTab,
                    key::KeyCtrlLeft, key::KeyCtrlRight}) {
    SCOPED_TRACE(int(k));
    OneField("*****", "abc");
    EditOn({key::KeyHome, key::KeyDel, k, key::KeyEsc});
    EXPECT_EQ(Var, "bc");  // only the move stored, and editing went on to the Esc
  }
}

TEST(EditStep, OnlyLeavingThroughANeighbourOfZeroTakesTheMessageAway) {
  struct Case {
    KeyCode key;
    bool message_stays;
  } cases[] = {{key::KeyTab, false}, {key::KeyEsc, true}, {key::KeyF10, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.key));
    OneField("***", "ab");
    forms::SetFormColours(15, 8, 1, 7, 8, 1, 14, 4);
    forms::PlaceField(1, 0, 0, 0, 0, 10, 5);
    forms::SetFieldMessage(1, "Help", 5, 24);
    EditOn({'c', c.key});
    EXPECT_EQ(forms::LastKey, c.key);
    EXPECT_EQ(Var, "abc");
    EXPECT_EQ(fake::AttrAt(10, 5), Active);  // the ending step still redraws the field
    EXPECT_EQ(fake::TextAt(5, 24, 5), c.message_stays ? "Help " : "     ");
  }
}

// Fields 1 and 2 at row 5 and 7, each the other's neighbour all round.
forms::FormText VarA, VarB;
void TwoFields(const char* a = "one", const char* b = "two") {
  FreshEngine();
  forms::CreateFields(2);
  forms::PlaceField(1, 2, 2, 2, 2, 10, 5);
  forms::PlaceField(2, 1, 1, 1, 1, 10, 7);
  VarA.Assign(a);
  VarB.Assign(b);
  forms::DefineStringField(1, VarA, "***");
  forms::DefineStringField(2, VarB, "***");
}

// Row 24 as each step of the run found it.
std::vector<std::string> SeenRows;
TEST(EditStep, MessagesFollowTheCurrentField) {
  TwoFields();
  for (uint8_t x = 1; x <= 80; ++x) screen::PutText(x, 24, 2, 0, "-");
  const std::string row = fake::RowText(24);
  forms::SetFieldMessage(1, "First", 1, 24);
  forms::SetFieldMessage(2, "Second", 0, 24);
  SeenRows.clear();
  forms::CurrentFormRecord().FormKeyHook = [](KeyCode&, uint8_t&, uint8_t&) {
    SeenRows.push_back(fake::RowText(24));
  };
  EditOn({key::KeyTab, key::KeyTab, key::KeyEsc});
  std::string first = row, second = row;
  first.replace(0, 5, "First");
  second.replace(36, 6, "Second");  // centred: column 37
  EXPECT_EQ(SeenRows, (std::vector<std::string>{first, second, first}));
  EXPECT_EQ(fake::RowText(24), first);  // Esc leaves the message on the screen
}

TEST(EditStep, AnInvalidFieldKeepsTheUser) {
  FreshEngine();
  forms::CreateFields(1);
  forms::PlaceField(1, 1, 1, 1, 1, 10, 5);
  uint8_t value = 0;
  forms::DefineByteField(1, value, "###");
  forms::SetFieldBounds(1, 0, 100);
  forms::SetFinishKey(key::KeyEnter);
  // Enter tries to finish and then to move on; both are refused, and so is Tab. Del
  // makes the text valid without storing it; the finish key then stores.
  EditOn({'2', '0', '0', key::KeyEnter, key::KeyTab, key::KeyDel, key::KeyEnter});
  EXPECT_EQ(forms::LastKey, 13);
  EXPECT_EQ(value, 20);
  EXPECT_EQ(forms::FieldRecordOf(1).EditText, "20");
}

TEST(EditStep, AllowedCharsStopOtherKeysBeforeAnythingHappens) {
  OneField("*****");
  forms::FieldRecordOf(1).AllowedChars = forms::CharSetOf("0123456789");
  RecordSteps();
  EditOn({'1', 'a', key::KeyTab, key::KeyEsc, key::KeyLeft, '2', key::KeyF10});
  EXPECT_EQ(Var, "12");
  EXPECT_EQ(forms::LastKey, key::KeyF10);
  EXPECT_EQ(SeenLastKeys, (std::vector<KeyCode>{0, '1', '1', '1', '1', '1', '2'}));
}

TEST(EditStep, ForbiddenCharsAreRefused) {
  OneField("*****");
  forms::FieldRecordOf(1).ForbiddenChars = forms::CharSetOf("xy");
  EditOn({'a', 'x', 'b', 'y', key::KeyF10});
  EXPECT_EQ(Var, "ab");
}

TEST(EditStep, ClearOnFirstKeyOnlyForTheFirstKeyAfterEntering) {
  struct Case {
    Keys keys;
    const char* text;
  } cases[] = {
      {{'X'}, "X"},       {{key::KeyRight, 'X'}, "abcX"}, {{key::KeyHome, 'X'}, "Xbc"},
      {{'X', 'Y'}, "XY"}, {{key::KeyTab, 'X'}, "abcX"},  // entering the same field again is no new
                                                         // entry
  };
  for (const Case& c : cases) {
    OneField("*****", "abc");
    forms::FieldRecordOf(1).ClearOnFirstKey = true;
    Keys keys = c.keys;
    keys.push_back(key::KeyF10);
    EditOn(keys);
    EXPECT_EQ(Var, c.text);
  }
}

TEST(EditStep, AutoAdvanceFromTheLastPositionOfAFullField) {
  struct Case {
    const char *picture, *text;
    Keys keys;
    uint8_t field;
    const char* result;
  } cases[] = {
      {"***", "abc", {'z'}, 2, "abz"},
      {"***", "abc", {key::KeyHome, 'z'}, 1, "zbc"},
      {"***", "abc", {key::KeyRight}, 1, "abc"},
      {"*", "a", {key::KeyBackspace}, 1, "a"},
      // Only a key that went into the field moves on.
      {"##", "12", {'x'}, 1, "12"},
      {"***", "abc", {key::KeyIns, 'z'}, 1, "abc"},
      {"***", "ab", {key::KeyIns, 'z'}, 2, "abz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    TwoFields(c.text, "");
    forms::DefineStringField(1, VarA, c.picture);
    forms::SetAutoAdvance(1, true);
    Keys keys = c.keys;
    keys.push_back(key::KeyEsc);
    EditOn(keys);
    EXPECT_EQ(forms::CurrentFormRecord().CurrentField, c.field);
    EXPECT_EQ(VarA, c.result);
  }
}

// The key hook's plan: on TRIGGER, set the field and the action; VarB changes behind
// the engine's back before the run, so a refresh shows.
struct HookPlan {
  KeyCode trigger;
  uint8_t field, action;
} Plan;
void PlannedKeyHook(KeyCode& k, uint8_t& field, uint8_t& action) {
  if (k != Plan.trigger) return;
  field = Plan.field;
  action = Plan.action;
}

TEST(EditStep, TheKeyHookMovesRefreshesAndEnds) {
  struct Case {
    HookPlan plan;
    Keys keys;
    uint8_t field;
    KeyCode last_key;
    const char *a, *b;  // the fields' texts
  } cases[] = {
      {{'m', 2, forms::ActionNone}, {'m', key::KeyEsc}, 2, 27, "one", "twm"},
      {{'m', 5, forms::ActionNone}, {'m', key::KeyEsc}, 1, 27, "onm", "two"},  // no such field
      {{'m', 0, forms::ActionNone}, {'m'}, 1, 'm', "one", "two"},
      {{'m', 1, forms::ActionRefreshField}, {'m', key::KeyEsc}, 1, 27, "onm", "two"},
      {{'m', 1, forms::ActionRefreshAll}, {'m', key::KeyEsc}, 1, 27, "onm", "new"},
      {{'m', 2, forms::ActionRefreshAllMove}, {'m', key::KeyEsc}, 2, 27, "one", "nem"},
      {{KeyF2, 1, forms::ActionRefreshAllEnd}, {KeyF2}, 1, KeyF2, "one", "new"},
      {{'m', 1, 42}, {'m', key::KeyEsc}, 1, 27, "onm", "two"},  // an unknown action
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.plan.field) << " " << int(c.plan.action));
    TwoFields();
    VarB.Assign("new");
    Plan = c.plan;
    forms::CurrentFormRecord().FormKeyHook = PlannedKeyHook;
    EditOn(c.keys);
    EXPECT_EQ(forms::CurrentFormRecord().CurrentField, c.field);
    EXPECT_EQ(forms::LastKey, c.last_key);
    EXPECT_EQ(forms::FieldRecordOf(1).EditText, c.a);
    EXPECT_EQ(forms::FieldRecordOf(2).EditText, c.b);
  }
}

TEST(EditStep, ALeaveHookThatAnswersFieldZeroSendsTheUserBack) {
  for (KeyCode k : {key::KeyTab, key::KeyShiftTab}) {
    TwoFields();
    forms::PlaceField(2, 0, 0, 1, 1, 10, 7);
    forms::CurrentFormRecord().FormLeaveHook = [](uint8_t& field, uint8_t&) { field = 0; };
    EditOn({k, 'x', key::KeyEsc});
    EXPECT_EQ(forms::CurrentFormRecord().CurrentField, 1);
    EXPECT_EQ(VarA, "onx");
  }
}

TEST(EditForm, StartsInTheGivenFieldOrWhereEditingStood) {
  TwoFields();
  RecordSteps();
  EditOn({key::KeyEsc}, 2);
  EditOn({key::KeyEsc}, 0);
  EditOn({key::KeyEsc}, 3);
  EditOn({key::KeyEsc}, 1);
  EXPECT_EQ(SeenFields, (std::vector<uint8_t>{2, 2, 2, 1}));
}

TEST(YesNoField, ABlankTypedOverTheAnswerGivesYes) {
  struct Case {
    const char* picture;
    uint8_t before;
    KeyCode typed;
    uint8_t after;
    const char* text;
  } cases[] = {
      {"!", 0, ' ', 1, "Y"},
      {"!", 1, ' ', 1, "Y"},
      {"!", 0, 'y', 1, "Y"},
      {"*", 0, 'y', 0, "y"},  // invalid: the move is refused
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FreshEngine();
    forms::CreateFields(1);
    forms::PlaceField(1, 1, 1, 1, 1, 10, 5);
    uint8_t answer = c.before;
    forms::DefineYesNoField(1, answer, c.picture);
    EditOn({key::KeyHome, c.typed, key::KeyTab, key::KeyEsc});
    EXPECT_EQ(answer, c.after);
    EXPECT_EQ(forms::FieldRecordOf(1).EditText, c.text);
  }
}

// MaxLen 15 in a window of 5 cells.
TEST(ScrollTextField, EndAndBackspaceKeepTheTextInTheWindow) {
  const Keys right20(20, key::KeyRight), left6(6, key::KeyLeft);
  auto join = [](std::initializer_list<Keys> parts) {
    Keys all;
    for (const Keys& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  const Keys backspace5(5, key::KeyBackspace);
  struct Case {
    const char* text;
    Keys keys;
    const char *result, *window;
    int cell;  // of the screen cursor in the window
  } cases[] = {
      {"", {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', key::KeyEnd, 'X'}, "abcdefghX", "fghX_", 5},
      {"",
       {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', key::KeyHome, key::KeyEnd, 'X'},
       "abcdefghX",
       "fghX_",
       5},
      {"abcdefghijklm", join({{key::KeyHome}, right20, backspace5}), "abcdefgh", "efgh_", 5},
      {"abcdefghijklm", join({{key::KeyHome}, right20, left6, {key::KeyBackspace}}), "abcdefhijklm",
       "hijkl", 1},
      {"abc", {key::KeyBackspace, key::KeyBackspace}, "a", "a____", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    FreshEngine();
    forms::CreateFields(1);
    forms::PlaceField(1, 1, 1, 1, 1, 10, 5);
    Var.Assign(c.text);
    forms::DefineScrollTextField(1, Var, 15, 5);
    Keys keys = c.keys;
    keys.push_back(key::KeyEsc);
    EditOn(keys);
    EXPECT_EQ(Var, c.result);
    EXPECT_EQ(Shown(fake::TextAt(10, 5, 5)), c.window);
    EXPECT_EQ(fake::CursorX() - 10 + 1, c.cell);
  }
}

TEST(ScrollTextField, TypingScrollsTheWindow) {
  FreshEngine();
  forms::CreateFields(1);
  forms::PlaceField(1, 1, 1, 1, 1, 10, 5);
  Var.Clear();
  forms::DefineScrollTextField(1, Var, 40, 10);
  std::string typed = "abcdefghijklmno";
  Keys keys(typed.begin(), typed.end());
  keys.push_back(key::KeyF10);
  EditOn(keys);
  EXPECT_EQ(Var, typed);
  EXPECT_EQ(forms::FieldRecordOf(1).ScrollStart, 7);
  EXPECT_EQ(Shown(fake::TextAt(10, 5, 11)), "ghijklmno_ ");
  EXPECT_EQ(fake::CursorX(), 19);
}

}  // namespace
