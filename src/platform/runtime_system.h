// What the shared run-time services (runtime.cpp) take from the file of the
// system the reader is built for: runtime_posix.cpp or runtime_windows.cpp,
// chosen by the build. Those files also implement the system's part of
// runtime.h: temporary files, deleting and opening files, the environment,
// the program's own path and the termination handling.
#pragma once

#include <string>

// Why the last temporary file could not be created, naming the folder and
// the setting that chooses it; empty when none failed.
std::string temp_failure_note();
