// Running a bound reader as a child of quire-bind (preview, render) and
// waiting for its end. While it runs, quire-bind's own ways of being ended
// are held: SIGTERM, SIGHUP and SIGQUIT (and Ctrl-C's SIGINT, unless the
// run is interactive, where the reader ignores it as it always does) are
// passed on to the reader as SIGTERM, so that it removes its temporary
// files, and quire-bind then cleans up its own. A reader that will not end
// gets SIGKILL after a grace period. If quire-bind itself is killed, the
// reader gets SIGTERM.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct ReaderRun {
  // Set (or, with an empty value, removed) in the reader's environment.
  std::vector<std::pair<std::string, std::string>> environment;
  // Files for its standard output and error; "" keeps quire-bind's.
  std::string output_path, errors_path;
  // 0: no limit. Past it the reader gets SIGTERM, then SIGKILL.
  int time_limit_seconds = 0;
  // The person at the terminal drives the reader: Ctrl-C is theirs to it.
  bool interactive = false;
};

enum class RunEnd {
  kEnded,        // by itself; `status` is its exit status, or 128 + signal
  kTimedOut,     // past the time limit, ended by quire-bind
  kInterrupted,  // quire-bind was asked to stop, and stopped it
};

// False with a reason when the reader cannot be started or run.
bool run_reader_process(const std::string& program, const ReaderRun& run, RunEnd* end, int* status,
                        std::string* error);
