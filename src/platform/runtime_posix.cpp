// The run-time services' part on Linux and other POSIX systems.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/runtime.h"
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

// Names of the temporary files this run created and has not deleted. Kept in
// plain arrays so the termination signal handler can walk them.
constexpr int kMaxTempFiles = 32;
char temp_names[kMaxTempFiles][kTempNameCapacity];
volatile sig_atomic_t temp_in_use[kMaxTempFiles] = {};

extern "C" void on_termination_signal(int sig) {
  for (int i = 0; i < kMaxTempFiles; ++i)
    if (temp_in_use[i]) unlink(temp_names[i]);
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

void delete_temp_files() {
  for (int i = 0; i < kMaxTempFiles; ++i) {
    if (temp_in_use[i]) {
      unlink(temp_names[i]);
      temp_in_use[i] = 0;
    }
  }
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

std::FILE* open_file(const char* path, const char* mode) { return std::fopen(path, mode); }

std::string environment_text(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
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

void install_termination_cleanup() {
  struct sigaction action = {};
  action.sa_handler = on_termination_signal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

