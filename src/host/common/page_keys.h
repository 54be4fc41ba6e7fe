// Page turning as in other readers, for every host and script: Down and
// Space arrive as Page Down, Up and Shift+Space as Page Up (with neither
// Ctrl nor Alt held), and so do the steps of a mouse wheel, so the text
// reader turns its pages with them. Where Page Down and Page Up do nothing,
// neither did these keys; a photo is left by any key alike.
#pragma once

#include "platform/keyboard.h"

// The press as the reader gets it: other presses come back as they are.
KeyEvent as_page_turn(const KeyEvent& press);

// The press of Page Down (`forward`) or Page Up: a step of the mouse wheel.
KeyEvent page_turn_press(bool forward);
