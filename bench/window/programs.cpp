/*
 * Starts child programs with posix_spawnp and measures them through wait4 and /proc. start_program
 * is the common base: cost_of_run and run_quietly start a child with it and reap it themselves,
 * while a caller that uses it directly keeps a pid to pass to task_totals and finally
 * stop_program. The path in errors_file is shared by all later starts, so it has to be set before
 * the first run whose messages matter.
 */
#include "window/programs.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace {

std::string errors_file = "/dev/null";


// Names are compared whole, up to the '='. An inherited entry that env names is left out first, so
// a new value replaces it instead of standing beside it, and nullopt just leaves it out.
std::vector<std::string> environment(const EnvironmentChanges& env) {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (!env.count(entry.substr(0, entry.find('=')))) out.push_back(entry);
  }
  for (const auto& [name, value] : env)
    if (value) out.push_back(name + "=" + *value);
  return out;
}

// The pointers lead into the given strings, which must outlive them unchanged. The closing null is
// how the spawned program's argument and environment lists end.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

void set_errors_file(const std::string& path) { errors_file = path; }

pid_t start_program(const std::vector<std::string>& argv, const EnvironmentChanges& env,
                    int* output) {
  std::vector<std::string> args = argv, vars = environment(env);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errors_file.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0600);
  int pipe_ends[2] = {-1, -1};
  if (output) {
    // Close-on-exec keeps both original ends out of the child; the copy that dup2 puts on
    // descriptor 1 does not inherit the flag and stays open.
    if (pipe2(pipe_ends, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr,
                                  pointers(args).data(), pointers(vars).data());
  posix_spawn_file_actions_destroy(&actions);
  if (output) {
    // While this process held the write end, a reader of the pipe would never see end of file
    // after the child exits.
    close(pipe_ends[1]);
    *output = pipe_ends[0];
  }
  return failed ? -1 : pid;
}

RunCost cost_of_run(const std::vector<std::string>& argv, const EnvironmentChanges& env) {
  RunCost cost;
  const pid_t pid = start_program(argv, env);
  if (pid < 0) return cost;
  // Ended but not yet reaped, its main thread is still there to read.
  siginfo_t info{};
  waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
  // The main thread's task id equals the process id, and the first number in schedstat is its
  // nanoseconds on a CPU. This has to be read before wait4, which reaps the child and takes its
  // /proc entry away.
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                          "/schedstat");
  uint64_t main_thread_ns = 0;
  const bool main_thread_read = static_cast<bool>(schedstat >> main_thread_ns);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 1 ||
      !main_thread_read)
    return cost;
  auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  cost.all_ms = ms(usage.ru_utime) + ms(usage.ru_stime);
  cost.main_thread_ms = static_cast<double>(main_thread_ns) / 1e6;
  return cost;
}

bool run_quietly(const std::vector<std::string>& argv) {
  const pid_t pid = start_program(argv, {});
  int status = 0;
  // The pid test must come first: waitpid with -1 would wait for any child of this process.
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

void stop_program(pid_t pid) {
  // kill takes 0 and negative numbers as process groups, so a failed start's -1 must not reach it.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

TaskTotals task_totals(pid_t pid) {
  TaskTotals totals;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (!dir) return totals;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    const std::string task = tasks + "/" + entry->d_name;
    std::ifstream schedstat(task + "/schedstat");
    uint64_t on_cpu_ns = 0;
    // A thread can end between the listing and this read; it is then left out of both the time and
    // the thread count.
    if (!(schedstat >> on_cpu_ns)) continue;
    totals.cpu_ns += on_cpu_ns;
    ++totals.threads;
    std::ifstream status(task + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
        totals.sleeps += std::strtoull(line.c_str() + line.find(':') + 1, nullptr, 10);
  }
  closedir(dir);
  return totals;
}

// Sorts its own copy, so the caller's order stays. An even count averages the middle two: 1, 2, 4,
// 10 gives 3.
double median(std::vector<double> figures) {
  if (figures.empty()) return 0;
  std::sort(figures.begin(), figures.end());
  const size_t n = figures.size();
  return n % 2 ? figures[n / 2] : (figures[n / 2 - 1] + figures[n / 2]) / 2;
}
