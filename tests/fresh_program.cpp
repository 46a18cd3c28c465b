#include "tests/fresh_program.h"

#include <algorithm>
#include <iterator>

#include "app/colour_scheme.h"
#include "app/main_program.h"
#include "forms/form_driver.h"
#include "forms/form_records.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "platform/fake/fake_backend.h"
#include "screen/adapter_detection.h"
#include "screen/cursor.h"
#include "soundex/soundex.h"
#include "text/alphabet.h"

using namespace quilmark;

namespace quilmark::tests {

// The values are those the modules' definitions give; a variable added to a module
// belongs here too.
void FreshProgram() {
  platform::fake::Reset();

  input::MousePresent = false;
  input::MouseCursorShown = false;
  input::HighCharKey = false;
  input::ResetKeyHooks();
  input::LastClickTicks = 0;
  input::MouseColumn = platform::ScreenColumns;
  input::MouseRow = platform::ScreenRowCount;

  screen::PhysicalScreenSeg = 0;
  screen::ScreenBaseSeg = 0;
  screen::ScreenBaseOfs = 0;
  screen::AvoidSnow = false;
  screen::ColourOff = false;
  screen::ScreenRows = 0;

  text::Alphabet = {};
  soundex::UseRussellSoundex = false;
  soundex::FoldAccents = false;

  // The fake PC's reset released every block the table pointed to.
  std::fill(std::begin(forms::FormTable), std::end(forms::FormTable), nullptr);
  forms::CurrentForm = 1;
  forms::FormsInitialised = false;
  forms::FormCount = 0;
  forms::DefaultEmptyAllowed = true;
  forms::DefaultBlankWhenZero = true;
  forms::DefaultRightJustify = false;
  forms::DefaultClearOnFirstKey = false;
  forms::DefaultAllowedChars = forms::NoCharSet;
  forms::DefaultForbiddenChars = forms::NoCharSet;
  forms::LastKey = 0;
  forms::JustEntered = false;

  app::Colours = app::MonochromeValues;
  app::NameEntry = app::NameText();
  app::VariantName = app::VariantText();
  app::SavedTextAttr = 0x07;
}

}  // namespace quilmark::tests
