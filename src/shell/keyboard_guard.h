// The keyboard guard sits in the keyboard vector in front of the handler that
// was there before and swallows Ctrl-Alt-Del and Ctrl-C, so that neither
// restarts the machine nor raises a break while the reader runs. Every other
// event, releases included, goes on to the saved handler unchanged.
#pragma once

#include "platform/keyboard.h"
#include "shell/shell_state.h"

void keyboard_guard(const KeyEvent& event);

// Puts saved_keyboard_vector back (an exit routine, and on the Esc path).
void restore_keyboard_vector();
