// The run-time services' part on Linux and other POSIX systems: the
// private temporary folder and its files, the signals, the program's own
// path, files and the environment.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/runtime.h"
#include "platform/machine.h"
#include "platform/runtime_system.h"

namespace {

// Opens the running executable whatever became of the file it was started
// from.
constexpr char kRunningExecutable[] = "/proc/self/exe";

// What /proc/self/exe links to; false when the system does not tell.
bool read_executable_link(std::string* link) {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t n = readlink(kRunningExecutable, buffer.data(), buffer.size());
    if (n < 0) return false;
    if (static_cast<size_t>(n) < buffer.size()) {
      link->assign(buffer.data(), static_cast<size_t>(n));
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

// The run's temporary files: their names and the private folder they lie
// in. Kept in plain arrays so the termination signal handler can walk them.
constexpr int kMaxTempFiles = 32;
char temp_names[kMaxTempFiles][kTempNameCapacity];
volatile sig_atomic_t temp_in_use[kMaxTempFiles] = {};
char temp_folder[kTempNameCapacity];
volatile sig_atomic_t temp_folder_made = 0;
int temp_folder_lock = -1;  // the folder, held with a shared lock while it exists

constexpr const char kTempFolderPrefix[] = "quire-run-";

// Keeps why a temporary file could not be made, cut to its record's room.
void keep_temp_failure(const std::string& note) {
  std::snprintf(machine.runtime.temp_failure, sizeof machine.runtime.temp_failure, "%s", note.c_str());
}

const char* system_temp_folder() {
  const char* dir = std::getenv("TMPDIR");
  return dir && *dir ? dir : "/tmp";
}

void note_temp_failure() {
  const int error = errno;
  const char* dir = std::getenv("TMPDIR");
  keep_temp_failure(std::string("cannot make a temporary file in '") + system_temp_folder() + "' (" +
                    (dir && *dir ? "TMPDIR" : "TMPDIR names another folder to use") + "): " + std::strerror(error));
}

// Signals whose default action ends the process, other than the faults
// (which leave the process no safe way on) and SIGINT, which the reader
// handles itself.
constexpr int kTerminatingSignals[] = {
    SIGHUP, SIGQUIT, SIGTERM, SIGALRM, SIGVTALRM, SIGPROF, SIGUSR1, SIGUSR2, SIGXCPU, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// The terminating signals held while a temporary file or folder is made
// and recorded, so that no moment leaves one that the handler cannot see.
class HeldTerminatingSignals {
 public:
  HeldTerminatingSignals() {
    sigset_t held;
    sigemptyset(&held);
    for (int sig : kTerminatingSignals) sigaddset(&held, sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&held, sig);
    sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~HeldTerminatingSignals() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  HeldTerminatingSignals(const HeldTerminatingSignals&) = delete;
  HeldTerminatingSignals& operator=(const HeldTerminatingSignals&) = delete;

 private:
  sigset_t previous_;
};

// A run holds its folder open with a shared lock; a start-up that can take
// the folder's exclusive lock knows that no run holds it any more. A folder
// that such a start-up removed between mkdtemp and the lock is made again.
TempFileMade make_temp_folder() {
  const HeldTerminatingSignals held;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int length = std::snprintf(temp_folder, sizeof temp_folder, "%s/%sXXXXXX",
                                     system_temp_folder(), kTempFolderPrefix);
    if (length < 0 || static_cast<size_t>(length) >= sizeof temp_folder) return TempFileMade::kNoName;
    if (!mkdtemp(temp_folder)) {  // mode 0700
      note_temp_failure();
      return TempFileMade::kNotCreated;
    }
    temp_folder_made = 1;
    const int fd = open(temp_folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat held = {};
    if (fd >= 0 && flock(fd, LOCK_SH) == 0 && fstat(fd, &held) == 0 && held.st_nlink > 0) {
      temp_folder_lock = fd;
      return TempFileMade::kMade;
    }
    if (fd >= 0) close(fd);
    rmdir(temp_folder);
    temp_folder_made = 0;
  }
  return TempFileMade::kNotCreated;
}

void remove_temp_folder() {
  if (!temp_folder_made) return;
  rmdir(temp_folder);
  temp_folder_made = 0;
  if (temp_folder_lock >= 0) close(temp_folder_lock);
  temp_folder_lock = -1;
}

void remove_temp_folder_if_unused() {
  for (int i = 0; i < kMaxTempFiles; ++i)
    if (temp_in_use[i]) return;
  remove_temp_folder();
}

// Deletes the files and then the folder `name` of `parent`, when it is a
// folder of this user that no run holds.
void remove_abandoned_folder(int parent, const char* name) {
  const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  struct stat folder = {};
  if (fstat(fd, &folder) != 0 || folder.st_uid != geteuid() || flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return;
  }
  if (DIR* entries = fdopendir(dup(fd))) {
    while (const dirent* entry = readdir(entries))
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
        unlinkat(fd, entry->d_name, 0);  // never into a folder, never through a link
    closedir(entries);
  }
  unlinkat(parent, name, AT_REMOVEDIR);
  close(fd);
}

extern "C" void on_termination_signal(int sig) {
  // Only calls that are safe in a signal handler: unlink, rmdir, signal, raise.
  for (int i = 0; i < kMaxTempFiles; ++i)
    if (temp_in_use[i]) unlink(temp_names[i]);
  if (temp_folder_made) rmdir(temp_folder);
  signal(sig, SIG_DFL);
  raise(sig);
}

void catch_unless_ignored(int sig) {
  struct sigaction old = {};
  if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return;
  struct sigaction action = {};
  action.sa_handler = on_termination_signal;
  sigfillset(&action.sa_mask);  // one clean-up at a time
  sigaction(sig, &action, nullptr);
}

}  // namespace

std::string temp_failure_note() { return machine.runtime.temp_failure; }

void delete_temp_files() {
  for (int i = 0; i < kMaxTempFiles; ++i) {
    if (temp_in_use[i]) {
      unlink(temp_names[i]);
      temp_in_use[i] = 0;
    }
  }
  remove_temp_folder();
}

TempFileMade make_temp_file(char* name, size_t capacity, OwnedFile* file) {
  machine.runtime.temp_failure[0] = '\0';
  int slot = 0;
  while (slot < kMaxTempFiles && temp_in_use[slot]) ++slot;
  if (slot == kMaxTempFiles) return TempFileMade::kNoName;
  if (!temp_folder_made) {
    const TempFileMade folder = make_temp_folder();
    if (folder != TempFileMade::kMade) return folder;
  }
  int length = std::snprintf(temp_names[slot], kTempNameCapacity, "%s/XXXXXX", temp_folder);
  if (length < 0 || static_cast<size_t>(length) >= kTempNameCapacity ||
      static_cast<size_t>(length) >= capacity) {
    remove_temp_folder_if_unused();
    return TempFileMade::kNoName;
  }
  int fd = -1;
  {
    const HeldTerminatingSignals held;
    fd = mkostemp(temp_names[slot], O_CLOEXEC);  // creates it with mode 0600
    if (fd >= 0) temp_in_use[slot] = 1;
  }
  if (fd < 0) {
    note_temp_failure();
    remove_temp_folder_if_unused();
    return TempFileMade::kNotCreated;
  }
  FILE* stream = fdopen(fd, "wb");
  if (!stream) {
    close(fd);
    delete_file(temp_names[slot]);
    return TempFileMade::kNotCreated;
  }
  file->reset(stream);
  std::memcpy(name, temp_names[slot], static_cast<size_t>(length) + 1);
  return TempFileMade::kMade;
}

bool delete_file(const char* name) {
  bool removed = std::remove(name) == 0;
  for (int i = 0; i < kMaxTempFiles; ++i)
    if (temp_in_use[i] && std::strcmp(temp_names[i], name) == 0) temp_in_use[i] = 0;
  remove_temp_folder_if_unused();
  return removed;
}

std::string running_executable_path(const char* argv0) {
  std::string link;
  if (!read_executable_link(&link)) return argv0 ? argv0 : "";
  struct stat named {}, running {};
  if (stat(link.c_str(), &named) != 0 || stat(kRunningExecutable, &running) != 0 ||
      named.st_dev != running.st_dev || named.st_ino != running.st_ino)
    return kRunningExecutable;
  return link;
}

std::string running_executable_name() {
  std::string link;
  if (!read_executable_link(&link)) return "";
  const std::string deleted = " (deleted)";
  if (link.size() >= deleted.size() &&
      link.compare(link.size() - deleted.size(), deleted.size(), deleted) == 0)
    link.resize(link.size() - deleted.size());
  std::string name = link.substr(link.find_last_of('/') + 1);
  const std::string memory_file = "memfd:";
  if (name.compare(0, memory_file.size(), memory_file) == 0) name.erase(0, memory_file.size());
  return name;
}

std::FILE* open_file(const char* path, const char* mode) { return std::fopen(path, mode); }

bool read_small_file(const char* path, size_t limit, std::string* text, std::string* why, bool* missing) {
  text->clear();
  if (missing) *missing = false;
  // O_NONBLOCK: opening a FIFO must not wait for a writer before it can be
  // refused.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (missing) *missing = errno == ENOENT;
    *why = std::strerror(errno);
    return false;
  }
  auto refuse = [&](const std::string& reason) {
    *why = reason;
    text->clear();
    close(fd);
    return false;
  };
  struct stat st = {};
  if (fstat(fd, &st) != 0) return refuse(std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return refuse("a folder, not a file");
  if (S_ISFIFO(st.st_mode)) return refuse("a FIFO, not a regular file");
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return refuse("a device, not a regular file");
  if (!S_ISREG(st.st_mode)) return refuse("not a regular file");
  const std::string too_large = "larger than " + std::to_string(limit) + " bytes";
  if (static_cast<uint64_t>(st.st_size) > limit) return refuse(too_large);
  char block[4096];
  for (;;) {
    const ssize_t got = read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return refuse(std::strerror(errno));
    if (got == 0) break;
    if (text->size() + static_cast<size_t>(got) > limit) return refuse(too_large);  // it grew
    text->append(block, static_cast<size_t>(got));
  }
  close(fd);
  return true;
}

int open_read_descriptor(const char* path) { return open(path, O_RDONLY | O_CLOEXEC); }

long read_descriptor_at(int descriptor, uint64_t position, void* into, size_t size) {
  for (;;) {
    const ssize_t got = pread(descriptor, into, size, static_cast<off_t>(position));
    if (got >= 0 || errno != EINTR) return got;
  }
}

bool seek_descriptor(int descriptor, int64_t position) {
  return lseek(descriptor, static_cast<off_t>(position), SEEK_SET) >= 0;
}

void close_descriptor(int descriptor) { close(descriptor); }

std::string environment_text(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

void install_termination_cleanup() {
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  for (int sig : kTerminatingSignals) catch_unless_ignored(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) catch_unless_ignored(sig);
}

void remove_abandoned_temp_folders() {
  DIR* folder = opendir(system_temp_folder());
  if (!folder) return;
  const int parent = dirfd(folder);
  while (const dirent* entry = readdir(folder))
    if (std::strncmp(entry->d_name, kTempFolderPrefix, sizeof kTempFolderPrefix - 1) == 0)
      remove_abandoned_folder(parent, entry->d_name);
  closedir(folder);
}
