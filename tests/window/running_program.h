// Programs the window tests start: xdotool runs to its end, and a program
// under test runs on with its standard output read line by line and its
// standard error kept.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Runs xdotool with these arguments to its end. A connection refused by a
// busy server is tried again (xdotool fails before it sends anything).
// Fails the test when it keeps failing.
void xdotool(const std::vector<std::string>& args);

// The program's environment is this process's, changed by `env`: a value
// sets the variable, nullopt removes it.
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

class RunningProgram {
 public:
  RunningProgram(const std::vector<std::string>& argv, const EnvironmentChanges& env);
  ~RunningProgram();  // kills the program if it is still running
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  pid_t pid() const { return pid_; }

  // Waits for a line of standard output that satisfies `match`, keeping
  // every line read on the way. False when none came in time.
  bool expect(const std::function<bool(const std::string&)>& match);
  bool expect_line(const std::string& line);
  // The next line of standard output that starts with `prefix`.
  std::string next(const std::string& prefix);

  // Exit status, 128 + signal for a killed one, or -1 when it did not end
  // in time.
  int wait_exit();

  const std::string& errors();
  std::string output() const;

 private:
  bool read_some(long deadline_ms);

  pid_t pid_ = -1;
  bool exited_ = false;
  int out_ = -1, err_ = -1;
  std::string partial_, err_text_;
  std::vector<std::string> lines_;
  size_t seen_ = 0;
};
