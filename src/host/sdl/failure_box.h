// The message box of a window run that failed: a person who started the
// issue from a file manager, with nobody watching standard output, learns
// why it closed.
#pragma once

#include <string>

// The box's text: the lines the run printed last, exactly, without the
// blank lines around them. When they say that no issue is bound onto the
// reader (a bare reader, started by someone who meant to read an issue or
// write one), a line of the host's own below them says how to get one.
// Empty when the run printed nothing.
std::string failure_box_text(const char* messages);
