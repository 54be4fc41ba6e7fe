/*
 * Finds the user's folders from the environment and does the window's file steps through POSIX
 * calls. The lookups keep no state: the pictures folder comes from a variable, else from the
 * parsed user-dirs.dirs text, with a folder under HOME as a further candidate. The file steps
 * report failure by their return value and leave a failed system call's cause in errno, so
 * last_failure_text has to be called before anything else that may change it.
 */
#include "host/sdl/user_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/runtime.h"

namespace {

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string pictures_dir(const std::string& home) {
  std::string dir = env("XDG_PICTURES_DIR");
  if (!dir.empty()) return dir;
  std::string config = env("XDG_CONFIG_HOME");
  if (config.empty() && !home.empty()) config = home + "/.config";
  if (config.empty()) return "";
  // A settings file of a few lines: anything else is not read.
  std::string text, why;
  read_small_file((config + "/user-dirs.dirs").c_str(), 64 * 1024, &text, &why);
  return pictures_dir_from_user_dirs(text, home);
}


bool is_folder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

const char kFolderSeparator[] = "/";
const char kFolderSeparators[] = "/";

bool make_folders(const std::string& path, mode_t mode) {
  if (path.empty() || is_folder(path)) return !path.empty();
  // Parents come first: for /a/b/c with only /a there, the call for /a/b makes that, then c is
  // made here. A slash at position 0 ends the recursion, as the root needs no making.
  const size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !make_folders(path.substr(0, slash), mode))
    return false;
  // EEXIST still succeeds if a folder is there, as when another process made it since the check
  // above.
  return mkdir(path.c_str(), mode) == 0 || (errno == EEXIST && is_folder(path));
}

NewFile make_new_file(const std::string& path) {
  // O_EXCL makes the check and the creation one step, so two runs cannot both get kMade for one
  // name.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) {
    close(fd);
    return NewFile::kMade;
  }
  return errno == EEXIST ? NewFile::kTaken : NewFile::kFailed;
}

bool replace_file(const std::string& from, const std::string& to) {
  // A rename cannot cross file systems, so both paths must be on the same one.
  return std::rename(from.c_str(), to.c_str()) == 0;
}

std::string last_failure_text() { return std::strerror(errno); }

std::vector<std::string> pictures_folders() {
  const std::string home = env("HOME");
  std::vector<std::string> folders;
  if (std::string pictures = pictures_dir(home); !pictures.empty()) folders.push_back(pictures);
  if (!home.empty()) folders.push_back(home + "/Pictures");
  return folders;
}

std::string settings_folder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is to be ignored, as if it were not set.
  if (config && config[0] == '/') return config;
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.config";
  return "";
}

std::string state_folder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/') return state;
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.local/state";
  return "";
}

std::string pictures_dir_from_user_dirs(const std::string& text, const std::string& home) {
  std::istringstream in(text);
  std::string line;
  std::string found;
  while (std::getline(in, line)) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    line = line.substr(start);
    const std::string key = "XDG_PICTURES_DIR=\"";
    if (line.compare(0, key.size(), key) != 0) continue;
    size_t end = line.find('"', key.size());
    if (end == std::string::npos) continue;
    std::string value = line.substr(key.size(), end - key.size());
    // With home /home/u, "$HOME/Pics" loses its first 5 characters and becomes /home/u/Pics.
    // "$HOMEX" matches neither form and is skipped below as not absolute.
    if (value == "$HOME" || value.compare(0, 6, "$HOME/") == 0) {
      if (home.empty()) continue;
      value = home + value.substr(5);
    } else if (value.empty() || value[0] != '/') {
      continue;
    }
    found = value;  // the last setting wins, as in a shell
  }
  return found;
}
