// Which of a set of files has changed, as editors save them. inotify
// watches the folders that hold the files rather than the files, since an
// editor often writes a new file and renames it over the old one (a watch
// on the old file would be lost with it); the folders' events are then
// taken for the files named.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

class FileWatch {
 public:
  FileWatch() = default;
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  // Watches these files from now on, in place of those before. With
  // `whole_folders` any file of their folders counts: for a manifest that
  // could not be read, whose files are not all known. False with a reason
  // when inotify cannot be had.
  bool watch(const std::vector<std::string>& paths, bool whole_folders, std::string* error);

  // The descriptor to wait on; readable when events have come.
  int descriptor() const { return fd_; }

  // Reads the events that have come; true when one was a watched file's.
  bool read_changes();

 private:
  int fd_ = -1;
  std::map<int, std::string> folders_;  // watch descriptor: folder
  std::set<std::string> files_;         // folder/name
  bool whole_folders_ = false;
};
