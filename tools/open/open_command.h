// quire-open [--at PLACE] [FILE]: shows the issue in FILE on the reader
// installed here.
// The program part of FILE (whatever the sender bound the issue onto) is
// never executed: only its issue data is taken, checked as inspect checks
// it, and bound onto the local reader, which shows it. The command is the
// same on every system; what differs (where the reader lies, how the bound
// copy runs, how a failure is told) is each system's own (opener_system.h).
#pragma once

#include <string>
#include <vector>

// Exit statuses besides the reader's own.
constexpr int kShown = 0;         // --help, --version
constexpr int kNoSoundIssue = 2;  // FILE holds no issue that can be shown
constexpr int kCannotRun = 3;     // the reader here cannot be used

// Runs the command on its arguments (UTF-8, without the program's name);
// the exit status.
int open_command(std::vector<std::string> arguments);
