// The message box of a window run that failed: a person who started the
// issue from a file manager, with nobody watching standard output, learns
// why it closed.
#pragma once

#include <string>

// The box's text: the lines the run printed last, exactly, without the
// blank lines around them. For the failures a person can act on, a line of
// the host's own below them says what to do: when no issue is bound onto
// the reader (a bare reader, started by someone who meant to read an issue
// or write one), how to get one; when the issue is cut short or damaged, to
// get a fresh copy. Empty when the run printed nothing.
std::string failure_box_text(const char* messages);
