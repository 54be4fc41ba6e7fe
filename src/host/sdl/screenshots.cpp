#include "host/sdl/screenshots.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

constexpr const char* kFolderName = "quire Screenshots";
constexpr int kMaxNumber = 99999;

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool is_folder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes the folder and any missing parents.
bool make_folders(const std::string& path) {
  if (path.empty() || is_folder(path)) return !path.empty();
  size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !make_folders(path.substr(0, slash))) return false;
  return mkdir(path.c_str(), 0777) == 0 || (errno == EEXIST && is_folder(path));
}

std::string read_file(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  if (file) text << file.rdbuf();
  return text.str();
}

std::string pictures_dir(const std::string& home) {
  std::string dir = env("XDG_PICTURES_DIR");
  if (!dir.empty()) return dir;
  std::string config = env("XDG_CONFIG_HOME");
  if (config.empty() && !home.empty()) config = home + "/.config";
  if (config.empty()) return "";
  return pictures_dir_from_user_dirs(read_file(config + "/user-dirs.dirs"), home);
}

}  // namespace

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

bool screenshot_folder(std::string* folder, std::string* error) {
  if (std::string chosen = env("QUIRE_SHOTDIR"); !chosen.empty()) {
    if (!make_folders(chosen)) {
      *error = "cannot make the folder " + chosen + ": " + std::strerror(errno);
      return false;
    }
    *folder = chosen;
    return true;
  }
  const std::string home = env("HOME");
  std::string candidates[2];
  if (std::string pictures = pictures_dir(home); !pictures.empty())
    candidates[0] = pictures + "/" + kFolderName;
  if (!home.empty()) candidates[1] = home + "/Pictures/" + kFolderName;
  for (const std::string& candidate : candidates) {
    if (!candidate.empty() && make_folders(candidate)) {
      *folder = candidate;
      return true;
    }
  }
  *folder = ".";
  return true;
}

bool reserve_screenshot_name(const std::string& folder, const std::string& stem,
                             std::string* path, std::string* error) {
  for (int number = 1; number <= kMaxNumber; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "-%05d.png", number);
    std::string candidate = folder + "/" + stem + name;
    int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      close(fd);
      *path = candidate;
      return true;
    }
    if (errno != EEXIST) {
      *error = "cannot write " + candidate + ": " + std::strerror(errno);
      return false;
    }
  }
  *error = "no free screenshot name left in " + folder;
  return false;
}
