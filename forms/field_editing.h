#pragma once
// Putting fields on the screen and the editing keys inside one field: drawing in the
// active and inactive colours, the field's message over saved cells, cursor moves over
// the picture's placeholders, deleting, and typing in insert or overwrite mode.
#include <cstdint>

#include "forms/form_records.h"
#include "platform/platform.h"

namespace quilmark::forms {

// The cells under the message of the field being edited, laid out as SaveRegion
// leaves them: 80 cells, character then attribute.
constexpr uint8_t MessageSaveCells = platform::ScreenColumns;
struct MessageSaveArea {
  uint8_t Cells[MessageSaveCells * 2] = {};
};
// The longest message whose cells fit the save area (its stretch is one cell longer
// than the text), and the longest centred one, which must start at column 1 or later.
constexpr uint8_t MaxMessageLength = MessageSaveCells - 1;
constexpr uint8_t MaxCentredMessageLength = MessageSaveCells - 2;

void DrawFieldActive(uint8_t field);
void DrawFieldInactive(uint8_t field);
void DrawAllFields();
// Only for a field whose MsgCol is at most 80. A longer message is cut to fit.
void ShowFieldMessage(uint8_t field, MessageSaveArea& save_area);
void HideFieldMessage(uint8_t field, MessageSaveArea& save_area);
void ClearField(uint8_t field);

// These act on the current field.
void CursorRight();
void CursorLeft();  // leaves the screen cursor to the caller
void CursorHome();
void DeleteAtCursor();     // does not store the text
void BackspaceAtCursor();  // stores the text, even when nothing was deleted
void InsertChar(uint8_t ch);
void OverwriteChar(uint8_t ch);

}  // namespace quilmark::forms
