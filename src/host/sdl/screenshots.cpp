#include "host/sdl/screenshots.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <sstream>

#include "host/sdl/user_files.h"

namespace {

constexpr const char* kFolderName = "quire Screenshots";
constexpr int kMaxNumber = 99999;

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
  return pictures_dir_from_user_dirs(read_text_file(config + "/user-dirs.dirs"), home);
}

}  // namespace

ScreenshotSize screenshot_size_setting(const char* setting, std::string* warning) {
  if (!setting || !*setting || std::strcmp(setting, "exact") == 0) return ScreenshotSize::kExact;
  if (std::strcmp(setting, "4:3") == 0) return ScreenshotSize::kFourByThree;
  *warning = std::string("QUIRE_SHOTSIZE must be exact or 4:3, not '") + setting +
             "'; using exact";
  return ScreenshotSize::kExact;
}

PixelBlock four_by_three_block(int mode_w, int mode_h) {
  if (mode_w <= 0 || mode_h <= 0) return {};
  // w * mode_w : h * mode_h = 4 : 3, in the smallest whole numbers.
  const int across = 4 * mode_h, down = 3 * mode_w;
  const int common = std::gcd(across, down);
  return {across / common, down / common};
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
    if (!make_folders(chosen, 0777)) {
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
    if (!candidate.empty() && make_folders(candidate, 0777)) {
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
