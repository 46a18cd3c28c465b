#pragma once
// The program's spine: start-up, the page with its name field, the input loop and the
// result line.
#include "screen/direct_video.h"
#include "text/bounded_string.h"

namespace quilmark::app {

using NameText = text::BoundedString<22>;
using VariantText = text::BoundedString<30>;

// The main program's variables, at the values the program starts with.
struct MainProgramState {
  NameText NameEntry;
  VariantText VariantName;
  screen::TextAttribute SavedTextAttr = 0x07;
};
extern MainProgramState Main;
void ResetMainProgram();
// The variables by the names the program uses.
inline NameText& NameEntry = Main.NameEntry;
inline VariantText& VariantName = Main.VariantName;
inline screen::TextAttribute& SavedTextAttr = Main.SavedTextAttr;

// Every module's start-up step after the alphabet table's (which main runs before it
// takes the terminal), once, in the order the modules need.
void StartUp();
// The main program after start-up; returns the exit code.
int MainProgram();

void RunMainPage();
void SetVariantName();
void ShowResult();

constexpr int ResultRow = 22;

}  // namespace quilmark::app
