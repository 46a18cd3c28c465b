#include "forms/field_editing.h"

#include <gtest/gtest.h>

#include <string>

#include "forms/field_values.h"
#include "forms/form_test_machine.h"
#include "platform/fake/fake_backend.h"
#include "screen/direct_video.h"

using namespace quilmark;

namespace {

namespace fake = platform::fake;
using forms::test::Bound;
using forms::test::FreshEngine;
using forms::test::Shown;
using forms::test::TextFieldOn;

// Default colours: active 15 on 1 with fill 0, inactive 1 on 7 with fill 7.
constexpr uint8_t Active = 0x1F, ActiveFill = 0x10, Inactive = 0x71, InactiveFill = 0x77;

std::string AttrsAt(uint8_t x, uint8_t y, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    uint8_t a = fake::AttrAt(uint8_t(x + i), y);
    out += a == Active         ? 'a'
           : a == ActiveFill   ? 'f'
           : a == Inactive     ? 'i'
           : a == InactiveFill ? 'g'
                               : '?';
  }
  return out;
}

TEST(DrawField, TheUnfilledTailTakesTheFillColour) {
  struct Case {
    const char *picture, *text;
    bool right, active;
    const char *shown, *attrs;
  } cases[] = {
      {"(###)", "12", false, true, "(12_)", "aaaff"},  // the closing bracket too
      {"(###)", "12", false, false, "(12_)", "iiigg"},
      {"#####", "12", true, true, "___12", "fffff"},
      {"###", "123", false, true, "123", "aaa"},  // full: nothing to recolour
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    TextFieldOn(c.picture, c.text, c.right);
    c.active ? forms::DrawFieldActive(1) : forms::DrawFieldInactive(1);
    size_t n = std::string(c.picture).size();
    EXPECT_EQ(Shown(fake::TextAt(10, 5, n + 1)), c.shown + std::string(" "));
    EXPECT_EQ(AttrsAt(10, 5, n), c.attrs);
    EXPECT_EQ(fake::AttrAt(uint8_t(10 + n), 5), 0x07);
  }
}

// Editing operations by letter: < Left, > Right, h Home, e End, d Del, b Backspace,
// +C insert C, =C overwrite C.
void Edit(const char* ops) {
  for (const char* p = ops; *p; ++p) {
    switch (*p) {
      case '<': forms::CursorLeft(); break;
      case '>': forms::CursorRight(); break;
      case 'h': forms::CursorHome(); break;
      case 'e': forms::ResetCursor(1); break;
      case 'd': forms::DeleteAtCursor(); break;
      case 'b': forms::BackspaceAtCursor(); break;
      case '+': forms::InsertChar(uint8_t(*++p)); break;
      case '=': forms::OverwriteChar(uint8_t(*++p)); break;
    }
  }
}

TEST(FieldEditing, CursorMovesAndTextChanges) {
  struct Case {
    const char *picture, *text;
    bool right;
    const char *ops, *result;
    int cursor_pos, picture_pos;
    const char* variable;  // what the field stored
  } cases[] = {
      // Moves skip literals and stop at the text's ends.
      {"##-##", "12", false, "<", "12", 2, 2, "12"},
      {"##-##", "12", false, "<<<", "12", 1, 1, "12"},
      {"##-##", "12", false, "<>", "12", 3, 4, "12"},
      {"##-##", "12", false, ">", "12", 3, 4, "12"},
      {"##-##", "1234", false, ">", "1234", 4, 5, "1234"},
      // A full field ending in a literal: End rests after the text, on the literal, and
      // no move leads back there but End.
      {"##.", "12", false, "<>", "12", 2, 2, "12"},
      {"(###)", "123", false, "hhe", "123", 4, 5, "123"},
      // Right-justified: a fill position left of a text shorter than the field.
      {"#####", "123", true, "<<<", "123", 0, 2, "123"},
      {"#####", "123", true, "<<<<", "123", 0, 2, "123"},
      {"#####", "12345", true, "h", "12345", 1, 1, "12345"},
      {"#####", "12", true, "+3", "123", 3, 5, "12"},
      {"#####", "12", true, "=3", "13", 2, 5, "12"},
      {"#####", "12", true, "<<=9", "912", 1, 3, "12"},
      {"#####", "123", true, "d", "12", 2, 5, "123"},
      {"#####", "123", true, "b", "13", 2, 5, "13"},
      {"#####", "123", true, "hd", "123", 0, 2, "123"},  // nothing under the fill position
      // Left-justified typing.
      {"*****", "AB", false, "=C", "ABC", 4, 4, "AB"},
      {"*****", "AB", false, "h+C", "CAB", 2, 2, "AB"},
      {"***", "ABC", false, "+X", "ABC", 3, 3, "ABC"},
      {"***", "ABC", false, "=X", "ABX", 3, 3, "ABC"},
      // Del does not store; Backspace does, even when it deletes nothing.
      {"*****", "abc", false, "d", "abc", 4, 4, "abc"},
      {"*****", "abc", false, "hd", "bc", 1, 1, "abc"},
      {"*****", "abc", false, "hdb", "bc", 1, 1, "bc"},
      {"*****", "abc", false, "b", "ab", 3, 3, "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture + std::string(" ") + c.text + " " + c.ops);
    forms::FieldRecord& f = TextFieldOn(c.picture, c.text, c.right);
    Edit(c.ops);
    EXPECT_EQ(f.EditText, c.result);
    EXPECT_EQ(f.CursorPos, c.cursor_pos);
    EXPECT_EQ(f.CursorCol - f.FieldCol + 1, c.picture_pos);
    EXPECT_EQ(Bound, c.variable);
  }
}

TEST(FieldEditing, CursorRightPlacesTheScreenCursorEvenWithoutAMove) {
  TextFieldOn("##-##", "1234", false);
  forms::CursorRight();
  EXPECT_EQ(fake::CursorX(), 14);
  EXPECT_EQ(fake::CursorY(), 5);
}

TEST(ScrollTextField, TheWindowFollowsTheCursor) {
  struct Case {
    const char *text, *ops;
    int cursor_pos, cell, scroll_start;
    const char* window;
  } cases[] = {
      // End shows the tail of the text, the cursor after it on the window's last cell.
      {"ABCDEFGHIJKLMNO", "", 16, 10, 7, "GHIJKLMNO_"},
      {"ABCDEFGHIJKLMNO", "h", 1, 1, 1, "ABCDEFGHIJ"},
      {"ABCDEFGHIJKLMNO", "h>", 2, 2, 1, "ABCDEFGHIJ"},
      {"ABCDEFGHIJKLMNO", "h>>>>>>>>>>", 11, 10, 2, "BCDEFGHIJK"},
      {"ABCDEFGHIJKLMNO", "h>>>>>>>>>>h", 1, 1, 1, "ABCDEFGHIJ"},
      {"ABCDEFGHIJKL", "e<<<<<<<<<<<<", 1, 1, 1, "ABCDEFGHIJ"},
      {"ABCDEFGHI", "", 10, 10, 1, "ABCDEFGHI_"},
      {"ABCDEFGHIJ", "", 11, 10, 2, "BCDEFGHIJ_"},
      // End after deleting in a scrolled window puts the window back over the tail.
      {"ABCDEFGHIJKL", "<<<<<<<<ddddddde", 6, 6, 1, "ABCDL_____"},
      {"", "=x=y", 3, 3, 1, "xy________"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + std::string(" ") + c.ops);
    FreshEngine();
    forms::CreateFields(1);
    forms::PlaceField(1, 1, 1, 1, 1, 10, 5);
    Bound.Assign(c.text);
    forms::DefineScrollTextField(1, Bound, 40, 10);
    forms::FieldRecord& f = forms::FieldRecordOf(1);
    Edit(c.ops);
    EXPECT_EQ(f.CursorPos, c.cursor_pos);
    EXPECT_EQ(f.CursorCol - f.FieldCol + 1, c.cell);
    EXPECT_EQ(f.ScrollStart, c.scroll_start);
    forms::DrawFieldActive(1);
    EXPECT_EQ(Shown(fake::TextAt(10, 5, 11)), c.window + std::string(" "));
  }
}

TEST(FieldMessage, CentredOnceAndTheCellsUnderItGivenBack) {
  TextFieldOn("***", "");
  for (uint8_t x = 1; x <= 80; ++x) screen::PutText(x, 3, 2, 0, "x");
  const std::string row = fake::RowText(3);
  forms::SetFieldMessage(1, "Twenty characters!!!", 0, 3);
  forms::MessageSaveArea area;
  forms::ShowFieldMessage(1, area);
  EXPECT_EQ(forms::FieldRecordOf(1).MsgCol, 30);
  EXPECT_EQ(fake::TextAt(30, 3, 20), "Twenty characters!!!");
  EXPECT_EQ(fake::AttrAt(30, 3), 0x4E);  // 14 on 4
  forms::HideFieldMessage(1, area);
  EXPECT_EQ(fake::RowText(3), row);
  EXPECT_EQ(fake::AttrAt(30, 3), 0x02);
  // The column stays where it was worked out.
  forms::ShowFieldMessage(1, area);
  EXPECT_EQ(forms::FieldRecordOf(1).MsgCol, 30);
}

TEST(FieldMessage, ATooLongMessageIsCutToTheSaveArea) {
  struct Case {
    uint8_t col;
    size_t length, kept;
    uint8_t shown_at;
  } cases[] = {{1, 90, 79, 1}, {0, 90, 78, 1}, {0, 79, 78, 1}, {1, 79, 79, 1}, {0, 78, 78, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.col) << " " << c.length);
    TextFieldOn("***", "");
    forms::SetFieldMessage(1, forms::FormText(std::string(c.length, 'm')), c.col, 3);
    forms::MessageSaveArea area;
    forms::ShowFieldMessage(1, area);
    const forms::FieldRecord& f = forms::FieldRecordOf(1);
    EXPECT_EQ(f.MsgText.Length(), c.kept);
    EXPECT_EQ(f.MsgCol, c.shown_at);
    EXPECT_EQ(fake::TextAt(c.shown_at, 3, c.kept), std::string(c.kept, 'm'));
    forms::HideFieldMessage(1, area);
    EXPECT_EQ(fake::RowText(3), std::string(80, ' '));
  }
}

}  // namespace
