// The shell's state, in one record; `shell = {}` is the state at program
// start.
#pragma once

#include "platform/keyboard.h"

struct ShellState {
  // The keyboard vector found at start-up; written once, before the guard is
  // installed, and only read afterwards.
  KeyboardVector saved_keyboard_vector = nullptr;
};

extern ShellState shell;

inline constexpr KeyboardVector& saved_keyboard_vector = shell.saved_keyboard_vector;
