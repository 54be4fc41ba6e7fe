#include "platform/runtime.h"

#include <fcntl.h>
#include <signal.h>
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

// Names of the temporary files this run created and has not deleted. Kept in
// plain arrays so the termination signal handler can walk them.
constexpr int kMaxTempFiles = 32;
char temp_names[kMaxTempFiles][kTempNameCapacity];
volatile sig_atomic_t temp_in_use[kMaxTempFiles] = {};

void delete_temp_files() {
  for (int i = 0; i < kMaxTempFiles; ++i) {
    if (temp_in_use[i]) {
      unlink(temp_names[i]);
      temp_in_use[i] = 0;
    }
  }
}

extern "C" void on_termination_signal(int sig) {
  for (int i = 0; i < kMaxTempFiles; ++i)
    if (temp_in_use[i]) unlink(temp_names[i]);
  signal(sig, SIG_DFL);
  raise(sig);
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

bool make_temp_name(char* name, size_t capacity) {
  int slot = 0;
  while (slot < kMaxTempFiles && temp_in_use[slot]) ++slot;
  if (slot == kMaxTempFiles) return false;
  const char* dir = std::getenv("TMPDIR");
  if (!dir || !*dir) dir = "/tmp";
  int length = std::snprintf(temp_names[slot], kTempNameCapacity, "%s/quire-XXXXXX", dir);
  if (length < 0 || static_cast<size_t>(length) >= kTempNameCapacity ||
      static_cast<size_t>(length) >= capacity)
    return false;
  int fd = mkostemp(temp_names[slot], O_CLOEXEC);  // creates it with mode 0600
  if (fd < 0) return false;
  close(fd);
  temp_in_use[slot] = 1;
  std::memcpy(name, temp_names[slot], static_cast<size_t>(length) + 1);
  return true;
}

bool delete_file(const char* name) {
  bool removed = std::remove(name) == 0;
  for (int i = 0; i < kMaxTempFiles; ++i)
    if (temp_in_use[i] && std::strcmp(temp_names[i], name) == 0) temp_in_use[i] = 0;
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

void install_termination_cleanup() {
  struct sigaction action = {};
  action.sa_handler = on_termination_signal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

void runtime_reset() {
  delete_temp_files();
  exit_routine_count = 0;
  exiting = false;
  recent_length = 0;
}
