// Files of the user's that the window reads and writes: screenshots, the
// remembered window and places, the user's folder settings. What differs between
// systems is here, in a file of each system's own that the build chooses:
// user_files.cpp on Linux and other POSIX systems, user_files_windows.cpp
// on Windows. Paths are UTF-8 on both.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// What stands between a folder and a name in the system's own paths, and
// every character that may: '/' on POSIX systems, '\\' and '/' on Windows,
// which takes either.
extern const char kFolderSeparator[];
extern const char kFolderSeparators[];

// The name after a path's last separator (the whole path when it has none),
// and the folder before it ("" when it has none): the one rule by which the
// host takes its paths apart.
inline std::string file_name_of(const std::string& path) {
  return path.substr(path.find_last_of(kFolderSeparators) + 1);
}
inline std::string folder_of(const std::string& path) {
  const size_t separator = path.find_last_of(kFolderSeparators);
  return separator == std::string::npos ? "" : path.substr(0, separator);
}

// Makes the folder and any missing parents, new ones with `mode` (less the
// umask; POSIX systems only). True when it is there as a folder afterwards.
bool make_folders(const std::string& path, mode_t mode);

// What a file is made in place of: a new empty file, unless one is there.
enum class NewFile { kMade, kTaken, kFailed };
NewFile make_new_file(const std::string& path);

// Puts the file `from` in the place of `to`, which may exist.
bool replace_file(const std::string& from, const std::string& to);

// The system's words for the last failure of the calls above.
std::string last_failure_text();

// The folders a screenshot folder is made in, the first that works taken.
// On POSIX systems: the user's pictures folder (XDG_PICTURES_DIR, from the
// environment or from user-dirs.dirs in the configuration folder), then
// ~/Pictures. On Windows: the user's Pictures folder, wherever it was moved.
std::vector<std::string> pictures_folders();

// The folder programs keep the user's settings in, empty when there is
// none: $XDG_CONFIG_HOME when it is absolute, else ~/.config; on Windows the
// user's application data folder (roaming).
std::string settings_folder();

// The folder programs keep what they remember of the user's use in, empty
// when there is none: $XDG_STATE_HOME when it is absolute, else
// ~/.local/state; on Windows the user's local application data folder.
std::string state_folder();

// XDG_PICTURES_DIR as a user-dirs.dirs file sets it ("$HOME/..." or an
// absolute path, in double quotes); empty when the file does not set it.
// POSIX systems.
std::string pictures_dir_from_user_dirs(const std::string& text, const std::string& home);
