// A folder quire-bind fills with files of its own making (unbind's parts,
// web's site, render's screens). It is filled as a private folder of its
// own beside the one named (DIR.XXXXXX, mode 0700, so no one can plant a
// link in it), and renamed into place whole by commit(): the named folder
// is either new or an empty folder, and afterwards it holds everything or
// is as it was. Until commit() everything made, the folders above it made
// for it included, is removed again however quire-bind ends (leftovers.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "leftovers.h"

class OutputFolder {
 public:
  OutputFolder() = default;
  ~OutputFolder();
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;

  // Takes `path` when it does not exist (making the folders above it) or is
  // an empty folder, and makes the private folder beside it. Refused when
  // it is anything else: a folder with files in it, a file, a symbolic link.
  bool open(const std::string& path, std::string* error);

  // Creates `relative` ("fonts/slot-00.fon": plain names joined by '/')
  // with its folders and writes all of `bytes`; the mode a new file gets
  // (executable or not) under the umask.
  bool write(const std::string& relative, const std::vector<uint8_t>& bytes, bool executable,
             std::string* error);

  // The private folder being filled, for a program that writes into it.
  const std::string& filling() const { return private_; }

  // Gives the private folder the mode a new folder gets and renames it into
  // place. False with a reason (and everything removed) when the named
  // folder is no longer new or empty.
  bool commit(std::string* error);

 private:
  // The folder `names` (but the last) name below the private folder, made
  // if need be; its descriptor, or -1 with a reason.
  int folder(const std::vector<std::string>& names, std::string* error);
  void remove_made();

  std::string path_, private_;
  int private_fd_ = -1;
  bool replaces_empty_folder_ = false;
  bool committed_ = false;
  std::vector<std::string> made_parents_;  // outermost first
  Leftover parents_record_, private_record_;
};
