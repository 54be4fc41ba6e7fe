#include "host/sdl/user_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <sstream>

namespace {

bool is_folder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool make_folders(const std::string& path, mode_t mode) {
  if (path.empty() || is_folder(path)) return !path.empty();
  const size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !make_folders(path.substr(0, slash), mode))
    return false;
  return mkdir(path.c_str(), mode) == 0 || (errno == EEXIST && is_folder(path));
}

std::string read_text_file(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  if (file) text << file.rdbuf();
  return text.str();
}
