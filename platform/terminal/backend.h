#pragma once
// Start-up of the terminal backend: the first call of the program, before any other
// platform service. Takes the terminal (standard input and output) for the page.
namespace quilmark::platform::terminal {

// False, after a one-line message on standard error, when standard input and output
// are not a terminal or the terminal cannot be set up; the program then ends with
// exit code 1. From here on every exit path gives the terminal back as it was.
bool Start();

}  // namespace quilmark::platform::terminal
