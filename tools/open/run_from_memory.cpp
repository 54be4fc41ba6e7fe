#include "run_from_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace {

bool write_all(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string failed(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// The kernel takes memory file names of up to 249 bytes.
constexpr size_t kLongestMemoryFileName = 249;

}  // namespace

void run_from_memory(const std::vector<uint8_t>& image, const std::string& name,
                     std::string* error) {
  const std::string memory_name = name.substr(0, kLongestMemoryFileName);
  const int writable = memfd_create(memory_name.c_str(), MFD_CLOEXEC);
  if (writable < 0) {
    *error = failed("cannot make a memory file");
    return;
  }
  if (!write_all(writable, image)) {
    *error = failed("cannot fill the memory file");
    close(writable);
    return;
  }
  // The kernel refuses to execute a file that is open for writing, so the
  // image is executed through a read-only descriptor of its own.
  const std::string self = "/proc/self/fd/" + std::to_string(writable);
  const int readable = open(self.c_str(), O_RDONLY | O_CLOEXEC);
  close(writable);
  if (readable < 0) {
    *error = failed("cannot reopen the memory file");
    return;
  }
  char* const arguments[] = {const_cast<char*>(name.c_str()), nullptr};
  fexecve(readable, arguments, environ);
  *error = failed("cannot run the reader");
  close(readable);
}
