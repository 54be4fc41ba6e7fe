/*
 * Runs a program under test with a changed environment and follows its output through two pipes.
 * Reading happens in read_some, which splits standard output into lines and gathers standard error
 * as one text. The expect calls walk through those lines with a shared position, asking for more
 * until a match or the deadline. wait_exit collects the status and the remaining output, and the
 * destructor kills a program still running.
 */
#include "window/running_program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "window/x_server.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

long now_ms() {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                               Clock::now().time_since_epoch())
                               .count());
}

long deadline_ms() { return now_ms() + kPatienceSeconds * 1000L; }

int run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// A failing command is retried up to 20 times, 50 ms apart. The final assertion leaves only this
// function, so the calling test goes on after a failure.
void xdotool(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"xdotool"};
  all.insert(all.end(), args.begin(), args.end());
  int status = run(all);
  for (int attempt = 0; status != 0 && attempt < 20; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    status = run(all);
  }
  ASSERT_EQ(status, 0) << "xdotool " << args[0];
}

RunningProgram::RunningProgram(const std::vector<std::string>& args,
                               const EnvironmentChanges& env) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    size_t eq = kv.find('=');
    if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  for (const auto& [name, value] : env) {
    if (value) vars[name] = *value;
    else vars.erase(name);
  }
  // The pointers in envp lead into these strings, so the list must be complete before they are
  // taken and must live until the spawn.
  std::vector<std::string> flat;
  for (const auto& [name, value] : vars) flat.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (auto& kv : flat) envp.push_back(kv.data());
  envp.push_back(nullptr);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  int out[2], err[2];
  // Close-on-exec keeps the pipe ends out of the child, except for the duplicates made as its
  // descriptors 1 and 2.
  EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
  EXPECT_EQ(pipe2(err, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held the write ends, the pipes would never report their end.
  close(out[1]);
  close(err[1]);
  out_ = out[0], err_ = err[0];
}

RunningProgram::~RunningProgram() {
  // Once reaped, the process id may belong to another process, so it must not be signalled.
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  close(out_);
  close(err_);
}

bool RunningProgram::expect(const std::function<bool(const std::string&)>& match) {
  const long deadline = deadline_ms();
  for (;;) {
    // The position moves on even for lines that do not match, so a later call never sees them
    // again.
    while (seen_ < lines_.size())
      if (match(lines_[seen_++])) return true;
    if (!read_some(deadline)) return false;
  }
}

bool RunningProgram::expect_line(const std::string& line) {
  return expect([&](const std::string& l) { return l == line; });
}

std::string RunningProgram::next(const std::string& prefix) {
  std::string found;
  expect([&](const std::string& l) {
    if (l.compare(0, prefix.size(), prefix) != 0) return false;
    found = l;
    return true;
  });
  return found;
}

int RunningProgram::wait_exit() {
  const long deadline = deadline_ms();
  while (now_ms() < deadline) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exited_ = true;
      // A deadline of now reads without waiting, picking up what was written before the exit.
      while (read_some(now_ms())) {
      }
      // Death by a signal gives 128 plus its number, so SIGKILL (9) gives 137.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

const std::string& RunningProgram::errors() {
  read_some(now_ms());
  return err_text_;
}

std::string RunningProgram::output() const {
  std::string all;
  for (const auto& l : lines_) all += l + "\n";
  return all;
}

// Reads what is there (waiting until the deadline for something).
bool RunningProgram::read_some(long deadline) {
  pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
  // A negative timeout would make poll wait forever.
  const long left = std::max(deadline - now_ms(), 0L);
  if (poll(fds, 2, static_cast<int>(left)) <= 0) return false;
  char buffer[4096];
  bool got = false;
  if (fds[1].revents & POLLIN) {
    ssize_t n = read(err_, buffer, sizeof buffer);
    if (n > 0) err_text_.append(buffer, static_cast<size_t>(n));
    got = n > 0;
  }
  if (fds[0].revents & (POLLIN | POLLHUP)) {
    ssize_t n = read(out_, buffer, sizeof buffer);
    if (n > 0) {
      partial_.append(buffer, static_cast<size_t>(n));
      // Only finished lines move on: "ab\ncd" yields "ab" and keeps "cd" for the next read.
      for (size_t nl; (nl = partial_.find('\n')) != std::string::npos;) {
        lines_.push_back(partial_.substr(0, nl));
        partial_.erase(0, nl + 1);
      }
      got = true;
    }
  }
  return got;
}
