#include "preview_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "file_watch.h"
#include "leftovers.h"
#include "reader_process.h"
#include "temporary_folder.h"
#include "whole_files.h"

namespace {

using Clock = std::chrono::steady_clock;

// A save is over once no file has changed for this long: an editor's save
// (a temporary file, a rename, a backup) is one change, not three.
constexpr auto kSettle = std::chrono::milliseconds(100);

int milliseconds_since(Clock::time_point start) {
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

void say(const std::string& message) {
  size_t start = 0;
  while (start <= message.size()) {
    size_t end = message.find('\n', start);
    if (end == std::string::npos) end = message.size();
    std::fprintf(stderr, "quire-bind: %s\n", message.substr(start, end - start).c_str());
    start = end + 1;
  }
}

class Watch {
 public:
  explicit Watch(const BuildRequest& request) : request_(request) {}
  ~Watch() {
    for (int fd : {link_[0], link_[1], signals_})
      if (fd >= 0) close(fd);
  }

  bool run(int* reader_status, std::string* error);

 private:
  bool build(std::string* error);
  bool start_reader(std::string* error);
  void stop_reader();
  void read_link();
  void tell_reader(const std::string& line);
  // Waits for the next event; a signal ends quire-bind, after the reader.
  // True when the reader has ended by itself.
  bool wait(int timeout_ms, int* reader_status);

  const BuildRequest& request_;
  TemporaryFolder folder_;
  std::string program_;
  FileWatch files_;
  std::vector<std::string> watched_;  // the files of the last good build
  std::vector<uint8_t> bound_;  // the last good build, not yet running
  int link_[2] = {-1, -1};      // ours, the reader's
  std::string received_;
  int signals_ = -1;
  sigset_t unheld_;  // the mask the reader starts with
  pid_t reader_ = -1;
  int runs_ = 0;
  std::string place_;  // where the reader last said it stood
  // A save being shown: when its first change came, and the place to come back to.
  bool timing_ = false;
  Clock::time_point saved_at_;
  int build_ms_ = 0;
};

bool Watch::build(std::string* error) {
  std::vector<std::string> warnings, paths;
  std::vector<FileIdentity> inputs;
  std::string why;
  std::vector<uint8_t> bound;
  const bool built = build_issue(request_, &bound, &inputs, &why, &warnings, &paths);
  for (const std::string& w : warnings) say("warning: " + w);
  // What the manifest named is watched; for a manifest that could not be
  // read, everything beside it and beside what it named before.
  if (!built) paths.insert(paths.end(), watched_.begin(), watched_.end());
  else watched_ = paths;
  if (!files_.watch(paths, !built, error)) return false;
  if (built) {
    bound_ = std::move(bound);
    return true;
  }
  say(why);
  const std::string first_line = why.substr(0, why.find('\n'));
  const size_t more = static_cast<size_t>(std::count(why.begin(), why.end(), '\n'));
  say(reader_ >= 0 ? "the last good issue stays open; watching for the next change"
                   : "watching for the next change");
  tell_reader("notice not rebuilt: " + first_line + (more ? " (and " + std::to_string(more) + " more)" : ""));
  return true;
}

void Watch::tell_reader(const std::string& line) {
  if (reader_ < 0) return;
  const std::string text = line + "\n";
  send(link_[0], text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// "place 4B-a3" lines: the newest is where the reader stands.
void Watch::read_link() {
  char buffer[512];
  ssize_t got;
  while ((got = recv(link_[0], buffer, sizeof buffer, MSG_DONTWAIT)) > 0) {
    received_.append(buffer, static_cast<size_t>(got));
    for (size_t end; (end = received_.find('\n')) != std::string::npos; received_.erase(0, end + 1)) {
      const std::string line = received_.substr(0, end);
      if (line.rfind("place ", 0) != 0) continue;
      place_ = line.substr(6);
      if (!timing_) continue;
      timing_ = false;
      say("shown again at " + place_ + ", " + std::to_string(milliseconds_since(saved_at_)) +
          " ms after the save (the build took " + std::to_string(build_ms_) + " ms)");
    }
    if (received_.size() > 4096) received_.clear();
  }
}

bool Watch::start_reader(std::string* error) {
  // The bound file is replaced only while no reader runs: a reader reads
  // its issue from its own file for as long as it runs.
  std::error_code ec;
  std::filesystem::remove(program_, ec);
  const int fd = open(program_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
  bool written = fd >= 0 && write_all(fd, bound_);
  if (fd >= 0 && close(fd) != 0) written = false;
  if (!written) {
    *error = "cannot write '" + program_ + "': " + std::strerror(errno);
    return false;
  }
  bound_.clear();
  ReaderRun run;
  run.inherited_fd = link_[1];
  run.environment.emplace_back("QUIRE_PREVIEW_FD", std::to_string(link_[1]));
  if (runs_++ > 0) {
    // A script plays once, in the first run; later runs open where the
    // last one stood, without holding the start-up picture.
    run.environment.emplace_back("QUIRE_SCRIPT", "");
    run.environment.emplace_back("QUIRE_HOLD_MS", "0");
    if (!place_.empty()) run.environment.emplace_back("QUIRE_AT", place_);
  }
  reader_ = start_reader_process(program_, run, unheld_, error);
  if (reader_ < 0) return false;
  return true;
}

void Watch::stop_reader() {
  if (reader_ < 0) return;
  stop_reader_process(reader_);
  reader_ = -1;
  read_link();  // the last place it said
}

bool Watch::wait(int timeout_ms, int* reader_status) {
  pollfd fds[] = {{signals_, POLLIN, 0}, {files_.descriptor(), POLLIN, 0}, {link_[0], POLLIN, 0}};
  if (poll(fds, 3, timeout_ms) < 0 && errno != EINTR) return false;
  if (fds[2].revents & POLLIN) read_link();
  signalfd_siginfo info;
  while (read(signals_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    if (info.ssi_signo == SIGCHLD) continue;
    // Ctrl-C, SIGTERM, SIGHUP, SIGQUIT: as preview, the reader first.
    stop_reader();
    end_by_signal(static_cast<int>(info.ssi_signo));
  }
  if (reader_ >= 0) {
    const int status = reader_process_status(reader_);
    if (status >= 0) {
      reader_ = -1;
      if (status == 126) say("cannot run '" + program_ + "'");
      *reader_status = status;
      return true;
    }
  }
  return false;
}

bool Watch::run(int* reader_status, std::string* error) {
  const sigset_t held = reader_signals();
  sigprocmask(SIG_BLOCK, &held, &unheld_);
  signals_ = signalfd(-1, &held, SFD_NONBLOCK | SFD_CLOEXEC);
  if (signals_ < 0 || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, link_) != 0) {
    *error = std::string("cannot watch: ") + std::strerror(errno);
    return false;
  }
  if (!folder_.make("quire-preview-", error)) return false;
  std::string name = std::filesystem::path(request_.manifest).stem().string();
  if (name.empty() || name[0] == '.') name = "issue";
  program_ = folder_.path(name);

  if (!build(error)) return false;
  if (!bound_.empty() && !start_reader(error)) return false;
  for (;;) {
    if (wait(-1, reader_status)) return true;
    if (!files_.read_changes()) continue;
    const Clock::time_point changed_at = Clock::now();
    // One save: the changes until none has come for a moment.
    for (Clock::time_point last = changed_at; Clock::now() - last < kSettle;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(kSettle - (Clock::now() - last));
      if (wait(static_cast<int>(left.count()) + 1, reader_status)) return true;
      if (files_.read_changes()) last = Clock::now();
    }
    const Clock::time_point build_start = Clock::now();
    if (!build(error)) return false;
    if (bound_.empty()) continue;
    build_ms_ = milliseconds_since(build_start);
    stop_reader();
    if (!start_reader(error)) return false;
    saved_at_ = changed_at;
    timing_ = true;
  }
}

}  // namespace

bool preview_watch_command(const BuildRequest& request, int* reader_status, std::string* error) {
  Watch watch(request);
  return watch.run(reader_status, error);
}
