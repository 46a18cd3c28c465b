#pragma once
// The single page: frame with title bar, half-block line and bottom bar, the help text
// on the coding rules, the letter table and the prompt.
#include "text/bounded_string.h"

namespace quilmark::app {

using PageText = text::BoundedString<80>;

// Each text is cut to 80 characters.
void DrawPageFrame(const text::Text& title, const text::Text& row24, const text::Text& row25);
// The frame, the help text, the coding rules and the letter table.
void DrawPage();
void DrawPrompt();

constexpr int PromptColumn = 2, PromptRow = 20;

}  // namespace quilmark::app
