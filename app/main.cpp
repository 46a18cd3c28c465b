// quilmark: turns a person's name into its Soundex code, on a full-screen page.
#include "app/command_line.h"
#include "app/main_program.h"
#include "platform/platform.h"
#include "platform/terminal/backend.h"
#include "text/alphabet.h"

using namespace quilmark;

int main(int argc, char** argv) {
  // Help, the version and a wrong argument never touch the terminal.
  const app::CommandLineAnswer answer = app::AnswerCommandLine(argc, argv);
  if (!answer.run_page) return app::PrintAnswer(answer);
  // Before the terminal is taken: however long the file takes, the terminal is left alone
  // and the program can still be stopped.
  text::LoadAlphabet();
  if (!platform::terminal::Start()) return 1;
  app::StartUp();
  platform::Halt(uint8_t(app::MainProgram()));
}
