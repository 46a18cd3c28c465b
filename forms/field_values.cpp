/*
 * Carries values between a program's variables and the text edited in form fields, and works out
 * which screen cell each character and the cursor take. Defining a field binds its variable,
 * applies the defaults and places the cursor; afterwards RefreshField goes from variable to text
 * and StoreField from text to variable, both through the shared field record. Typing changes only
 * the record's text, so the two can differ until one of these runs. Numeric kinds are told apart
 * by one table, while text kinds use the functions their binding carries. Text and picture
 * positions count from 1, and position 1 stands at column FieldCol.
 */
#include "forms/field_values.h"

#include <algorithm>
#include <limits>
#include <string>

#include "text/conversions.h"
#include "text/text_utils.h"

namespace quilmark::forms {

namespace {

// How each numeric kind reads, writes and checks its variable.
struct NumericKind {
  forms::FieldKind Kind;
  // The longest text that CheckRange accepts on its value alone; a longer one is also compared
  // with LargestText.
  uint8_t Digits;
  std::string_view LargestText;
  int32_t Lowest, Highest;
  // Values pass through int32_t, which holds the full range of each kind, so one range check
  // serves them all.
  int32_t (*Read)(const void* variable);
  void (*Write)(void* variable, const FormText& text);
  int32_t (*Fit)(int32_t value);  // to the variable's width
};

// The cast is unchecked: the binding keeps only an address, so the field's kind must name the type
// that was bound.
template <typename T>
T& As(void* variable) {
  return *static_cast<T*>(variable);
}
template <typename T>
const T& As(const void* variable) {
  return *static_cast<const T*>(variable);
}
template <typename T>
constexpr int32_t Lowest() {
  return int32_t(std::numeric_limits<T>::min());
}
template <typename T>
constexpr int32_t Highest() {
  return int32_t(std::numeric_limits<T>::max());
}

// A variable takes what the text converts to, 0 while the text is incomplete; a byte
// or a word keeps the low bits of the conversion.
const NumericKind NumericKinds[] = {
    {ByteField, 2, "255", Lowest<uint8_t>(), Highest<uint8_t>(),
     [](const void* v) { return int32_t(As<uint8_t>(v)); },
     [](void* v, const FormText& t) { As<uint8_t>(v) = uint8_t(text::TextToWord(t)); },
     [](int32_t x) { return int32_t(uint8_t(x)); }},
    {WordField, 4, "65535", Lowest<uint16_t>(), Highest<uint16_t>(),
     [](const void* v) { return int32_t(As<uint16_t>(v)); },
     [](void* v, const FormText& t) { As<uint16_t>(v) = text::TextToWord(t); },
     [](int32_t x) { return int32_t(uint16_t(x)); }},
    {IntegerField, 5, "32767", Lowest<int16_t>(), Highest<int16_t>(),
     [](const void* v) { return int32_t(As<int16_t>(v)); },
     [](void* v, const FormText& t) { As<int16_t>(v) = int16_t(text::TextToWord(t)); },
     [](int32_t x) { return int32_t(int16_t(x)); }},
    {LongField, 11, "2147483647", Lowest<int32_t>(), Highest<int32_t>(),
     [](const void* v) { return As<int32_t>(v); },
     [](void* v, const FormText& t) { As<int32_t>(v) = text::TextToLong(t); },
     [](int32_t x) { return x; }},
};

// Gives null for text and yes/no kinds, which have no row in the table; callers take null to mean
// that no numeric rules apply.
const NumericKind* NumericKindOf(forms::FieldKind kind) {
  for (const NumericKind& k : NumericKinds)
    if (k.Kind == kind) return &k;
  return nullptr;
}

bool IsTextKind(forms::FieldKind kind) { return kind == TextField || kind == ScrollTextField; }

// The record keeps the variable's address, so the variable must live as long as the field is used.
void DefineNumeric(uint8_t field, forms::FieldKind kind, void* variable, const FormText& picture) {
  CheckFieldNumber(field);
  FieldRecord& f = FieldRecordOf(field);
  f.FieldKind = kind;
  // Only the address is given here, without text functions, so ReadText and WriteText may be
  // called for text kinds only.
  f.BoundVar = BoundVariable{variable};
  f.Picture = picture;
  f.MaxLen = CountPlaceholders(picture);
  f.ScrollStart = 1;
  const NumericKind* numeric = NumericKindOf(kind);
  f.LowerBound = numeric ? numeric->Lowest : 0;
  f.UpperBound = numeric ? numeric->Highest : 0;
  // The text is taken after the defaults, so that BlankWhenZero already holds.
  ApplyFieldDefaults(field);
  // ApplyFieldDefaults has already placed the cursor, but for the old text; this loads the new
  // text and places it again.
  RefreshField(field);
}

}  // namespace

// COL is a screen column. With FieldCol 10 and the picture "##-##", column 12 gives the hyphen; a
// column outside the picture gives 0.
uint8_t PictureCharAt(const FieldRecord& f, int col) {
  int pos = col - f.FieldCol + 1;
  return pos >= 1 && size_t(pos) <= f.Picture.Length() ? f.Picture.At(size_t(pos)) : 0;
}

uint8_t CountPlaceholders(const FormText& picture) {
  return uint8_t(std::count_if(picture.View().begin(), picture.View().end(),
                               [](char c) { return IsPlaceholder(uint8_t(c)); }));
}

// Finds the cell for the character after TEXT. For "12" in "##-##" the third placeholder is
// wanted, which is position 4. When the text fills every placeholder the result is one past the
// picture.
uint8_t PlaceholderPos(const FormText& text, const FormText& picture) {
  size_t wanted = text.Length() + 1, seen = 0;
  for (size_t i = 1; i <= picture.Length(); ++i)
    if (IsPlaceholder(picture.At(i)) && ++seen == wanted) return uint8_t(i);
  return uint8_t(picture.Length() + 1);
}

// For "(###)" this is 4; a picture without placeholders gives 0.
uint8_t LastPlaceholderPos(const FormText& picture) {
  for (size_t i = picture.Length(); i >= 1; --i)
    if (IsPlaceholder(picture.At(i))) return uint8_t(i);
  return 0;
}

FormText MergePicture(const FormText& text, const FormText& picture, bool right_justify,
                      uint8_t scroll_start) {
  const uint8_t fill = CurrentFormRecord().FillChar;
  const size_t width = picture.Length();
  FormText shown(std::string(width, char(fill)));
  if (right_justify) {
    // Filling runs from the right end, so a short text leaves its fill at the left: "12" in
    // "#####" takes cells 4 and 5. If the text is too long, its first characters are the ones
    // dropped.
    size_t j = text.Length();
    for (size_t i = width; i >= 1; --i) {
      uint8_t c = picture.At(i);
      if (!IsPlaceholder(c)) {
        shown.Set(i, c);
      } else if (j > 0) {
        shown.Set(i, text.At(j--));
      }
    }
    return shown;
  }
  // Past the picture's end a scrolled window goes on with placeholders.
  const size_t start = std::max<size_t>(scroll_start, 1);
  // Literals take up cells but no text, so cell i shows character i less the literals passed so
  // far. In "(###)" the bracket makes cell 2 show character 1.
  size_t literals = 0;
  for (size_t i = start; i < start + width; ++i) {
    // With a window of 10 cells scrolled to 7, i runs from 7 to 16, so cells 11 to 16 lie past the
    // picture. A text of 15 characters then shows characters 7 to 15 and one fill.
    uint8_t c = i <= width ? picture.At(i) : '*';
    size_t out = i - start + 1;
    if (!IsPlaceholder(c)) {
      shown.Set(out, c);
      ++literals;
    } else if (i - literals <= text.Length()) {
      shown.Set(out, text.At(i - literals));
    }
  }
  return shown;
}

// Puts the cursor where typing goes on, at the end of the text. It reads RightJustify, the kind,
// the picture, MaxLen and the window width, so these must be set first.
void ResetCursor(uint8_t field) {
  FieldRecord& f = FieldRecordOf(field);
  const size_t length = f.EditText.Length();
  if (f.RightJustify) {
    f.CursorCol = uint8_t(f.FieldCol - 1 + LastPlaceholderPos(f.Picture));
    // An empty text gives position 0, the fill position at the left of the text, which InsertChar
    // and OverwriteChar expect.
    f.CursorPos = uint8_t(length);
    return;
  }
  if (f.FieldKind == ScrollTextField) {
    // After the text, with the text's tail in the window; the cursor on its last cell
    // once the text runs past it.
    f.CursorPos = uint8_t(std::clamp<size_t>(length + 1, 1, std::max<uint8_t>(f.MaxLen, 1)));
    const int window = std::max<int>(f.WindowWidth, 1);
    // With 15 characters, MaxLen 40 and a window of 10, CursorPos is 16 and the window starts at
    // 7, which puts the cursor on the tenth cell.
    f.ScrollStart = uint8_t(std::max(int(f.CursorPos) - window + 1, 1));
    f.CursorCol = uint8_t(f.FieldCol + f.CursorPos - f.ScrollStart);
    return;
  }
  if (length == 0) {
    f.CursorPos = 1;
    f.ScrollStart = 1;
  } else {
    f.CursorPos = uint8_t(std::min<size_t>(length + 1, f.MaxLen));
  }
  int p = PlaceholderPos(f.EditText, f.Picture);
  // MaxLen can be below the placeholder count when the variable has less room. The test for MaxLen
  // above 0 keeps the subtraction below from wrapping.
  if (length >= f.MaxLen && f.MaxLen > 0 && CountPlaceholders(f.Picture) >= f.MaxLen) {
    // A full field: the cursor stands on the placeholder of its last character, so that
    // the cell drawn and the character edited are the same...
    FormText before(std::string(f.MaxLen - 1u, ' '));
    p = PlaceholderPos(before, f.Picture);
    // ...unless only literals follow it and the whole text is shown: then it rests on the
    // picture's last cell, after the text, where Backspace takes the last character and
    // Del and typing take nothing.
    if (length == f.MaxLen && p == LastPlaceholderPos(f.Picture) &&
        size_t(p) < f.Picture.Length()) {
      // For "123" in "(###)" the last placeholder is 4 and the picture ends at 5, so the cursor
      // rests on cell 5 with CursorPos 4. In "##-##" the last placeholder is the last cell, and a
      // full field keeps CursorPos 4 on cell 5.
      p = int(f.Picture.Length());
      f.CursorPos = uint8_t(f.MaxLen + 1);
    }
  }
  f.CursorCol = uint8_t(f.FieldCol + std::max(p, 1) - 1);
}

void ApplyFieldDefaults(uint8_t field) {
  FieldRecord& f = FieldRecordOf(field);
  f.EmptyAllowed = DefaultEmptyAllowed;
  f.BlankWhenZero = DefaultBlankWhenZero;
  f.RightJustify = DefaultRightJustify;
  f.ClearOnFirstKey = DefaultClearOnFirstKey;
  f.AllowedChars = DefaultAllowedChars;
  f.ForbiddenChars = DefaultForbiddenChars;
  // This comes last because the cursor's place depends on the RightJustify just set.
  ResetCursor(field);
}

void DefineTextVariable(uint8_t field, const BoundVariable& variable, const FormText& picture) {
  CheckFieldNumber(field);
  FieldRecord& f = FieldRecordOf(field);
  f.FieldKind = TextField;
  f.BoundVar = variable;
  // The text can be read before the defaults, since BlankWhenZero affects numeric kinds only; the
  // cursor is then placed once, by ApplyFieldDefaults.
  f.EditText = variable.ReadText(variable.Address);
  f.Picture = picture;
  // Typing never puts more into the field than the variable can take.
  f.MaxLen = std::min(CountPlaceholders(picture), variable.TextRoom);
  f.ScrollStart = 1;
  ApplyFieldDefaults(field);
}

void DefineScrollVariable(uint8_t field, const BoundVariable& variable, uint8_t max_len,
                          uint8_t window_width) {
  CheckFieldNumber(field);
  FieldRecord& f = FieldRecordOf(field);
  f.FieldKind = ScrollTextField;
  f.BoundVar = variable;
  f.EditText = variable.ReadText(variable.Address);
  // The picture is the window: every cell of it a placeholder, so the two stay in step.
  f.WindowWidth = std::clamp<uint8_t>(window_width, 1, uint8_t(FormText::Capacity));
  f.Picture = std::string(f.WindowWidth, '*');
  // The limit is separate from the window width, which is what lets a text of 40 scroll through 10
  // cells. TextRoom must be at least 1, as std::clamp needs its low limit not to exceed its high
  // one.
  f.MaxLen = std::clamp<uint8_t>(max_len, 1, variable.TextRoom);
  f.ScrollStart = 1;
  ApplyFieldDefaults(field);
}

// The typed reference in each of these functions ties the kind to the variable's width, which the
// record itself no longer knows.
void DefineByteField(uint8_t field, uint8_t& variable, const FormText& picture) {
  DefineNumeric(field, ByteField, &variable, picture);
}
void DefineWordField(uint8_t field, uint16_t& variable, const FormText& picture) {
  DefineNumeric(field, WordField, &variable, picture);
}
void DefineIntegerField(uint8_t field, int16_t& variable, const FormText& picture) {
  DefineNumeric(field, IntegerField, &variable, picture);
}
void DefineLongField(uint8_t field, int32_t& variable, const FormText& picture) {
  DefineNumeric(field, LongField, &variable, picture);
}
void DefineYesNoField(uint8_t field, uint8_t& variable, const FormText& picture) {
  // Having no row in the numeric table, this kind gets bounds of 0, which ValidateField does not
  // consult for it.
  DefineNumeric(field, YesNoField, &variable, picture);
}

// Call this after the field is defined: defining it sets the bounds anew, and the kind decides how
// they are cut. On a word field 70000 becomes 4464, its low 16 bits.
void SetFieldBounds(uint8_t field, int32_t lower, int32_t upper) {
  CheckFieldNumber(field);
  FieldRecord& f = FieldRecordOf(field);
  const NumericKind* numeric = NumericKindOf(f.FieldKind);
  f.LowerBound = numeric ? numeric->Fit(lower) : lower;
  f.UpperBound = numeric ? numeric->Fit(upper) : upper;
}

FormText ValueText(uint8_t field) {
  const FieldRecord& f = FieldRecordOf(field);
  const void* variable = f.BoundVar.Address;
  if (!variable) return {};
  if (IsTextKind(f.FieldKind)) return f.BoundVar.ReadText(variable);
  // Any nonzero byte reads as "Y", though StoreField writes only 1 or 0.
  if (f.FieldKind == YesNoField) return As<uint8_t>(variable) ? "Y" : "N";
  const NumericKind* numeric = NumericKindOf(f.FieldKind);
  if (!numeric) return {};
  int32_t value = numeric->Read(variable);
  if (value == 0 && f.BlankWhenZero) return {};
  return text::LongToText(value);
}

// Replaces the edited text, so typing that has not been stored is lost.
void RefreshField(uint8_t field) {
  FieldRecordOf(field).EditText = ValueText(field);
  ResetCursor(field);
}

// Makes no range check, since it also runs on half-edited text, as after BackspaceAtCursor;
// ValidateField is the separate step for that.
void StoreField(uint8_t field) {
  FieldRecord& f = FieldRecordOf(field);
  void* variable = f.BoundVar.Address;
  if (!variable) return;
  if (IsTextKind(f.FieldKind)) {
    f.BoundVar.WriteText(variable, f.EditText);
  } else if (f.FieldKind == YesNoField) {
    // Only a text of exactly "Y" stores 1; a blank, a small "y" or an empty text stores 0.
    As<uint8_t>(variable) = f.EditText == "Y" ? 1 : 0;
  } else if (const NumericKind* numeric = NumericKindOf(f.FieldKind)) {
    numeric->Write(variable, f.EditText);
  }
}

// Text kinds take neither branch below and keep FieldValid.
void ValidateField(uint8_t field, uint8_t& result) {
  result = FieldValid;
  FieldRecord& f = FieldRecordOf(field);
  if (f.EditText.Empty() && f.EmptyAllowed) return;
  if (f.FieldKind == YesNoField) {
    // A blank typed over the answer turns it round.
    if (f.EditText == " " && f.BoundVar.Address) {
      // The variable is changed here at once, without StoreField, and the text is made to match: a
      // stored 1 becomes 0 and the blank becomes "N". With no variable bound the blank stays and
      // is invalid.
      uint8_t& answer = As<uint8_t>(f.BoundVar.Address);
      answer = answer ? 0 : 1;
      f.EditText = std::string_view(answer ? "Y" : "N");
    }
    if (f.EditText != "Y" && f.EditText != "N") result = FieldInvalid;
  } else if (const NumericKind* numeric = NumericKindOf(f.FieldKind)) {
    result =
        CheckRange(f.EditText, f.LowerBound, f.UpperBound, numeric->Digits, numeric->LargestText);
  }
}

uint8_t CheckRange(const FormText& text, int32_t lower, int32_t upper, uint8_t digits,
                   std::string_view largest_text) {
  int32_t value = 0;
  if (!text::TextToNumber(text.View(), value)) return FieldInvalid;
  if (value < lower || value > upper) return FieldInvalid;
  // This compares as text, so short texts must be left out: "99" sorts after "255" though it is
  // the smaller number. For a byte field only texts of three or more characters are compared, and
  // "255" itself passes.
  if (text.Length() > digits && FormText::Compare(text.View(), largest_text) > 0)
    return FieldInvalid;
  return FieldValid;
}

}  // namespace quilmark::forms
