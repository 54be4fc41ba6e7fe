// A folder quire-bind fills with files of its own making (unbind's parts):
// the folder is made new, or found empty; every file and subfolder in it is
// created new, without following a symbolic link that someone may have put
// in its way; and unless keep() is called, everything made is removed again,
// so a failed unbind leaves no half-filled tree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class OutputFolder {
 public:
  OutputFolder() = default;
  ~OutputFolder();
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;

  // Makes `path` (and the folders above it), or takes it when it is an
  // empty folder. Refused when it exists and is anything else: a folder
  // with files in it, a file, a symbolic link.
  bool open(const std::string& path, std::string* error);

  // Creates `relative` ("fonts/slot-00.fon": plain names joined by '/')
  // with its folders and writes all of `bytes`; the mode a new file gets
  // (executable or not) under the umask.
  bool write(const std::string& relative, const std::vector<uint8_t>& bytes, bool executable,
             std::string* error);

  // What was written stays.
  void keep() { kept_ = true; }

 private:
  // The folder `relative` names below the root, made if need be; its
  // descriptor, or -1 with a reason.
  int folder(const std::vector<std::string>& names, std::string* error);
  void remove_made();

  std::string root_;
  int root_fd_ = -1;
  bool made_root_ = false;
  bool kept_ = false;
  std::vector<std::string> made_files_, made_folders_;  // relative, in the order made
};
