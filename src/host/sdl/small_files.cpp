/*
 * Runs a read, change and write cycle on one small file, with the caller's function turning the
 * old text into the new.
 */
#include "host/sdl/small_files.h"

#include <unistd.h>

#include <cstdio>

#include "host/sdl/user_files.h"
#include "platform/runtime.h"

bool rewrite_small_file(const std::string& path, size_t largest,
                        const std::function<std::string(const std::string& kept)>& text,
                        std::string* error) {
  const std::string folder = folder_of(path);
  // A bare file name has the folder "", which make_folders refuses, so the path must name a
  // folder.
  if (!make_folders(folder, 0700)) {
    *error = "cannot make the folder " + folder + ": " + last_failure_text();
    return false;
  }
  std::string kept, why;
  bool missing = false;
  if (!read_small_file(path.c_str(), largest, &kept, &why, &missing) && !missing) {
    *error = "will not replace " + path + ": " + why;
    return false;
  }
  // The process id keeps two running programs from writing the same temporary file.
  const std::string fresh = path + ".new-" + std::to_string(getpid());
  const std::string contents = text(kept);
  FILE* file = open_file(fresh.c_str(), "w");
  bool written = file && std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
  // Buffered bytes may reach the disk only at the close, so a full disk can first show here.
  if (file && std::fclose(file) != 0) written = false;
  if (!written || !replace_file(fresh, path)) {
    *error = "cannot write " + path + ": " + last_failure_text();
    delete_file(fresh.c_str());
    return false;
  }
  return true;
}
