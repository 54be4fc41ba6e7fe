#include "whole_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "leftovers.h"

namespace {

// Nothing quire-bind reads can be larger: a bound file must stay below 2^31
// bytes for the reader's seeks, so neither can any part of it.
constexpr off_t kLargestInput = off_t{1} << 31;

std::string quoted(const std::string& path) { return "'" + path + "'"; }

// What a path that is not a regular file is, for the message.
std::string what_it_is(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder, not a file";
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISFIFO(mode)) return "a FIFO, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a regular file";
  if (S_ISSOCK(mode)) return "a socket, not a regular file";
  return "not a regular file";
}

}  // namespace

bool write_all(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

mode_t new_file_mode(bool executable) {
  const mode_t mask = umask(0);
  umask(mask);
  return (executable ? 0777 : 0666) & ~mask;
}

namespace {

// Opens `path` for reading when it is a regular file an issue can hold: its
// descriptor and what it is, or -1 with a reason naming the path.
int open_input(const std::string& path, struct stat* st, std::string* error) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer before it can be
  // refused.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *error = "cannot read " + quoted(path) + ": " + std::strerror(errno);
    return -1;
  }
  auto fail = [&](const std::string& why) {
    *error = "cannot read " + quoted(path) + ": " + why;
    close(fd);
    return -1;
  };
  if (fstat(fd, st) != 0) return fail(std::strerror(errno));
  if (!S_ISREG(st->st_mode)) return fail("it is " + what_it_is(st->st_mode));
  if (st->st_size >= kLargestInput)
    return fail(std::to_string(st->st_size) + " bytes, more than an issue can hold (2 GiB)");
  return fd;
}

}  // namespace

bool check_input_file(const std::string& path, std::string* error) {
  struct stat st {};
  const int fd = open_input(path, &st, error);
  if (fd >= 0) close(fd);
  return fd >= 0;
}

bool read_whole_file(const std::string& path, std::vector<uint8_t>* bytes, std::string* error,
                     FileIdentity* identity) {
  bytes->clear();
  struct stat st {};
  const int fd = open_input(path, &st, error);
  if (fd < 0) return false;
  auto fail = [&](const std::string& why) {
    *error = "cannot read " + quoted(path) + ": " + why;
    close(fd);
    bytes->clear();
    return false;
  };
  bytes->resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (done < bytes->size()) {
    const ssize_t n = read(fd, bytes->data() + done, bytes->size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(std::strerror(errno));
    if (n == 0) return fail("it grew shorter while it was read");
    done += static_cast<size_t>(n);
  }
  if (identity) *identity = {st.st_dev, st.st_ino};
  close(fd);
  return true;
}

bool write_file_atomically(const std::string& path, const std::vector<uint8_t>& bytes,
                           bool executable, std::string* error,
                           const std::vector<FileIdentity>& inputs) {
  // Only a regular file is replaced: renaming over /dev/null, a FIFO or a
  // symlink would put the output where something else was meant to be.
  struct stat existing {};
  if (lstat(path.c_str(), &existing) == 0) {
    if (!S_ISREG(existing.st_mode)) {
      *error = "will not write " + quoted(path) + ": it is " + what_it_is(existing.st_mode);
      return false;
    }
    const FileIdentity identity{existing.st_dev, existing.st_ino};
    if (std::find(inputs.begin(), inputs.end(), identity) != inputs.end()) {
      *error = "will not write " + quoted(path) + ": it is one of the files this build reads";
      return false;
    }
    struct stat running {};
    if (stat("/proc/self/exe", &running) == 0 && FileIdentity{running.st_dev, running.st_ino} == identity) {
      *error = "will not write " + quoted(path) + ": it is the program running, quire-bind itself";
      return false;
    }
  }
  std::string temp = path + ".XXXXXX";
  Leftover temp_record;
  int fd = -1;
  {
    HeldTerminationSignals held;
    fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd >= 0) temp_record.record(temp, Leftover::kFile);
  }
  if (fd < 0) {
    *error = "cannot create a file beside " + quoted(path) + ": " + std::strerror(errno);
    return false;
  }
  auto fail = [&](const char* what) {
    *error = std::string(what) + " " + quoted(temp) + ": " + std::strerror(errno);
    close(fd);
    unlink(temp.c_str());
    return false;
  };
  if (!write_all(fd, bytes)) return fail("cannot write");
  // mkostemp made it 0600; give it what a new file would get.
  if (fchmod(fd, new_file_mode(executable)) != 0) return fail("cannot set the mode of");
  if (fsync(fd) != 0) return fail("cannot write");
  if (close(fd) != 0) {
    *error = "cannot write " + quoted(temp) + ": " + std::strerror(errno);
    unlink(temp.c_str());
    return false;
  }
  if (rename(temp.c_str(), path.c_str()) != 0) {
    *error = "cannot rename " + quoted(temp) + " to " + quoted(path) + ": " + std::strerror(errno);
    unlink(temp.c_str());
    return false;
  }
  return true;
}
