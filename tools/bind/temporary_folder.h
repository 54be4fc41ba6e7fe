// A private folder for what quire-bind hands to a reader it runs (a preview
// build, render's scripts and output, the reader's own temporary files):
// made with mkdtemp in $TMPDIR (or /tmp), so only this user can enter it,
// and removed with everything in it when the object goes, or by a
// termination signal (leftovers.h).
#pragma once

#include <string>

#include "leftovers.h"

class TemporaryFolder {
 public:
  TemporaryFolder() = default;
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  // Makes "$TMPDIR/<prefix>XXXXXX". False with a reason.
  bool make(const std::string& prefix, std::string* error);

  const std::string& path() const { return path_; }
  std::string path(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  Leftover record_;
};
