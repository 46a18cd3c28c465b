#pragma once
// Every module as a new program finds it, for tests on the fake PC.

namespace quilmark::tests {

// The fake PC reset (platform::fake::Reset) and every module variable at the value it
// holds when the program starts, before any start-up step has run. A test then runs
// the start-up steps it needs.
void FreshProgram();

}  // namespace quilmark::tests
