// Counts how often a program calls some of its functions, with the kernel's
// uprobes: a probe on each function's entry in the program's file, counted
// on every CPU. Give it a copy of the program that only this benchmark
// runs. Needs root, tracefs and a program file with its symbols.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CallCounter {
 public:
  CallCounter(const std::string& program, const std::vector<std::string>& functions);
  ~CallCounter();  // removes the probes
  CallCounter(const CallCounter&) = delete;
  CallCounter& operator=(const CallCounter&) = delete;

  // Empty when the probes are in place; otherwise why not.
  const std::string& problem() const { return problem_; }

  // Calls of each function, in the order given, since the counter was made.
  std::vector<uint64_t> calls() const;

 private:
  std::string group_;
  std::vector<std::string> events_;
  std::vector<std::vector<int>> counters_;  // per function, per CPU
  std::string problem_;
};
