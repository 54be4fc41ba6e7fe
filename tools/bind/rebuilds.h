// One manifest built again on every save, for preview --watch and serve:
// the files the last build read are watched (file_watch.h), a change waits
// until the files have been quiet for a moment (an editor's save writes,
// renames and removes: one change), and each build's warnings and errors
// are printed on standard error as they come.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "bind.h"
#include "file_watch.h"

class Rebuilds {
 public:
  using Clock = std::chrono::steady_clock;

  explicit Rebuilds(const BuildRequest& request) : request_(request) {}

  // Builds the issue into *bound; when the manifest or a file is wrong,
  // *bound is left empty and *why says so (its first line, and how many
  // more are printed). False only when no file can be watched (*error): the
  // caller gives up then.
  bool build(std::vector<uint8_t>* bound, std::string* why, std::string* error);
  // How long the last build took.
  int build_ms() const { return build_ms_; }

  // Readable when a watched file may have changed.
  int descriptor() const { return files_.descriptor(); }
  // Reads what has come: true when a file of the issue changed, once the
  // files have been quiet for a moment; *first_change is when it began.
  bool changed(Clock::time_point* first_change);

 private:
  const BuildRequest& request_;
  FileWatch files_;
  std::vector<std::string> watched_;  // the files of the last good build
  int build_ms_ = 0;
};

// Milliseconds from `start` to now.
int milliseconds_since(Rebuilds::Clock::time_point start);
