#include "preview.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

// The reader's "could not run it" from the child between fork and exec.
constexpr int kExecFailed = 127;

std::string temporary_root() {
  const char* dir = std::getenv("TMPDIR");
  return dir && *dir ? dir : "/tmp";
}

// The folder and the bound file in it, removed when it goes.
class PrivateFile {
 public:
  ~PrivateFile() {
    if (!path_.empty()) unlink(path_.c_str());
    if (!folder_.empty()) rmdir(folder_.c_str());
  }

  bool create(const std::string& name, const std::vector<uint8_t>& bytes, std::string* error) {
    std::string folder = temporary_root() + "/quire-preview-XXXXXX";
    if (!mkdtemp(folder.data())) {
      *error = "cannot make a temporary folder in '" + temporary_root() + "': " + std::strerror(errno);
      return false;
    }
    folder_ = folder;
    const std::string path = folder + "/" + name;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
    if (fd < 0) {
      *error = "cannot create '" + path + "': " + std::strerror(errno);
      return false;
    }
    path_ = path;
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        *error = "cannot write '" + path + "': " + std::strerror(errno);
        close(fd);
        return false;
      }
      done += static_cast<size_t>(n);
    }
    if (close(fd) != 0) {
      *error = "cannot write '" + path + "': " + std::strerror(errno);
      return false;
    }
    return true;
  }

  const std::string& path() const { return path_; }

 private:
  std::string folder_, path_;
};

// Runs `program` with the signals quire-bind passes on blocked meanwhile.
bool run_to_its_end(const std::string& program, int* status, std::string* error) {
  sigset_t watched, previous;
  sigemptyset(&watched);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD}) sigaddset(&watched, s);
  sigprocmask(SIG_BLOCK, &watched, &previous);
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) {
    *error = "cannot start '" + program + "': " + std::strerror(errno);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return false;
  }
  if (child == 0) {
    // The reader goes, and cleans up, when quire-bind goes.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(kExecFailed);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(kExecFailed);
  }
  int wait_status = 0;
  for (;;) {
    const pid_t done = waitpid(child, &wait_status, WNOHANG);
    if (done == child) break;
    const struct timespec a_while = {0, 200 * 1000 * 1000};
    const int signal_number = sigtimedwait(&watched, nullptr, &a_while);
    if (signal_number == SIGTERM || signal_number == SIGHUP || signal_number == SIGQUIT)
      kill(child, SIGTERM);
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  *status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  if (*status == kExecFailed) {
    *error = "cannot run '" + program + "' (is the temporary folder on a file system mounted noexec? set TMPDIR)";
    return false;
  }
  return true;
}

}  // namespace

bool preview_command(const BuildRequest& request, int* reader_status, std::string* error,
                     std::vector<std::string>* warnings) {
  std::vector<uint8_t> bound;
  std::vector<FileIdentity> inputs;
  if (!build_issue(request, &bound, &inputs, error, warnings)) return false;
  // Named after the manifest, so the window's title says which issue it is.
  std::string name = std::filesystem::path(request.manifest).stem().string();
  if (name.empty() || name[0] == '.') name = "issue";
  PrivateFile file;
  if (!file.create(name, bound, error)) return false;
  return run_to_its_end(file.path(), reader_status, error);
}
