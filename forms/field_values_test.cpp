/*
 * Checks the conversions between a picture, a field's text and its bound variable, largely as
 * tables of cases whose rows are named by SCOPED_TRACE when they fail. The tests by kind go
 * through DefineKind, which builds a fresh one-field form, and then read or set the field's record
 * directly instead of typing keys. They share Vars: a test fills it, DefineKind binds field 1 to
 * the member of the wanted kind, and VariableOf reads the outcome back. Vars has to be filled
 * first, because defining a field already loads its text from the variable.
 */
#include "forms/field_values.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "forms/form_test_machine.h"

using namespace quilmark;

namespace {

using forms::FormText;
using forms::test::FreshEngine;
using forms::test::Shown;
using forms::test::TextFieldOn;

// A right-justified text puts its last character into the last placeholder. "12345" has five
// characters for the six placeholders of "###,###", so the first placeholder gets the fill and the
// comma keeps its place: "_12,345". In the scrolled rows start 3 skips "ab", and start 6 leaves
// only "fg" and three fills.
TEST(MergePicture, LaysTheTextIntoThePlaceholders) {
  struct Case {
    const char *text, *picture;
    bool right;
    uint8_t start;
    const char* shown;
  } cases[] = {
      {"123", "(###) ###-####", false, 1, "(123) ___-____"},
      {"12345", "###,###", true, 1, "_12,345"},
      {"", "**", false, 1, "__"},
      {"ABC", "**", false, 1, "AB"},
      {"ABC", "**", true, 1, "BC"},  // the last characters find the placeholders
      {"12", "$###", true, 1, "$_12"},
      {"", "--", false, 1, "--"},
      // A scrolled window: past the picture's end every position is a placeholder.
      {"abcdefg", "*****", false, 3, "cdefg"},
      {"abcdefg", "*****", false, 6, "fg___"},
  };
  // MergePicture takes its fill character from the current form, so a form must exist before the
  // first case, although no field is ever defined.
  FreshEngine();
  forms::CreateFields(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture + std::string(" / ") + c.text);
    EXPECT_EQ(Shown(forms::MergePicture(c.text, c.picture, c.right, c.start).Str()), c.shown);
  }
}

// "(###)" has its placeholders at positions 2 to 4. After "12" the third one is next, at 4; after
// "123" a fourth is missing, so the answer is the picture's length 5 plus 1. Without placeholders
// the last position is 0, while the next one is still length plus 1.
TEST(PlaceholderPos, CountsPlaceholdersFromTheLeft) {
  struct Case {
    const char *text, *picture;
    int pos, last;
  } cases[] = {
      {"", "(###)", 2, 4}, {"12", "(###)", 4, 4}, {"123", "(###)", 6, 4},
      {"", "--", 3, 0},    {"", "#@*!", 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture + std::string(" / ") + c.text);
    EXPECT_EQ(forms::PlaceholderPos(c.text, c.picture), c.pos);
    EXPECT_EQ(forms::LastPlaceholderPos(c.picture), c.last);
  }
}

// The cursor has two positions that need not agree: CursorPos counts characters of the text,
// picture_pos counts cells of the picture, literals included. In "##-##" after "123" the fourth
// character stands in cell 5, behind the hyphen. In the right-justified rows CursorPos is the
// text's length, 0 when empty, and the screen cursor stays on the last placeholder.
TEST(ResetCursor, PutsTheCursorAfterTheText) {
  const std::string stars(22, '*');
  const std::string name(22, 'n');
  struct Case {
    std::string picture, text;
    bool right;
    int cursor_pos, picture_pos;
  } cases[] = {
      {stars, "", false, 1, 1},
      {stars, name, false, 22, 22},
      {"##-##", "123", false, 4, 5},
      {"##-##", "1234", false, 4, 5},
      // Full, and the picture ends in literals: the cursor rests on the last one, after
      // the text; full and ending in a placeholder, on that placeholder.
      {"(###)", "123", false, 4, 5},
      {"(##).", "12", false, 3, 5},
      {"*-*-", "abc", false, 2, 3},  // more text than placeholders: on the last one shown
      {"#####", "12", true, 2, 5},
      {"#####", "", true, 0, 5},
      {"$##.", "1", true, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture + " / " + c.text);
    forms::FieldRecord& f = TextFieldOn(c.picture.c_str(), c.text.c_str(), c.right);
    EXPECT_EQ(f.CursorPos, c.cursor_pos);
    // CursorCol is an absolute screen column; this turns it into a picture position counted from
    // 1.
    EXPECT_EQ(f.CursorCol - f.FieldCol + 1, c.picture_pos);
  }
}

// The picture offers ten placeholders but the variable holds five characters, so MaxLen is the
// smaller number. The cursor starts after "abc", in the fourth cell, column 47.
TEST(DefineStringField, TakesNoMoreThanTheVariableHolds) {
  FreshEngine();
  forms::CreateFields(1);
  forms::PlaceField(1, 1, 1, 1, 1, 44, 20);
  text::BoundedString<5> small = "abc";
  forms::DefineStringField(1, small, "**********");
  const forms::FieldRecord& f = forms::FieldRecordOf(1);
  EXPECT_EQ(f.MaxLen, 5);
  EXPECT_EQ(f.EditText, "abc");
  EXPECT_EQ(f.CursorCol, 44 + 3);
}

// Rows with Min and Max as bounds leave the bounds nothing to refuse within 32 bits, which
// isolates the other checks: "999999" fails there with 5 digits, while "32768" passes although it
// exceeds the largest text. Text that is empty or not a number is refused, but a leading blank and
// "$" hexadecimal are read.
TEST(CheckRange, BoundsThenLength) {
  constexpr int32_t Min = std::numeric_limits<int32_t>::min();
  constexpr int32_t Max = std::numeric_limits<int32_t>::max();
  struct Case {
    const char* text;
    int32_t lower, upper;
    uint8_t digits;
    const char* largest;
    int result;
  } cases[] = {
      {"255", 0, 255, 2, "255", 0},
      {"256", 0, 255, 2, "255", 1},
      {"1000", 0, 255, 2, "255", 1},  // passes the length test, fails the bound
      {"1000", 0, 5000, 2, "255", 0},
      {"-1", 0, 255, 2, "255", 1},
      {"$FF", 0, 255, 2, "255", 0},
      {" 7", 0, 255, 2, "255", 0},
      {"", 0, 255, 2, "255", 1},
      {"12a", 0, 255, 2, "255", 1},
      {"32768", -32768, 32767, 5, "32767", 1},  // only the bound refuses it
      {"32768", Min, Max, 5, "32767", 0},
      {"999999", Min, Max, 5, "32767", 1},  // the length test, whatever the bounds
      {"2147483648", Min, Max, 11, "2147483647", 1},
      {"-2147483648", Min, Max, 11, "2147483647", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(forms::CheckRange(c.text, c.lower, c.upper, c.digits, c.largest), c.result);
  }
}

// Every kind's variable, bound to field 1 of a fresh form.
struct Variables {
  uint8_t byte_var = 0;
  uint16_t word_var = 0;
  int16_t integer_var = 0;
  int32_t long_var = 0;
  uint8_t yes_no = 0;
} Vars;

// Each call discards the former form, so bounds, flags and texts set by an earlier case cannot
// leak into the next. Changes to field 1's record must therefore come after this call.
void DefineKind(forms::FieldKind kind) {
  FreshEngine();
  forms::CreateFields(1);
  forms::PlaceField(1, 1, 1, 1, 1, 10, 5);
  // Eleven placeholders are just enough for the longest number, "-2147483648", so the picture cuts
  // no value short.
  const char* picture = "###########";
  switch (kind) {
    case forms::ByteField: forms::DefineByteField(1, Vars.byte_var, picture); break;
    case forms::WordField: forms::DefineWordField(1, Vars.word_var, picture); break;
    case forms::IntegerField: forms::DefineIntegerField(1, Vars.integer_var, picture); break;
    case forms::LongField: forms::DefineLongField(1, Vars.long_var, picture); break;
    default: forms::DefineYesNoField(1, Vars.yes_no, "!"); break;
  }
}

// Widening to 32 bits lets one comparison serve all kinds: a word of 65535 stays 65535 and an
// integer of -5 stays -5.
int32_t VariableOf(forms::FieldKind kind) {
  switch (kind) {
    case forms::ByteField: return Vars.byte_var;
    case forms::WordField: return Vars.word_var;
    case forms::IntegerField: return Vars.integer_var;
    case forms::LongField: return Vars.long_var;
    default: return Vars.yes_no;
  }
}

// A number too large for its variable keeps only the low bits: 300 - 256 = 44 in a byte, 70000 -
// 65536 = 4464 in a word. Text that is no number stores 0, and only a capital "Y" stores true.
TEST(StoreField, ConvertsTheTextByKind) {
  struct Case {
    forms::FieldKind kind;
    const char* text;
    int32_t stored;
  } cases[] = {
      {forms::ByteField, "300", 44},   {forms::WordField, "70000", 4464},
      {forms::IntegerField, "-5", -5}, {forms::LongField, "-70000", -70000},
      {forms::LongField, "12-", 0},    {forms::LongField, "", 0},
      {forms::YesNoField, "Y", 1},     {forms::YesNoField, "y", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starting from 7 shows that StoreField really wrote the variable: an expected 0 could not be
    // told from an untouched 0.
    Vars = {7, 7, 7, 7, 7};
    DefineKind(c.kind);
    forms::FieldRecordOf(1).EditText.Assign(c.text);
    forms::StoreField(1);
    EXPECT_EQ(VariableOf(c.kind), c.stored);
  }
}

// BlankWhenZero empties a numeric zero but not a yes/no field, whose 0 still shows "N". A boolean
// byte of 7 counts as true and shows "Y".
TEST(ValueText, ShowsTheVariableByKind) {
  struct Case {
    forms::FieldKind kind;
    Variables vars;
    bool blank_when_zero;
    const char* text;
  } cases[] = {
      {forms::ByteField, {0, 0, 0, 0, 0}, true, ""},
      {forms::ByteField, {0, 0, 0, 0, 0}, false, "0"},
      {forms::ByteField, {255, 0, 0, 0, 0}, true, "255"},
      {forms::WordField, {0, 65535, 0, 0, 0}, true, "65535"},
      {forms::IntegerField, {0, 0, -32768, 0, 0}, true, "-32768"},
      {forms::LongField, {0, 0, 0, -2147483647 - 1, 0}, true, "-2147483648"},
      {forms::YesNoField, {0, 0, 0, 0, 7}, true, "Y"},
      {forms::YesNoField, {0, 0, 0, 0, 0}, true, "N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Vars = c.vars;
    DefineKind(c.kind);
    // Defining the field has already run by now, so the flag affects only later conversions. The
    // test therefore checks what ValueText returns, not the EditText that was loaded earlier.
    forms::FieldRecordOf(1).BlankWhenZero = c.blank_when_zero;
    EXPECT_EQ(forms::ValueText(1), c.text);
  }
}

TEST(ValidateField, ByKindWithTheFieldsBounds) {
  struct Case {
    forms::FieldKind kind;
    const char* text;
    bool empty_allowed;
    int32_t lower, upper;
    int result;
  } cases[] = {
      {forms::LongField, "", true, 1, 9, 0},  // empty passes whatever the kind
      {forms::LongField, "", false, 1, 9, 1},
      {forms::ByteField, "256", true, 0, 255, 1},
      {forms::ByteField, "200", true, 0, 300, 1},  // a byte's bound of 300 is 44
      {forms::WordField, "65535", true, 0, 65535, 0},
      {forms::IntegerField, "32768", true, -32768, 32767, 1},
      {forms::IntegerField, "-7", true, -10, 10, 0},
      {forms::YesNoField, "y", true, 0, 0, 1},
      {forms::YesNoField, "N", true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Vars = {};
    DefineKind(c.kind);
    // The bounds must be set after the definition, which puts the type's whole range in their
    // place. For a byte field the upper bound 300 becomes 300 - 256 = 44, and so "200" is refused.
    forms::SetFieldBounds(1, c.lower, c.upper);
    forms::FieldRecord& f = forms::FieldRecordOf(1);
    f.EditText.Assign(c.text);
    f.EmptyAllowed = c.empty_allowed;
    // 9 is neither FieldValid nor FieldInvalid, so a ValidateField that left the result unwritten
    // would fail the check.
    uint8_t result = 9;
    forms::ValidateField(1, result);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(f.EditText, c.text);  // an invalid text stays as typed
  }
}

// Validating is not free of side effects here: a blank flips the variable and replaces the text by
// the new answer. From 5, which counts as true, it goes to 0 and "N"; from 0 to 1 and "Y". The
// blank is gone afterwards, so validating again does not flip it back.
TEST(ValidateField, ABlankTurnsTheYesNoAnswerRound) {
  for (uint8_t before : {0, 1, 5}) {
    SCOPED_TRACE(int(before));
    Vars = {};
    Vars.yes_no = before;
    DefineKind(forms::YesNoField);
    forms::FieldRecordOf(1).EditText.Assign(" ");
    uint8_t result = 9;
    forms::ValidateField(1, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Vars.yes_no, before ? 0 : 1);
    EXPECT_EQ(forms::FieldRecordOf(1).EditText, before ? "N" : "Y");
  }
}

// The cursor position 3 follows from the two characters of "-7". The word field's upper bound of
// 65535 is beyond int16_t, which is why bounds are held wider than the variable.
TEST(DefineNumericField, TakesTheValueAndTheTypesWholeRange) {
  Vars = {};
  Vars.integer_var = -7;
  DefineKind(forms::IntegerField);
  EXPECT_EQ(forms::FieldRecordOf(1).EditText, "-7");
  EXPECT_EQ(forms::FieldRecordOf(1).CursorPos, 3);
  EXPECT_EQ(forms::FieldRecordOf(1).LowerBound, -32768);
  EXPECT_EQ(forms::FieldRecordOf(1).UpperBound, 32767);
  DefineKind(forms::WordField);
  EXPECT_EQ(forms::FieldRecordOf(1).LowerBound, 0);
  EXPECT_EQ(forms::FieldRecordOf(1).UpperBound, 65535);
}

}  // namespace
