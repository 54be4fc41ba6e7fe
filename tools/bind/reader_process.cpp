/*
 * Starts a reader as a child process, watches it and ends it. start_reader_process,
 * reader_process_status and stop_reader_process are the single steps for a caller with its own
 * event loop; run_reader_process does the whole run and blocks until the reader is gone. In both
 * uses the signals of reader_signals() are to be blocked before the fork, and the earlier mask is
 * handed to the child, which restores it just before exec.
 */
#include "reader_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "leftovers.h"

extern char** environ;

namespace {

// What the child gives when exec fails (the shells' "cannot execute").
constexpr int kCannotExecute = 126;
// How long a reader asked to end may take to clean up before it is killed.
constexpr auto kGrace = std::chrono::seconds(2);

using Clock = std::chrono::steady_clock;

[[noreturn]] void become_reader(const std::string& program, const ReaderRun& run, pid_t parent,
                                const sigset_t& mask) {
  // The kernel sends the child SIGTERM when its parent dies. A parent that died before this call
  // sends nothing, which the comparison with the pid taken before the fork catches.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) _exit(kCannotExecute);
  auto redirect = [](const std::string& path, int to) {
    if (path.empty()) return true;
    // dup2 clears close-on-exec on the copy, so the output stays open across exec while fd itself
    // closes.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    return fd >= 0 && dup2(fd, to) >= 0;
  };
  if (!redirect(run.output_path, STDOUT_FILENO) || !redirect(run.errors_path, STDERR_FILENO)) _exit(kCannotExecute);
  // After the redirections, so relative output paths are taken from quire-bind's own folder, but a
  // relative program path from the working folder.
  if (!run.working_folder.empty() && chdir(run.working_folder.c_str()) != 0) _exit(kCannotExecute);
  for (const auto& [name, value] : run.environment) {
    // An empty value removes the variable; it cannot be used to set one to nothing.
    if (value.empty()) unsetenv(name.c_str());
    else setenv(name.c_str(), value.c_str(), 1);
  }
  // The reader starts as it would from a shell.
  std::signal(SIGPIPE, SIG_DFL);
  std::signal(SIGXFSZ, SIG_DFL);
  // quire-bind's clean-up is not the reader's; what was ignored stays so.
  for (int s : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    struct sigaction old = {};
    if (sigaction(s, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) std::signal(s, SIG_DFL);
  }
  // Clears close-on-exec, so that this descriptor reaches the reader.
  if (run.inherited_fd >= 0) fcntl(run.inherited_fd, F_SETFD, 0);
  // Comes after the handlers are reset: a termination signal that arrived since the fork is still
  // pending, and now meets the default action instead of quire-bind's handler.
  sigprocmask(SIG_SETMASK, &mask, nullptr);
  char* const arguments[] = {const_cast<char*>(program.c_str()), nullptr};
  if (run.program_fd >= 0) {
    // A program in memory that is a script is read by its interpreter
    // through /dev/fd, so its descriptor must outlive the exec.
    fcntl(run.program_fd, F_SETFD, 0);
    fexecve(run.program_fd, arguments, environ);
  } else {
    execv(program.c_str(), arguments);
  }
  // _exit, not exit: the child is a copy of quire-bind and must not run its exit handlers or flush
  // its buffered output a second time.
  _exit(kCannotExecute);
}

}  // namespace

sigset_t reader_signals() {
  sigset_t held = termination_signals();
  sigaddset(&held, SIGCHLD);
  return held;
}

pid_t start_reader_process(const std::string& program, const ReaderRun& run, const sigset_t& reader_mask,
                           std::string* error) {
  // Taken before the fork; in the child, getppid() could already name another process.
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) *error = "cannot start '" + program + "': " + std::strerror(errno);
  if (child == 0) become_reader(program, run, parent, reader_mask);
  return child;
}

// Does not wait: -1 means no status yet. A status comes only once, as waitpid reaps the child with
// it. A reader ended by SIGTERM (15) gives 128 + 15 = 143.
int reader_process_status(pid_t child) {
  int wait_status = 0;
  if (waitpid(child, &wait_status, WNOHANG) != child) return -1;
  return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

// The child must not have been reaped yet, since the loop ends only when its status arrives. It is
// asked every 5 ms, and after kGrace SIGKILL is sent.
int stop_reader_process(pid_t child) {
  kill(child, SIGTERM);
  const auto killed_after = Clock::now() + kGrace;
  int status;
  while ((status = reader_process_status(child)) < 0) {
    if (Clock::now() > killed_after) kill(child, SIGKILL);
    usleep(5000);
  }
  return status;
}

bool run_reader_process(const std::string& program, const ReaderRun& run, RunEnd* end, int* status,
                        std::string* error) {
  sigset_t held = reader_signals(), previous;
  // sigtimedwait below needs these signals blocked, and blocking them before the fork keeps an
  // early one pending instead of lost.
  sigprocmask(SIG_BLOCK, &held, &previous);
  const pid_t child = start_reader_process(program, run, previous, error);
  if (child < 0) {
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return false;
  }

  *end = RunEnd::kEnded;
  const auto deadline = Clock::now() + std::chrono::seconds(run.time_limit_seconds);
  std::optional<Clock::time_point> killed_after;
  int ended_by = 0;  // the termination signal quire-bind was sent
  auto stop = [&] {
    // Only the first call counts, so a second Ctrl-C neither signals the reader again nor extends
    // its grace.
    if (killed_after) return;
    kill(child, SIGTERM);
    killed_after = Clock::now() + kGrace;
  };
  int wait_status = 0;
  while (waitpid(child, &wait_status, WNOHANG) == 0) {
    const struct timespec a_while = {0, 20 * 1000 * 1000};
    // Wakes at once for a signal, SIGCHLD included, and otherwise after 20 ms to look at the time
    // limits.
    const int got = sigtimedwait(&held, nullptr, &a_while);
    if (got > 0 && got != SIGCHLD) {
      ended_by = got;
      stop();
    }
    // A limit of 0 means none. Once a termination signal has come, the run no longer turns into a
    // timeout.
    if (run.time_limit_seconds > 0 && Clock::now() > deadline && !ended_by) {
      *end = RunEnd::kTimedOut;
      stop();
    }
    if (killed_after && Clock::now() > *killed_after) kill(child, SIGKILL);
  }
  // The reader has been reaped by now, so it had its chance to clean up before quire-bind ends.
  if (ended_by) end_by_signal(ended_by);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  *status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  // become_reader gives this status when any step up to the exec fails. After a timeout the status
  // is passed on unexamined.
  if (*end == RunEnd::kEnded && *status == kCannotExecute) {
    *error = "cannot run '" + program + "'";
    return false;
  }
  return true;
}
