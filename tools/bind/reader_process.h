// Running a reader as a child of quire-bind (preview, render) and waiting
// for its end. While it runs, quire-bind's termination signals (SIGTERM,
// SIGHUP, SIGQUIT, and Ctrl-C's SIGINT, which the reader itself ignores as
// it always does) are held and passed on to the reader as SIGTERM, so that
// it removes its temporary files; once it has gone, quire-bind removes
// what it made and ends by the same signal (leftovers.h). A reader that
// will not end gets SIGKILL after a grace period. If quire-bind itself is
// killed, the reader gets SIGTERM.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

struct ReaderRun {
  // Set (or, with an empty value, removed) in the reader's environment.
  std::vector<std::pair<std::string, std::string>> environment;
  // Files for its standard output and error; "" keeps quire-bind's.
  std::string output_path, errors_path;
  // The folder it runs in (a script's snapshots go there); "" for quire-bind's.
  std::string working_folder;
  // 0: no limit. Past it the reader gets SIGTERM, then SIGKILL.
  int time_limit_seconds = 0;
  // A program in memory (memory_program.h) to execute; -1 executes the
  // program by its path.
  int program_fd = -1;
  // A descriptor the reader keeps open across its exec (-1: none).
  int inherited_fd = -1;
};

enum class RunEnd {
  kEnded,     // by itself; `status` is its exit status, or 128 + signal
  kTimedOut,  // past the time limit, ended by quire-bind
};

// Runs `program` (with a program_fd, the name it goes by: its argument 0
// and what messages call it). Returns only when the reader has ended by
// itself or by the time limit: false with a reason when it cannot be
// started. A termination signal ends quire-bind, after the reader.
bool run_reader_process(const std::string& program, const ReaderRun& run, RunEnd* end, int* status,
                        std::string* error);

// The same in steps, for a caller that waits for other things beside the
// reader (preview --watch). The caller holds the termination signals and
// SIGCHLD (with_reader_signals) and passes on a termination signal itself.
// `reader_mask` is the signal mask the reader starts with: the caller's
// before it held them.
pid_t start_reader_process(const std::string& program, const ReaderRun& run, const sigset_t& reader_mask,
                           std::string* error);
// Its exit status (128 + signal) once it has ended by itself; -1 while it runs.
int reader_process_status(pid_t child);
// Ends it with SIGTERM, so that it cleans up, and SIGKILL after a grace
// period; waits for it and gives its status.
int stop_reader_process(pid_t child);
// What run_reader_process holds while a reader runs: the termination
// signals and SIGCHLD.
sigset_t reader_signals();
