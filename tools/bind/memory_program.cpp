#include "memory_program.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "whole_files.h"

extern char** environ;

namespace {

std::string failed(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// The kernel takes memory file names of up to 249 bytes.
constexpr size_t kLongestMemoryFileName = 249;

}  // namespace

int memory_program(const std::vector<uint8_t>& image, const std::string& name, std::string* error) {
  const std::string memory_name = name.substr(0, kLongestMemoryFileName);
  const int writable = memfd_create(memory_name.c_str(), MFD_CLOEXEC);
  if (writable < 0) {
    *error = failed("cannot make a memory file");
    return -1;
  }
  if (!write_all(writable, image)) {
    *error = failed("cannot fill the memory file");
    close(writable);
    return -1;
  }
  const std::string self = "/proc/self/fd/" + std::to_string(writable);
  const int readable = open(self.c_str(), O_RDONLY | O_CLOEXEC);
  if (readable < 0) *error = failed("cannot reopen the memory file");
  close(writable);
  return readable;
}

void run_from_memory(const std::vector<uint8_t>& image, const std::string& name,
                     std::string* error) {
  const int program = memory_program(image, name, error);
  if (program < 0) return;
  char* const arguments[] = {const_cast<char*>(name.c_str()), nullptr};
  fexecve(program, arguments, environ);
  *error = failed("cannot run the reader");
  close(program);
}
