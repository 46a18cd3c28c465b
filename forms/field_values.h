#pragma once
// Field text and values: the picture language, laying a text into its picture, the
// cursor after the text, binding fields to variables, and the conversions and checks
// between a field's text and its variable.
#include <cstdint>
#include <string_view>

#include "forms/form_records.h"
#include "text/bounded_string.h"

namespace quilmark::forms {

// Picture characters that take a typed character; every other one is a literal.
constexpr std::string_view PlaceholderChars = "#@*!";
constexpr bool IsPlaceholder(uint8_t ch) {
  return PlaceholderChars.find(char(ch)) != std::string_view::npos;
}

// Validation results: any result but FieldValid keeps the user in the field.
constexpr uint8_t FieldValid = 0;
constexpr uint8_t FieldInvalid = 1;

// The picture character shown at screen column COL of the field; 0, a literal, outside
// the picture.
uint8_t PictureCharAt(const FieldRecord& f, int col);
uint8_t CountPlaceholders(const FormText& picture);
// Position of placeholder number length(TEXT) + 1; length(PICTURE) + 1 when there is none.
uint8_t PlaceholderPos(const FormText& text, const FormText& picture);
uint8_t LastPlaceholderPos(const FormText& picture);
// The displayed form of TEXT, exactly as long as PICTURE, with the current form's FillChar
// in the placeholders that the text does not reach. SCROLL_START is the first text position
// shown by a left-justified field.
FormText MergePicture(const FormText& text, const FormText& picture, bool right_justify,
                      uint8_t scroll_start);
void ResetCursor(uint8_t field);
void ApplyFieldDefaults(uint8_t field);

// Binding. A text field takes at most as many characters as its variable holds.
void DefineTextVariable(uint8_t field, const BoundVariable& variable, const FormText& picture);
template <size_t N>
void DefineStringField(uint8_t field, text::BoundedString<N>& variable, const FormText& picture) {
  DefineTextVariable(field, BindText(variable), picture);
}
// A text of up to MAX_LEN characters (cut to 80 and to the variable's room) seen
// through a window of WINDOW_WIDTH cells (1-80) that scrolls over it.
void DefineScrollVariable(uint8_t field, const BoundVariable& variable, uint8_t max_len,
                          uint8_t window_width);
template <size_t N>
void DefineScrollTextField(uint8_t field, text::BoundedString<N>& variable, uint8_t max_len,
                           uint8_t window_width) {
  DefineScrollVariable(field, BindText(variable), max_len, window_width);
}
// Numeric fields start with the whole range of their type as bounds.
void DefineByteField(uint8_t field, uint8_t& variable, const FormText& picture);
void DefineWordField(uint8_t field, uint16_t& variable, const FormText& picture);
void DefineIntegerField(uint8_t field, int16_t& variable, const FormText& picture);
void DefineLongField(uint8_t field, int32_t& variable, const FormText& picture);
// The variable is a boolean byte: 0 false, anything else true.
void DefineYesNoField(uint8_t field, uint8_t& variable, const FormText& picture);
// Bounds are kept at the field's width (a byte field's 300 is 44), as its variable would.
void SetFieldBounds(uint8_t field, int32_t lower, int32_t upper);

FormText ValueText(uint8_t field);
void RefreshField(uint8_t field);
void StoreField(uint8_t field);
void ValidateField(uint8_t field, uint8_t& result);
uint8_t CheckRange(const FormText& text, int32_t lower, int32_t upper, uint8_t digits,
                   std::string_view largest_text);

}  // namespace quilmark::forms
