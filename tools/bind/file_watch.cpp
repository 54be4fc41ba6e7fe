#include "file_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// A file's contents or its name: written and closed, renamed or linked in,
// renamed away or removed.
constexpr uint32_t kEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE;

// The names a path goes by: as given (made absolute), and where it leads
// when it is a link (an editor then writes the file it leads to).
std::vector<fs::path> names_of(const std::string& path) {
  std::error_code ec;
  std::vector<fs::path> names = {fs::absolute(path, ec).lexically_normal()};
  const fs::path real = fs::weakly_canonical(path, ec);
  if (!ec && real != names[0]) names.push_back(real);
  return names;
}

}  // namespace

FileWatch::~FileWatch() {
  if (fd_ >= 0) close(fd_);
}

bool FileWatch::watch(const std::vector<std::string>& paths, bool whole_folders, std::string* error) {
  if (fd_ < 0) fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) {
    *error = std::string("cannot watch files for changes: ") + std::strerror(errno);
    return false;
  }
  for (const auto& [wd, folder] : folders_) inotify_rm_watch(fd_, wd);
  folders_.clear();
  files_.clear();
  whole_folders_ = whole_folders;
  for (const std::string& path : paths)
    for (const fs::path& name : names_of(path)) {
      files_.insert(name.string());
      const int wd = inotify_add_watch(fd_, name.parent_path().c_str(), kEvents | IN_ONLYDIR);
      // A folder that has gone cannot be watched; the others still are.
      if (wd >= 0) folders_[wd] = name.parent_path().string();
    }
  return true;
}

bool FileWatch::read_changes() {
  bool changed = false;
  alignas(inotify_event) char buffer[16 * 1024];
  for (;;) {
    const ssize_t got = read(fd_, buffer, sizeof buffer);
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      const auto folder = folders_.find(event->wd);
      if (folder == folders_.end() || event->len == 0) continue;
      changed = changed || whole_folders_ || files_.count(folder->second + "/" + event->name) != 0;
    }
  }
  return changed;
}
