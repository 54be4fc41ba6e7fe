// The reader's entry point: start-up, the main loop and the shutdown.
#pragma once

// Starts the reader: the keyboard guard and interrupt-signal handling first,
// then the notice, the argument check, the stamp check, the issue and the
// main loop. Returns the exit status only for the usage text; every other way
// out ends the run from inside.
int reader_main(int argc, char** argv);

// The interrupt signal (Ctrl-Break, a Ctrl-C the system sees) is ignored and
// the handler installed again, so neither ends nor disturbs the run.
void on_interrupt_signal(int signal_number);
