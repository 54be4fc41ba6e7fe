#include "platform/runtime.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/host.h"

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

// Until a host is set: no screen, no input, and a clock that stands still.
// A reader waiting for input here would wait forever, so it ends the run as
// a host's quit does.
class NoHost final : public Host {
 public:
  void video_changed() override {}
  void mode_switching(int, int) override {}
  void pump_input() override {}
  void input_empty() override { exit_program(kExitDone); }
  int64_t clock_ms() override { return 0; }
  void shutdown(int, const char*) override {}
};

NoHost no_host;
Host* current_host = &no_host;

constexpr int kMaxExitRoutines = 32;
void (*exit_routines[kMaxExitRoutines])() = {};
int exit_routine_count = 0;
bool exiting = false;

void end_process(int status) { std::exit(status); }
ExitTerminator terminator = end_process;

// The run's temporary files: their names and the private folder they lie
// in. Kept in plain arrays so the termination signal handler can walk them.
constexpr int kMaxTempFiles = 32;
char temp_names[kMaxTempFiles][kTempNameCapacity];
volatile sig_atomic_t temp_in_use[kMaxTempFiles] = {};
char temp_folder[kTempNameCapacity];
volatile sig_atomic_t temp_folder_made = 0;
int temp_folder_lock = -1;  // the folder, held with a shared lock while it exists

// Defined with the other POSIX services at the end of this file.
TempFileMade make_temp_folder();
void remove_temp_folder();
void remove_temp_folder_if_unused();

void delete_temp_files() {
  for (int i = 0; i < kMaxTempFiles; ++i) {
    if (temp_in_use[i]) {
      unlink(temp_names[i]);
      temp_in_use[i] = 0;
    }
  }
  remove_temp_folder();
}

// The tail of what the run printed, for a window's failure box.
constexpr size_t kRecentCapacity = 4096;
char recent[kRecentCapacity];
size_t recent_length = 0;

void remember_output(const char* text, size_t length) {
  if (length >= kRecentCapacity) {
    text += length - (kRecentCapacity - 1);
    length = kRecentCapacity - 1;
  }
  if (recent_length + length >= kRecentCapacity) {
    size_t drop = recent_length + length - (kRecentCapacity - 1);
    std::memmove(recent, recent + drop, recent_length - drop);
    recent_length -= drop;
  }
  std::memcpy(recent + recent_length, text, length);
  recent_length += length;
}

}  // namespace

Host& host() { return *current_host; }
void set_host(Host* h) { current_host = h ? h : &no_host; }

bool register_exit_routine(void (*routine)()) {
  if (exit_routine_count == kMaxExitRoutines) return false;
  exit_routines[exit_routine_count++] = routine;
  return true;
}

void exit_program(int status) {
  if (!exiting) {
    exiting = true;
    while (exit_routine_count > 0) exit_routines[--exit_routine_count]();
    delete_temp_files();
    std::fflush(stdout);
    host().shutdown(status, console_recent_output().c_str());
    exiting = false;
  }
  terminator(status);
  std::_Exit(status);  // a terminator must not return
}

void fail_run(const char* message) {
  console_print("%s", message);
  exit_program(kExitFailure);
}

void set_exit_terminator(ExitTerminator t) { terminator = t ? t : end_process; }

void throw_program_exit(int status) { throw ProgramExit{status}; }

void time_of_day(TimeOfDay* now) {
  int64_t ms = host().clock_ms();
  now->seconds = static_cast<int32_t>(ms / 1000);
  now->milliseconds = static_cast<int16_t>(ms % 1000);
}

TempFileMade make_temp_file(char* name, size_t capacity, OwnedFile* file) {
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
  const int fd = mkostemp(temp_names[slot], O_CLOEXEC);  // creates it with mode 0600
  if (fd < 0) {
    remove_temp_folder_if_unused();
    return TempFileMade::kNotCreated;
  }
  temp_in_use[slot] = 1;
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

void make_temp_file_or_fail(char* name, size_t capacity, OwnedFile* file) {
  switch (make_temp_file(name, capacity, file)) {
    case TempFileMade::kMade: return;
    case TempFileMade::kNoName: fail_run("ERROR!  Can't make temporary file.\n");
    case TempFileMade::kNotCreated: fail_run("Error opening temporary file!\n");
  }
}

bool delete_file(const char* name) {
  bool removed = std::remove(name) == 0;
  for (int i = 0; i < kMaxTempFiles; ++i)
    if (temp_in_use[i] && std::strcmp(temp_names[i], name) == 0) temp_in_use[i] = 0;
  remove_temp_folder_if_unused();
  return removed;
}

void console_print(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  int length = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (length < 0) return;
  size_t n = std::min(static_cast<size_t>(length), sizeof buffer - 1);
  std::fwrite(buffer, 1, n, stdout);
  std::fflush(stdout);
  remember_output(buffer, n);
}

std::string console_recent_output() { return std::string(recent, recent_length); }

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

void runtime_reset() {
  delete_temp_files();
  exit_routine_count = 0;
  exiting = false;
  recent_length = 0;
}

// The temporary folder and the signals: the POSIX services of this file.
namespace {

constexpr const char kTempFolderPrefix[] = "quire-run-";

const char* system_temp_folder() {
  const char* dir = std::getenv("TMPDIR");
  return dir && *dir ? dir : "/tmp";
}

// A run holds its folder open with a shared lock; a start-up that can take
// the folder's exclusive lock knows that no run holds it any more. A folder
// that such a start-up removed between mkdtemp and the lock is made again.
TempFileMade make_temp_folder() {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int length = std::snprintf(temp_folder, sizeof temp_folder, "%s/%sXXXXXX",
                                     system_temp_folder(), kTempFolderPrefix);
    if (length < 0 || static_cast<size_t>(length) >= sizeof temp_folder) return TempFileMade::kNoName;
    if (!mkdtemp(temp_folder)) return TempFileMade::kNotCreated;  // mode 0700
    temp_folder_made = 1;
    const int fd = open(temp_folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat held = {};
    if (fd >= 0 && flock(fd, LOCK_SH) == 0 && fstat(fd, &held) == 0 && held.st_nlink > 0) {
      temp_folder_lock = fd;
      return TempFileMade::kMade;
    }
    if (fd >= 0) close(fd);
    temp_folder_made = 0;
    rmdir(temp_folder);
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

void catch_unless_ignored(int sig) {
  struct sigaction old = {};
  if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return;
  struct sigaction action = {};
  action.sa_handler = on_termination_signal;
  sigfillset(&action.sa_mask);  // one clean-up at a time
  sigaction(sig, &action, nullptr);
}

}  // namespace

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
