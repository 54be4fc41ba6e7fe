#include "leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

namespace {

struct Entry {
  uint64_t id;
  std::string path;
  Leftover::Kind kind;
};

// Changed only with the termination signals held, so the handler, which
// runs only when they are not, always finds it whole.
std::vector<Entry> recorded;
uint64_t last_id = 0;

const int kTerminationSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// The files and folders below the open folder `dir`, then `name` in
// `parent`: only calls that are safe in a signal handler, never through a
// symbolic link.
void remove_below(int dir) {
  alignas(8) char buffer[4096];
  for (;;) {
    const long got = syscall(SYS_getdents64, dir, buffer, sizeof buffer);
    if (got <= 0) return;
    bool removed_any = false;
    for (long at = 0; at < got;) {
      struct Record {
        uint64_t inode;
        int64_t offset;
        unsigned short length;
        unsigned char type;
        char name[1];
      };
      const Record* record = reinterpret_cast<const Record*>(buffer + at);
      at += record->length;
      const char* name = record->name;
      if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
      if (unlinkat(dir, name, 0) == 0) {
        removed_any = true;
        continue;
      }
      if (errno != EISDIR) continue;
      const int below = openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (below < 0) continue;
      remove_below(below);
      close(below);
      if (unlinkat(dir, name, AT_REMOVEDIR) == 0) removed_any = true;
    }
    // Removing entries while reading a folder may skip some: read it again
    // from the start until a pass removes nothing.
    if (removed_any) lseek(dir, 0, SEEK_SET);
  }
}

void remove_folder(const char* path) {
  const int dir = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return;
  remove_below(dir);
  close(dir);
  rmdir(path);
}

void remove_recorded() {
  // Last made first: a file inside a recorded folder, then the folder.
  const std::vector<Entry>& all = recorded;
  for (size_t i = all.size(); i-- > 0;) {
    if (all[i].kind == Leftover::kFile) unlink(all[i].path.c_str());
    else remove_folder(all[i].path.c_str());
  }
}

extern "C" void on_termination(int signal) {
  remove_recorded();
  std::signal(signal, SIG_DFL);
  raise(signal);
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, signal);
  sigprocmask(SIG_UNBLOCK, &just, nullptr);
  _exit(128 + signal);
}

}  // namespace

const sigset_t& termination_signals() {
  static const sigset_t set = [] {
    sigset_t s;
    sigemptyset(&s);
    for (int signal : kTerminationSignals) sigaddset(&s, signal);
    return s;
  }();
  return set;
}

void remove_leftovers_on_termination() {
  for (int signal : kTerminationSignals) {
    struct sigaction old = {};
    if (sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction action = {};
    action.sa_handler = on_termination;
    action.sa_mask = termination_signals();  // one clean-up at a time
    sigaction(signal, &action, nullptr);
  }
}

void end_by_signal(int signal) {
  sigprocmask(SIG_BLOCK, &termination_signals(), nullptr);
  on_termination(signal);
  _exit(128 + signal);
}

HeldTerminationSignals::HeldTerminationSignals() {
  sigprocmask(SIG_BLOCK, &termination_signals(), &previous_);
}

HeldTerminationSignals::~HeldTerminationSignals() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

void Leftover::record(const std::string& path, Kind kind) {
  HeldTerminationSignals held;
  forget();
  id_ = ++last_id;
  recorded.push_back({id_, path, kind});
}

void Leftover::forget() {
  if (id_ == 0) return;
  HeldTerminationSignals held;
  std::vector<Entry>& all = recorded;
  for (auto it = all.begin(); it != all.end(); ++it)
    if (it->id == id_) {
      all.erase(it);
      break;
    }
  id_ = 0;
}
