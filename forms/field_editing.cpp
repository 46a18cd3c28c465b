#include "forms/field_editing.h"

#include <algorithm>

#include "forms/field_values.h"
#include "screen/cursor.h"
#include "screen/direct_video.h"
#include "screen/regions.h"
#include "screen/save_restore.h"

namespace quilmark::forms {

namespace {

using platform::ScreenColumns;

void DrawField(uint8_t field, uint8_t fg, uint8_t bg, uint8_t fill_fg) {
  const FieldRecord& f = FieldRecordOf(field);
  FormText shown = MergePicture(f.EditText, f.Picture, f.RightJustify, f.ScrollStart);
  size_t first_fill = shown.Pos(CurrentFormRecord().FillChar);
  screen::PutText(f.FieldCol, f.FieldRow, fg, bg, shown);
  // The unfilled tail takes the fill colour as a whole, literals in it included.
  if (first_fill > 0)
    screen::PaintAttr(uint8_t(f.FieldCol + first_fill - 1), f.FieldRow,
                      uint8_t(f.FieldCol + shown.Length() - 1), f.FieldRow, fill_fg, bg);
}

// Steps the cursor's column in direction DIR until it stands on a placeholder. The scan
// stops at the picture's first and last cells, so a picture that ends in literals keeps
// the cursor on it.
void StepToPlaceholder(FieldRecord& f, int dir) {
  const int first = f.FieldCol, last = f.FieldCol + int(f.Picture.Length()) - 1;
  int col = f.CursorCol;
  do {
    if (col + dir < first || col + dir > last) break;
    col += dir;
  } while (!IsPlaceholder(PictureCharAt(f, col)));
  f.CursorCol = uint8_t(col);
}

// A scrolled window that reaches past the cell after the text moves back over the
// text, the cursor staying on its position, so that deleting at the window's left
// edge never leaves it showing only blanks while text remains.
void KeepTailInWindow(FieldRecord& f) {
  const int tail_start = int(f.EditText.Length()) + 2 - int(f.WindowWidth);
  const int start = std::min<int>(f.ScrollStart, std::max(tail_start, 1));
  f.ScrollStart = uint8_t(start);
  f.CursorCol = uint8_t(f.FieldCol + f.CursorPos - start);
}

}  // namespace

void DrawFieldActive(uint8_t field) {
  const FormRecord& form = CurrentFormRecord();
  DrawField(field, form.ActiveFg, form.ActiveBg, form.ActiveFillFg);
}

void DrawFieldInactive(uint8_t field) {
  const FormRecord& form = CurrentFormRecord();
  DrawField(field, form.InactiveFg, form.InactiveBg, form.InactiveFillFg);
}

void DrawAllFields() {
  FormRecord& form = CurrentFormRecord();
  for (uint8_t i = 1; i <= form.FieldCount; ++i) DrawFieldInactive(i);
  form.AllDrawn = true;
}

void ShowFieldMessage(uint8_t field, MessageSaveArea& save_area) {
  const FormRecord& form = CurrentFormRecord();
  FieldRecord& f = FieldRecordOf(field);
  size_t room = f.MsgCol == CentredMsgCol ? MaxCentredMessageLength : MaxMessageLength;
  if (f.MsgText.Length() > room) f.MsgText = f.MsgText.Copy(1, long(room));
  const size_t length = f.MsgText.Length();
  if (f.MsgCol == CentredMsgCol) f.MsgCol = uint8_t((ScreenColumns - length) / 2);
  screen::SaveRegion(f.MsgCol, f.MsgRow, uint8_t(f.MsgCol + length), f.MsgRow, save_area.Cells);
  screen::PutText(f.MsgCol, f.MsgRow, form.MsgFg, form.MsgBg, f.MsgText);
}

void HideFieldMessage(uint8_t field, MessageSaveArea& save_area) {
  const FieldRecord& f = FieldRecordOf(field);
  if (f.MsgCol == CentredMsgCol) return;  // never shown, nothing saved
  const size_t length = std::min<size_t>(f.MsgText.Length(), MaxMessageLength);
  screen::RestoreRegion(f.MsgCol, f.MsgRow, uint8_t(f.MsgCol + length), f.MsgRow, save_area.Cells);
}

void ClearField(uint8_t field) {
  FieldRecord& f = FieldRecordOf(field);
  f.EditText.Clear();
  f.ScrollStart = 1;
  ResetCursor(field);
}

void CursorRight() {
  FieldRecord& f = CurrentFieldRecord();
  const size_t length = f.EditText.Length();
  const bool moves = f.RightJustify ? f.CursorPos < length && f.CursorPos < f.MaxLen
                                    : f.CursorPos <= length && f.CursorPos < f.MaxLen;
  if (moves) {
    ++f.CursorPos;
    if (f.FieldKind != ScrollTextField) {
      StepToPlaceholder(f, +1);
    } else if (f.CursorPos > f.WindowWidth && f.CursorCol == f.FieldCol + f.WindowWidth - 1) {
      ++f.ScrollStart;
    } else {
      ++f.CursorCol;
    }
  }
  screen::SetCursorPos(f.CursorCol, f.FieldRow);
}

void CursorLeft() {
  FieldRecord& f = CurrentFieldRecord();
  // A right-justified text shorter than the field has a fill position at its left.
  const bool moves =
      f.CursorPos > 1 || (f.RightJustify && f.CursorPos == 1 && f.EditText.Length() != f.MaxLen);
  if (!moves) return;
  --f.CursorPos;
  if (f.FieldKind != ScrollTextField) {
    StepToPlaceholder(f, -1);
  } else if (f.ScrollStart > 1 && f.ScrollStart > f.CursorPos) {
    --f.ScrollStart;
  } else {
    --f.CursorCol;
  }
}

void CursorHome() {
  FieldRecord& f = CurrentFieldRecord();
  for (;;) {
    const uint8_t col = f.CursorCol, pos = f.CursorPos, start = f.ScrollStart;
    CursorLeft();
    if (f.CursorCol == col && f.ScrollStart == 1) break;
    // A window that cannot scroll back any further must not hold the loop.
    if (f.CursorCol == col && f.CursorPos == pos && f.ScrollStart == start) break;
  }
}

void DeleteAtCursor() {
  FieldRecord& f = CurrentFieldRecord();
  if (f.CursorPos == 0) return;
  f.EditText.Delete(f.CursorPos, 1);
  // The cursor keeps its column, which now shows the character left of the deleted one.
  if (f.RightJustify) --f.CursorPos;
}

void BackspaceAtCursor() {
  FieldRecord& f = CurrentFieldRecord();
  if (f.CursorPos > 1) {
    if (f.RightJustify) {
      f.EditText.Delete(f.CursorPos - 1, 1);
      --f.CursorPos;
    } else {
      CursorLeft();
      f.EditText.Delete(f.CursorPos, 1);
      if (f.FieldKind == ScrollTextField) KeepTailInWindow(f);
    }
  }
  StoreField(CurrentFormRecord().CurrentField);
}

void InsertChar(uint8_t ch) {
  FieldRecord& f = CurrentFieldRecord();
  if (f.EditText.Length() >= f.MaxLen) return;
  if (f.RightJustify) {
    // The text grows to the left; the cursor's column now shows CH.
    ++f.CursorPos;
    f.EditText.Insert(ch, f.CursorPos);
  } else {
    f.EditText.Insert(ch, f.CursorPos);
    CursorRight();
  }
}

void OverwriteChar(uint8_t ch) {
  FieldRecord& f = CurrentFieldRecord();
  if (f.RightJustify && f.CursorPos == 0) {
    f.EditText.Insert(ch, 1);
    f.CursorPos = 1;
    return;
  }
  f.EditText.Delete(f.CursorPos, 1);
  f.EditText.Insert(ch, f.CursorPos);
  CursorRight();
}

}  // namespace quilmark::forms
