// The reader and its emulated machine back at the state of program start,
// for whatever runs one case after another in one process: tests,
// benchmarks, fuzz harnesses.
#pragma once

// Every layer's record set to its start state by its own `= {}` (machine,
// container, devices, font_files, pictures, screens, text_state, shell),
// what the last case left outside the records undone (its temporary files
// deleted, the interrupt signal back at its default), and the click handler
// in place as reader_main puts it. The host and the exit terminator are the
// caller's to set.
void start_afresh();
