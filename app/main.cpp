// quilmark: turns a person's name into its Soundex code, on a full-screen page.
#include "app/main_program.h"
#include "platform/platform.h"
#include "platform/terminal_backend.h"

int main() {
  if (!platform::terminal::Start()) return 1;
  app::StartUp();
  platform::Halt(uint8_t(app::MainProgram()));
}
