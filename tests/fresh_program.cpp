#include "tests/fresh_program.h"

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

namespace {

// Each module's reset, which puts its variables back at their starting values; a module
// with variables of its own belongs here too. The fake PC goes first: its reset releases
// every block the forms pointed to.
constexpr void (*Resets[])() = {
    platform::fake::Reset,  input::ResetMouse,   input::ResetKeyboard,       screen::ResetAdapter,
    screen::ResetCursor,    text::ResetAlphabet, soundex::ResetProgramCoder, forms::ResetForms,
    forms::ResetFormDriver, app::ResetColours,   app::ResetMainProgram,
};

}  // namespace

void FreshProgram() {
  for (void (*reset)() : Resets) reset();
}

}  // namespace quilmark::tests
