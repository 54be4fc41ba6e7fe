// Every module of the emulated machine and of the reader back at its start
// state, so cases (tests, fuzz inputs) can run one after another in one
// process.
#pragma once

// The platform: runtime, video, graphics, keyboard, mouse driver, fonts.
void reset_machine();

// The reader's own modules (records, program file, mouse flags, buttons,
// screens, pictures, texts...).
void reset_reader();
