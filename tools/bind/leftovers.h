// What quire-bind has made and not yet finished with: a temporary file
// beside an output, a private folder for a reader it runs, an output folder
// being filled. Each is recorded here while it exists, so that no way out
// leaves it behind: its owner removes it on errors and at the end, and a
// termination signal (SIGTERM, SIGHUP, SIGINT, SIGQUIT) removes whatever is
// recorded before the process ends by that signal.
//
// A thing is made and recorded with the termination signals held
// (HeldTerminationSignals), so there is no moment at which it exists and
// the handler cannot see it; it is forgotten only after it is gone or
// handed over.
#pragma once

#include <signal.h>

#include <cstdint>
#include <string>

// The signals that end quire-bind with its leftovers removed.
const sigset_t& termination_signals();

// Installs the handler for termination_signals(); a signal ignored when the
// program began stays ignored.
void remove_leftovers_on_termination();

// Removes everything recorded and ends the process as `signal` does by
// default (the status a shell shows for it).
[[noreturn]] void end_by_signal(int signal);

// Holds the termination signals for as long as it lives.
class HeldTerminationSignals {
 public:
  HeldTerminationSignals();
  ~HeldTerminationSignals();
  HeldTerminationSignals(const HeldTerminationSignals&) = delete;
  HeldTerminationSignals& operator=(const HeldTerminationSignals&) = delete;

 private:
  sigset_t previous_;
};

// One recorded path: a file, or a folder removed with everything in it.
// The record goes with the object; the path itself is its owner's to
// remove or keep.
class Leftover {
 public:
  enum Kind { kFile, kFolder };

  Leftover() = default;
  ~Leftover() { forget(); }
  Leftover(const Leftover&) = delete;
  Leftover& operator=(const Leftover&) = delete;

  // Records `path` (call it with the signals held, right after making it).
  void record(const std::string& path, Kind kind);
  // No longer removed on a signal: it is gone, or kept.
  void forget();

 private:
  uint64_t id_ = 0;
};
