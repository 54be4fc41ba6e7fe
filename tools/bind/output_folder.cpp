/*
 * Fills one folder through its descriptor and takes the work back unless told to keep it. open()
 * must succeed before write(), because files and subfolders are created, and later removed,
 * relative to root_fd_. write() splits the relative name, lets folder() walk or make the
 * subfolders, then creates the file in the last of them. Files and subfolders are recorded as they
 * are created, and the destructor undoes those records backwards.
 */
#include "output_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "whole_files.h"

namespace {

bool is_empty_folder(int fd) {
  // closedir() also closes the descriptor that fdopendir() took over, so it gets a duplicate and
  // root_fd_ stays open.
  const int copy = dup(fd);
  // A folder that cannot be listed counts as not empty, which makes open() refuse it.
  if (copy < 0) return false;
  DIR* dir = fdopendir(copy);
  if (!dir) {
    close(copy);
    return false;
  }
  bool empty = true;
  while (const dirent* entry = readdir(dir))
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) empty = false;
  closedir(dir);
  return empty;
}

// "a/b/c" as its names; empty when a name is empty, "." or "..".
std::vector<std::string> names_of(const std::string& relative) {
  std::vector<std::string> names;
  size_t start = 0;
  // The test is <= so that a trailing slash is noticed: "a/" gives "a" and then an empty name,
  // which refuses the whole path. "", "/a" and "a//b" are refused the same way.
  while (start <= relative.size()) {
    size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    const std::string name = relative.substr(start, end - start);
    if (name.empty() || name == "." || name == "..") return {};
    names.push_back(name);
    start = end + 1;
  }
  return names;
}

std::string join(const std::vector<std::string>& names, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) out += (i ? "/" : "") + names[i];
  return out;
}

}  // namespace

OutputFolder::~OutputFolder() {
  if (!kept_) remove_made();
  if (root_fd_ >= 0) close(root_fd_);
}

bool OutputFolder::open(const std::string& path, std::string* error) {
  root_ = path;
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (ec) {
    *error = "cannot create '" + parent.string() + "': " + ec.message();
    return false;
  }
  if (mkdir(path.c_str(), 0777) == 0) {
    made_root_ = true;
  } else if (errno != EEXIST) {
    *error = "cannot create '" + path + "': " + std::strerror(errno);
    return false;
  }
  // An existing path passed mkdir's EEXIST above without a look at what it is; these flags make
  // the decision, failing on a plain file or a symbolic link.
  root_fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (root_fd_ < 0) {
    *error = "will not write into '" + path + "': " +
             (errno == ELOOP || errno == ENOTDIR ? "it exists and is not a folder" : std::strerror(errno));
    return false;
  }
  if (!made_root_ && !is_empty_folder(root_fd_)) {
    *error = "will not write into '" + path + "': the folder is not empty (its files would mix with the parts)";
    return false;
  }
  return true;
}

int OutputFolder::folder(const std::vector<std::string>& names, std::string* error) {
  // The loop closes each folder as it steps down to the next, so it starts from a duplicate to
  // keep root_fd_ open.
  int fd = dup(root_fd_);
  // The last name is the file's own and is left out: "a/b/c.txt" makes "a", then "a/b".
  for (size_t i = 0; fd >= 0 && i + 1 < names.size(); ++i) {
    const std::string made = join(names, i + 1);
    if (mkdirat(fd, names[i].c_str(), 0777) == 0) made_folders_.push_back(made);
    else if (errno != EEXIST) {
      *error = "cannot create '" + root_ + "/" + made + "': " + std::strerror(errno);
      close(fd);
      return -1;
    }
    const int next = openat(fd, names[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) *error = "cannot open the folder '" + root_ + "/" + made + "': " + std::strerror(errno);
    close(fd);
    fd = next;
  }
  return fd;
}

bool OutputFolder::write(const std::string& relative, const std::vector<uint8_t>& bytes, bool executable,
                         std::string* error) {
  const std::vector<std::string> names = names_of(relative);
  if (names.empty()) {
    *error = "'" + relative + "' is not a name inside the folder";
    return false;
  }
  const int dir = folder(names, error);
  if (dir < 0) return false;
  const std::string path = root_ + "/" + relative;
  const int fd = openat(dir, names.back().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        new_file_mode(executable));
  close(dir);
  if (fd < 0) {
    *error = "cannot create '" + path + "': " + std::strerror(errno);
    return false;
  }
  // Recorded before the bytes are written, so that a file left incomplete by a failed write is
  // removed too.
  made_files_.push_back(relative);
  if (!write_all(fd, bytes)) {
    *error = "cannot write '" + path + "': " + std::strerror(errno);
    close(fd);
    return false;
  }
  if (close(fd) != 0) {
    *error = "cannot write '" + path + "': " + std::strerror(errno);
    return false;
  }
  return true;
}

void OutputFolder::remove_made() {
  if (root_fd_ < 0) return;
  // Files go first, since a folder must be empty to be removed. Folders then go in reverse,
  // because "a" was recorded before "a/b".
  for (auto it = made_files_.rbegin(); it != made_files_.rend(); ++it) unlinkat(root_fd_, it->c_str(), 0);
  for (auto it = made_folders_.rbegin(); it != made_folders_.rend(); ++it)
    unlinkat(root_fd_, it->c_str(), AT_REMOVEDIR);
  // A root that was found empty, not made here, stays.
  if (made_root_) rmdir(root_.c_str());
}
