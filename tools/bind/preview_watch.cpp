#include "preview_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "leftovers.h"
#include "messages.h"
#include "rebuilds.h"
#include "reader_process.h"
#include "temporary_folder.h"
#include "whole_files.h"

namespace {

// What the child gives when exec fails (the shells' "cannot execute").
constexpr int kCannotExecute = 126;

class Watch {
 public:
  explicit Watch(const BuildRequest& request) : rebuilds_(request), manifest_(request.manifest) {}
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
  // Waits for the next event; a termination signal ends quire-bind, after
  // the reader. True when the reader has ended by itself.
  bool wait(int* reader_status);

  Rebuilds rebuilds_;
  std::string manifest_;
  TemporaryFolder folder_;
  std::string program_;
  std::vector<uint8_t> bound_;  // the last good build, not yet running
  int link_[2] = {-1, -1};      // ours, the reader's
  std::string received_;
  int signals_ = -1;
  sigset_t unheld_;  // the mask the reader starts with
  pid_t reader_ = -1;
  int runs_ = 0;
  std::string place_;  // where the reader last said it stood
  // A save on its way to the screen: when its first change came.
  bool timing_ = false;
  Rebuilds::Clock::time_point saved_at_;
};

bool Watch::build(std::string* error) {
  std::string why;
  if (!rebuilds_.build(&bound_, &why, error)) return false;
  if (!bound_.empty()) return true;
  say(reader_ >= 0 ? "the last good issue stays open; watching for the next change" : "watching for the next change");
  tell_reader("notice not rebuilt: " + why);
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
          " ms after the save (the build took " + std::to_string(rebuilds_.build_ms()) + " ms)");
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
  return reader_ >= 0;
}

void Watch::stop_reader() {
  if (reader_ < 0) return;
  stop_reader_process(reader_);
  reader_ = -1;
  read_link();  // the last place it said
}

bool Watch::wait(int* reader_status) {
  pollfd fds[] = {{signals_, POLLIN, 0}, {rebuilds_.descriptor(), POLLIN, 0}, {link_[0], POLLIN, 0}};
  poll(fds, 3, -1);
  if (fds[2].revents & POLLIN) read_link();
  signalfd_siginfo info;
  while (read(signals_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    if (info.ssi_signo == SIGCHLD) continue;
    // Ctrl-C, SIGTERM, SIGHUP, SIGQUIT: as preview, the reader first.
    stop_reader();
    end_by_signal(static_cast<int>(info.ssi_signo));
  }
  if (reader_ < 0) return false;
  const int status = reader_process_status(reader_);
  if (status < 0) return false;
  reader_ = -1;
  if (status == kCannotExecute) say("cannot run '" + program_ + "'");
  *reader_status = status;
  return true;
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
  // Named after the manifest, so the window's title says which issue it is.
  std::string name = std::filesystem::path(manifest_).stem().string();
  if (name.empty() || name[0] == '.') name = "issue";
  program_ = folder_.path(name);

  if (!build(error)) return false;
  if (!bound_.empty() && !start_reader(error)) return false;
  for (;;) {
    if (wait(reader_status)) return true;
    Rebuilds::Clock::time_point changed_at;
    if (!rebuilds_.changed(&changed_at)) continue;
    if (!build(error)) return false;
    if (bound_.empty()) continue;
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
