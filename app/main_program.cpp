/*
 * Runs the program from start-up to the closing page. The main program saves the console
 * attribute, picks the colours and then hands control to the page loop, which edits one name field
 * until Esc. Name, variant and saved attribute live in one shared state object.
 */
#include "app/main_program.h"

#include "app/closing_page.h"
#include "app/colour_scheme.h"
#include "app/page.h"
#include "forms/forms.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "platform/platform.h"
#include "screen/adapter_detection.h"
#include "screen/cursor.h"
#include "screen/regions.h"
#include "soundex/soundex.h"
#include "text/alphabet.h"

namespace quilmark::app {

MainProgramState Main;

// Assigns in place, so the references declared in the header stay bound to the same object.
void ResetMainProgram() { Main = {}; }

namespace {

constexpr int FieldColumn = 44;
// The same number as the capacity of NameText; change both together.
constexpr uint8_t NameFieldLength = 22;

void ClearResultLine() {
  screen::ClearRegion(2, ResultRow, 79, ResultRow, Colours.ClrLightGray, Colours.ClrBlue);
}

}  // namespace

void StartUp() {
  platform::InitConsole();
  input::InitMouse();
  screen::InitScreen();
  input::InitKeyboard();
  screen::InitScreenRows();
  forms::InitFormEngine();
}

int MainProgram() {
  SavedTextAttr = platform::TextAttr();
  soundex::UseRussellSoundex = false;
  // Must come before the page, since every drawing reads the chosen colours.
  SelectColourScheme();
  RunMainPage();
  ShowClosingPage();
  return 0;
}

void SetVariantName() {
  ClearResultLine();
  VariantName = soundex::UseRussellSoundex ? "Russell-Soundex" : "Soundex/Miracode";
}

// The name is the user's text: a "~" in it is shown as typed, so the line is written
// in two pieces instead of through the colour markup, and only the code is highlighted.
void ShowResult() {
  ClearResultLine();
  text::Text line = "The " + VariantName;
  line.Append(" for ");
  line.Append(text::UpperCaseName(NameEntry));
  line.Append(" is ");
  screen::PutText(2, ResultRow, Colours.ClrLightCyan, Colours.ClrBlue, line);
  // The code starts right after the first piece: for SMITH that piece has 34 characters, so the
  // code begins at column 36.
  screen::PutText(int16_t(2 + line.Length()), ResultRow, Colours.ClrWhite, Colours.ClrBlue,
                  soundex::SoundexCode(NameEntry));
}

void RunMainPage() {
  DrawPage();
  SetVariantName();
  DrawPrompt();
  NameEntry.Clear();
  soundex::FoldAccents = true;

  forms::CreateFields(1);
  forms::PlaceField(1, 1, 1, 1, 1, FieldColumn, PromptRow);
  forms::DefineStringField(1, NameEntry, screen::RepeatChar(NameFieldLength, '*'));
  const ColourScheme& c = Colours;
  forms::SetFormColours(c.FieldFg, c.FieldFillFg, c.FieldBg, c.FieldFg, c.FieldFillFg, c.FieldBg,
                        c.MessageFg, c.MessageBg);
  forms::SetEscapeAllowed(true);
  forms::SetFinishKey(input::KeyEnter);

  for (;;) {
    forms::EditForm(1);
    // Enter on an empty field leaves the earlier result standing. The name isn't cleared after a
    // result, so the next round goes on editing it.
    if (forms::LastKey == input::KeyEnter && !NameEntry.Empty()) ShowResult();
    if (forms::LastKey == input::KeyEsc) break;
  }
  forms::DisposeForm();
}

}  // namespace quilmark::app
