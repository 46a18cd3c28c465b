#pragma once
// Field text and values: the picture language, laying a text into its picture, the
// cursor after the text, binding fields to variables, and the conversions and checks
// between a field's text and its variable.
#include <cstdint>
#include <string_view>

#include "forms/form_records.h"
#include "text/bounded_string.h"

namespace forms {

// Picture characters that take a typed character; every other one is a literal.
constexpr std::string_view PlaceholderChars = "#@*!";
constexpr bool IsPlaceholder(uint8_t ch) {
  return PlaceholderChars.find(char(ch)) != std::string_view::npos;
}

// Validation results: any result but FieldValid keeps the user in the field.
constexpr uint8_t FieldValid = 0;
constexpr uint8_t FieldInvalid = 1;
constexpr uint8_t FieldInvalidRebuilt = 2;  // never given here: an invalid text stays as typed

// The picture character shown at screen column COL of the field; 0, a literal, outside
// the picture.
uint8_t PictureCharAt(const FieldRecord& f, int col);
uint8_t CountPlaceholders(const FormText& Picture);
// Position of placeholder number length(Text) + 1; length(Picture) + 1 when there is none.
uint8_t PlaceholderPos(const FormText& Text, const FormText& Picture);
uint8_t LastPlaceholderPos(const FormText& Picture);
// The displayed form of TEXT, exactly as long as PICTURE, with the current form's FillChar
// in the placeholders that the text does not reach. START is the first text position
// shown by a left-justified field.
FormText MergePicture(const FormText& Text, const FormText& Picture, bool RightJustify,
                      uint8_t Start);
void ResetCursor(uint8_t Field);
void ApplyFieldDefaults(uint8_t Field);

// Binding. A text field takes at most as many characters as its variable holds.
void DefineTextVariable(uint8_t Field, const BoundVariable& Variable, const FormText& Picture);
template <size_t N>
void DefineStringField(uint8_t Field, text::BoundedString<N>& Variable, const FormText& Picture) {
  DefineTextVariable(Field, BindText(Variable), Picture);
}
// A text of up to MAX_LEN characters (cut to 80 and to the variable's room) seen
// through a window of WINDOW_WIDTH cells (1-80) that scrolls over it.
void DefineScrollVariable(uint8_t Field, const BoundVariable& Variable, uint8_t MaxLen,
                          uint8_t WindowWidth);
template <size_t N>
void DefineScrollTextField(uint8_t Field, text::BoundedString<N>& Variable, uint8_t MaxLen,
                           uint8_t WindowWidth) {
  DefineScrollVariable(Field, BindText(Variable), MaxLen, WindowWidth);
}
// Numeric fields start with the whole range of their type as bounds.
void DefineByteField(uint8_t Field, uint8_t& Variable, const FormText& Picture);
void DefineWordField(uint8_t Field, uint16_t& Variable, const FormText& Picture);
void DefineIntegerField(uint8_t Field, int16_t& Variable, const FormText& Picture);
void DefineLongField(uint8_t Field, int32_t& Variable, const FormText& Picture);
// The variable is a boolean byte: 0 false, anything else true.
void DefineYesNoField(uint8_t Field, uint8_t& Variable, const FormText& Picture);
// Bounds are kept at the field's width (a byte field's 300 is 44), as its variable would.
void SetFieldBounds(uint8_t Field, int32_t Lower, int32_t Upper);

FormText ValueText(uint8_t Field);
void RefreshField(uint8_t Field);
void StoreField(uint8_t Field);
void ValidateField(uint8_t Field, uint8_t& Result);
uint8_t CheckRange(const FormText& Text, int32_t Lower, int32_t Upper, uint8_t Digits,
                   std::string_view LargestText);

}  // namespace forms
