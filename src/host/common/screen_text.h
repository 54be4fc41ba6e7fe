// The screen's text as hosts give it on: the platform's text layer in
// reading order, as UTF-8. Runs drawn in one viewport (a text box, the text
// reader's page) read as one block, row by row from the top and left to
// right in each row; blocks, and runs drawn with the whole screen as their
// viewport (tabs, labels), follow each other by where their tops lie, then
// their left edges, and whole-screen runs that follow each other so read
// as one block. Runs of blanks are left out, and blanks at either end of
// a run are trimmed (its box holds its first to its last cell that is no
// blank).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ScreenTextRun {
  int x = 0, y = 0, width = 0, height = 0;  // screen pixels of the mode shown
  int font_height = 0;
  uint32_t ink = 0, paper = 0;  // 0xRRGGBB as shown
  std::string text;             // UTF-8
  int block = 0;  // runs of one block, in order
  int row = 0;    // runs of one row, in order: a new row, a new line
};

std::vector<ScreenTextRun> screen_text_runs();

// The text as copying gives it: a line a row, the runs of a row joined by
// a blank where a gap lies between them, an empty line between blocks.
// Empty when the screen holds no text.
std::string screen_text();

// What the script's `text FILE` writes: a line a run, "X Y WIDTH HEIGHT TEXT".
std::string screen_text_listing();
// Writes it; false with a reason when the file cannot be written.
bool write_screen_text(const char* path, std::string* error);

// The runs as JSON for the web page: an array of objects with x, y, w, h,
// font (height), ink, paper ("#rrggbb"), block, row and text.
std::string screen_text_json(const std::vector<ScreenTextRun>& runs);

// Appends the character as UTF-8.
void append_utf8(char32_t c, std::string* out);
// Appends text as the contents of a JSON string (without the quotes).
void append_json_string(const std::string& text, std::string* out);
