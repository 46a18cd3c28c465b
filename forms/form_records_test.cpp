/*
 * Runs the form engine against the fake platform and checks its fatal errors, the release of its
 * records, the return to default settings and the handling of neighbours in PlaceField. Each test,
 * and each error case, begins with FreshEngine, so forms made earlier do not carry over. Errors
 * are judged by the exit code and by the text and colours left on row 12, releases by the number
 * of heap blocks still outstanding.
 */
#include "forms/form_records.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "forms/form_test_machine.h"
#include "platform/fake/fake_backend.h"

using namespace quilmark;

namespace {

namespace fake = platform::fake;
using forms::test::ExitCodeOf;
using forms::test::FreshEngine;

// Passed by the DefineStringField cases, both of which expect the call to end in FormError.
forms::FormText NameVar;

// The smallest usable form: its one field is its own neighbour in all four directions, and column
// 44, row 20 lies on the screen.
void OneFieldForm() {
  forms::CreateFields(1);
  forms::PlaceField(1, 1, 1, 1, 1, 44, 20);
}

TEST(FormError, EveryCodeShowsItsLineAndEndsWithExitCode1) {
  // Each misuse does its own set-up and makes the offending call last; the code is the one
  // expected on the screen, not the exit code.
  struct Case {
    const char* what;
    std::function<void()> misuse;
    int code;
  } cases[] = {
      {"CreateFields(0)", [] { forms::CreateFields(0); }, 1},
      {"CreateFields(43)", [] { forms::CreateFields(43); }, 1},
      {"no room for the form record",
       [] {
         // One byte short is the largest block that still fails, since the engine refuses only
         // sizes below the record's.
         fake::SetLargestFreeBlock(sizeof(forms::FormRecord) - 1);
         forms::CreateFields(1);
       },
       2},
      {"no room for a field record",
       [] {
         // Creating and disposing first leaves the form record in place, so the second
         // CreateFields asks the heap for field records only and the shortage hits one of those.
         OneFieldForm();
         forms::DisposeForm();
         fake::SetLargestFreeBlock(sizeof(forms::FieldRecord) - 1);
         forms::CreateFields(1);
       },
       2},
      {"PlaceField before CreateFields", [] { forms::PlaceField(1, 1, 1, 1, 1, 44, 20); }, 3},
      {"DefineStringField after DisposeForm",
       [] {
         OneFieldForm();
         forms::DisposeForm();
         forms::DefineStringField(1, NameVar, "**");
       },
       3},
      {"SetFinishKey before any form", [] { forms::SetFinishKey(13); }, 3},
      {"EditForm on a form without fields",
       [] {
         OneFieldForm();
         forms::DisposeForm();
         forms::EditForm(1);
       },
       3},
      {"PlaceField of field 2 on a one-field form",
       [] {
         // The field is created but the number is one past FieldCount, which separates this case
         // from the missing fields of code 3.
         forms::CreateFields(1);
         forms::PlaceField(2, 1, 1, 1, 1, 44, 20);
       },
       4},
      {"PlaceField of field 0",
       [] {
         forms::CreateFields(1);
         forms::PlaceField(0, 1, 1, 1, 1, 44, 20);
       },
       4},
      {"DefineStringField of field 2",
       [] {
         OneFieldForm();
         forms::DefineStringField(2, NameVar, "**");
       },
       4},
      {"PlaceField at column 81",
       [] {
         forms::CreateFields(1);
         // Column 81 is the first one past the right edge of an 80-column screen.
         forms::PlaceField(1, 1, 1, 1, 1, 81, 20);
       },
       6},
      {"PlaceField at column 0",
       [] {
         forms::CreateFields(1);
         forms::PlaceField(1, 1, 1, 1, 1, 0, 20);
       },
       6},
      {"PlaceField at row 26 of 25",
       [] {
         forms::CreateFields(1);
         forms::PlaceField(1, 1, 1, 1, 1, 44, 26);
       },
       6},
      {"a message below the screen",
       [] {
         OneFieldForm();
         forms::SetFieldMessage(1, "Help", 1, 26);
       },
       6},
      {"DisposeForm twice",
       [] {
         // The first call clears FieldsDefined, and that is what the second one trips over.
         OneFieldForm();
         forms::DisposeForm();
         forms::DisposeForm();
       },
       10},
      {"DisposeForm before any form", [] { forms::DisposeForm(); }, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshEngine();
    EXPECT_EQ(ExitCodeOf(c.misuse), forms::FormErrorExitCode);
    std::string line = "QENT AbEnd# " + std::to_string(c.code);
    // The rest of the row must be blank: code 6 gives 13 characters and 67 spaces, code 10 gives
    // 14 and 66.
    EXPECT_EQ(fake::RowText(12), line + std::string(80 - line.size(), ' '));
    // Foreground 15 on background 0 makes attribute 0x0F; the first and last characters of the
    // message are both checked.
    EXPECT_EQ(fake::AttrAt(1, 12), 0x0F);
    EXPECT_EQ(fake::AttrAt(uint8_t(line.size()), 12), 0x0F);
  }
  // The loop compares with the constant itself, so its value is pinned here.
  EXPECT_EQ(forms::FormErrorExitCode, 1);
}

TEST(DisposeForm, ReleasesEveryFieldRecordAndKeepsTheFormRecord) {
  FreshEngine();
  forms::CreateFields(42);
  EXPECT_EQ(fake::OutstandingBlocks(), 1u + 43u);  // the form record and slots 0-42
  forms::DisposeForm();
  EXPECT_EQ(fake::OutstandingBlocks(), 1u);
  // The form record is used again, not created a second time.
  OneFieldForm();
  // One field takes two records, slots 0 and 1, on top of the form record kept from before.
  EXPECT_EQ(fake::OutstandingBlocks(), 1u + 2u);
  forms::DisposeForm();
  EXPECT_EQ(fake::OutstandingBlocks(), 1u);
}

TEST(DisposeForm, PutsEverySettingBackToItsDefault) {
  FreshEngine();
  OneFieldForm();
  forms::SetFormColours(14, 7, 0, 14, 7, 0, 15, 4);
  // This reference stays usable after DisposeForm because only the field records are released, so
  // the same record can be read before and after.
  forms::FormRecord& form = forms::CurrentFormRecord();
  // The fill colour sits between foreground and background in the call, not the record.
  EXPECT_EQ((std::vector<int>{form.ActiveFg, form.ActiveBg, form.ActiveFillFg, form.InactiveFg,
                              form.InactiveBg, form.InactiveFillFg, form.MsgFg, form.MsgBg}),
            (std::vector<int>{14, 0, 7, 14, 0, 7, 15, 4}));
  forms::SetEscapeAllowed(false);
  forms::SetFinishKey(13);
  form.CurrentField = 1;
  form.InsertMode = true;
  form.AllDrawn = true;
  form.FormKeyHook = [](input::KeyCode&, uint8_t&, uint8_t&) {};

  forms::DisposeForm();
  EXPECT_EQ((std::vector<int>{form.ActiveFg, form.ActiveBg, form.ActiveFillFg, form.InactiveFg,
                              form.InactiveBg, form.InactiveFillFg, form.MsgFg, form.MsgBg}),
            (std::vector<int>{15, 1, 0, 1, 7, 7, 14, 4}));
  // 196 is the code of F10, the default finish key.
  EXPECT_EQ(form.FinishKey, 196);
  EXPECT_TRUE(form.EscapeAllowed);
  EXPECT_FALSE(form.FieldsDefined);
  EXPECT_FALSE(form.InsertMode);
  EXPECT_FALSE(form.AllDrawn);
  // The default is the maximum of 42, not 0, so FieldsDefined is what tells that the form has no
  // fields.
  EXPECT_EQ(form.FieldCount, 42);
  EXPECT_EQ(form.CurrentField, 1);
  EXPECT_EQ(form.FormKeyHook, &forms::NoOpKeyHook);
  EXPECT_EQ(form.FillChar, 250);
}

TEST(PlaceField, IgnoresANeighbourBeyondTheForm) {
  FreshEngine();
  forms::CreateFields(2);
  // Gives all four neighbours the value 2, so that a kept one can be told from one written by the
  // second call.
  forms::PlaceField(1, 2, 2, 2, 2, 44, 20);
  // With two fields, 5 and 3 are out of range and leave the 2 in place, while 1 and 0 are stored.
  // Row 25 is the last valid row.
  forms::PlaceField(1, 5, 1, 0, 3, 10, 25);
  const forms::FieldRecord& f = forms::FieldRecordOf(1);
  EXPECT_EQ((std::vector<int>{f.UpField, f.DownField, f.PrevField, f.NextField}),
            (std::vector<int>{2, 1, 0, 2}));
  EXPECT_EQ(f.FieldCol, 10);
  EXPECT_EQ(f.FieldRow, 25);
}

}  // namespace
