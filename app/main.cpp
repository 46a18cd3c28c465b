// quilmark: turns a person's name into its Soundex code, on a full-screen page.
#include "app/main_program.h"
#include "platform/platform.h"
#include "platform/terminal_backend.h"
#include "text/alphabet.h"

int main() {
  // Before the terminal is taken: however long the file takes, the terminal is left alone
  // and the program can still be stopped.
  text::LoadAlphabet();
  if (!platform::terminal::Start()) return 1;
  app::StartUp();
  platform::Halt(uint8_t(app::MainProgram()));
}
