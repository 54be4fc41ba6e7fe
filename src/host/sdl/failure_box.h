// The message box of a window run that failed: a person who started the
// issue from a file manager, with nobody watching standard output, learns
// why it closed.
#pragma once

#include <string>

// The box's text: the lines the run printed last, exactly, without the
// blank lines around them, then the host's own `note` (if any) below them
// after an empty line. Empty when the run printed nothing.
std::string failure_box_text(const char* messages, const std::string& note);

// The host's note for a reader with no issue bound onto it: how to get one.
extern const char* const kBareReaderNote;
