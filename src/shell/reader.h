// The reader's entry point: start-up, the main loop and the shutdown.
#pragma once

// Returns the exit status when the run ends by returning (the usage text);
// every other way out ends the run from inside.
int reader_main(int argc, char** argv);
