/*
 * Fills a folder out of sight and puts it in place with one rename. open() checks the named path,
 * makes the missing parents and then the private folder, whose descriptor write() and folder()
 * work from; commit() renames it. The calls must come in that order. Until committed_ is set, the
 * destructor takes away the private folder and the parents made for it, so a caller that gives up
 * only has to let the object go.
 */
#include "output_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "whole_files.h"

namespace fs = std::filesystem;

namespace {

bool is_empty_folder(int fd) {
  // closedir() closes the descriptor that fdopendir() took over, so it gets a copy and the
  // caller's fd stays open. A failure to copy or list answers false, which makes open() refuse the
  // folder.
  const int copy = dup(fd);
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
  // With <= a trailing slash is noticed: for "a/" start reaches 2, the size, and the empty last
  // name refuses the whole path. For "a/b" start goes 0, 2, 4 and the loop ends with two names.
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

// The folders above `path` that do not exist yet, outermost first.
std::vector<std::string> missing_parents(const std::string& path) {
  std::vector<std::string> missing;
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link counts as existing. For "a/b/c/d"
  // with only "a" there, the result is "a/b", "a/b/c".
  for (fs::path parent = fs::path(path).parent_path(); !parent.empty() && !fs::exists(fs::symlink_status(parent, ec));
       parent = parent.parent_path()) {
    missing.insert(missing.begin(), parent.string());
    if (parent == parent.parent_path()) break;
  }
  return missing;
}

}  // namespace

OutputFolder::~OutputFolder() {
  if (!committed_) remove_made();
  if (private_fd_ >= 0) close(private_fd_);
}

bool OutputFolder::open(const std::string& path, std::string* error) {
  // Trailing slashes go, so that "out/" gets its private folder beside it and not inside, and
  // lstat sees a symbolic link itself rather than its target. A lone "/" stays.
  path_ = path;
  while (!path_.empty() && path_.size() > 1 && path_.back() == '/') path_.pop_back();
  struct stat existing {};
  if (lstat(path_.c_str(), &existing) == 0) {
    if (!S_ISDIR(existing.st_mode)) {
      *error = "will not write into '" + path + "': it exists and is not a folder";
      return false;
    }
    const int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // A folder that cannot be opened or listed counts as not empty, so it is refused.
    const bool empty = fd >= 0 && is_empty_folder(fd);
    if (fd >= 0) close(fd);
    if (!empty) {
      *error = "will not write into '" + path + "': the folder is not empty (its files would mix with the new ones)";
      return false;
    }
    replaces_empty_folder_ = true;
  } else if (errno != ENOENT) {
    *error = "cannot write into '" + path + "': " + std::strerror(errno);
    return false;
  }
  for (const std::string& parent : missing_parents(path_)) {
    // Held across both the mkdir and its record, so that a termination signal does not fall
    // between them and leave a folder nobody knows of.
    HeldTerminationSignals held;
    if (mkdir(parent.c_str(), 0777) != 0) {
      *error = "cannot create '" + parent + "': " + std::strerror(errno);
      return false;
    }
    // The outermost parent is enough for the record, since the later ones lie inside it;
    // made_parents_ keeps them all for remove_made().
    if (made_parents_.empty()) parents_record_.record(parent, Leftover::kFolder);
    made_parents_.push_back(parent);
  }
  // mkdtemp writes the final name over the six X's. Sharing the parent folder with path_ keeps
  // both names on one file system, which rename needs.
  std::string name = path_ + ".XXXXXX";
  {
    HeldTerminationSignals held;
    if (!mkdtemp(name.data())) {
      *error = "cannot create a folder beside '" + path + "': " + std::strerror(errno);
      return false;
    }
    private_ = name;
    private_record_.record(private_, Leftover::kFolder);
  }
  private_fd_ = ::open(private_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (private_fd_ < 0) {
    *error = "cannot open '" + private_ + "': " + std::strerror(errno);
    return false;
  }
  return true;
}

int OutputFolder::folder(const std::vector<std::string>& names, std::string* error) {
  int fd = dup(private_fd_);
  std::string made;
  // Stops before the last name, which is the file's: "fonts/slot-00.fon" makes and opens only
  // "fonts". A single name gives a copy of private_fd_, so the caller closes the result in either
  // case.
  for (size_t i = 0; fd >= 0 && i + 1 < names.size(); ++i) {
    made += (i ? "/" : "") + names[i];
    if (mkdirat(fd, names[i].c_str(), 0777) != 0 && errno != EEXIST) {
      *error = "cannot create '" + path_ + "/" + made + "': " + std::strerror(errno);
      close(fd);
      return -1;
    }
    // EEXIST is accepted above because an earlier write may have made the folder; this open then
    // refuses anything there that is a link or not a folder.
    const int next = openat(fd, names[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) *error = "cannot open the folder '" + path_ + "/" + made + "': " + std::strerror(errno);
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
  const std::string path = path_ + "/" + relative;
  // O_EXCL makes a second write of the same name fail instead of replacing the first.
  const int fd = openat(dir, names.back().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        new_file_mode(executable));
  close(dir);
  if (fd < 0) {
    *error = "cannot create '" + path + "': " + std::strerror(errno);
    return false;
  }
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

bool OutputFolder::commit(std::string* error) {
  // mkdtemp made the folder with mode 0700; it is opened up only now, when its contents are
  // complete.
  if (fchmod(private_fd_, new_file_mode(true)) != 0) {
    *error = "cannot set the mode of '" + private_ + "': " + std::strerror(errno);
    return false;
  }
  // An empty folder is replaced by rename itself, which refuses a folder
  // that has files in it by now; a new name is taken only while it is free.
  const int renamed = replaces_empty_folder_ ? rename(private_.c_str(), path_.c_str())
                                             : renameat2(AT_FDCWD, private_.c_str(), AT_FDCWD, path_.c_str(),
                                                         RENAME_NOREPLACE);
  if (renamed != 0) {
    *error = "cannot put the folder in place as '" + path_ + "': " + std::strerror(errno);
    return false;
  }
  // From here the destructor removes nothing, and the parents made for the folder stay.
  committed_ = true;
  private_record_.forget();
  parents_record_.forget();
  return true;
}

void OutputFolder::remove_made() {
  // Empty when open() failed before mkdtemp. The private folder goes first, since it lies in the
  // innermost parent.
  if (!private_.empty()) {
    std::error_code ignored;
    fs::remove_all(private_, ignored);
  }
  private_record_.forget();
  // Innermost first, as rmdir takes only empty folders; a parent that has got other contents
  // meanwhile stays.
  for (auto it = made_parents_.rbegin(); it != made_parents_.rend(); ++it) rmdir(it->c_str());
  parents_record_.forget();
}
