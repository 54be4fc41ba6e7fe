// The programs the window benchmarks start, and what they cost: whole runs
// by their resource usage, running ones by their tasks in /proc.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A value sets the variable in the program's environment, nullopt removes it.
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

// Where the programs' standard error goes (appended), so that a run that
// went wrong can be looked into; /dev/null until set.
void set_errors_file(const std::string& path);

// Starts argv with this process's environment changed by `env`; with
// `output`, the program's standard output comes through that pipe end.
// -1 when it could not start.
pid_t start_program(const std::vector<std::string>& argv, const EnvironmentChanges& env,
                    int* output = nullptr);

// What a run cost in CPU time, in milliseconds: all its threads (user and
// system), and its main thread alone (its time on a CPU). Negative when it
// did not run or ended with a status above 1.
struct RunCost {
  double all_ms = -1, main_thread_ms = -1;
};
RunCost cost_of_run(const std::vector<std::string>& argv, const EnvironmentChanges& env);

// Runs argv to its end quietly; true when it exited 0.
bool run_quietly(const std::vector<std::string>& argv);

// Ends a program this process started, and waits for it.
void stop_program(pid_t pid);

// What the threads of a running program have used so far, added up: time
// on a CPU, and the times they went to sleep of their own accord (each
// followed by a wake-up).
struct TaskTotals {
  uint64_t cpu_ns = 0;
  uint64_t sleeps = 0;
  int threads = 0;
};
TaskTotals task_totals(pid_t pid);

double median(std::vector<double> figures);
