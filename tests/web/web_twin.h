// The web reader as the native reader's twin in the end-to-end tests. When
// QUIRE_TEST_WEB_TWIN names the web reader's folder, every headless run of a
// bound reader that a test makes (E2eFolder::run_reader) is played a second
// time by the web reader under node, in the same folder with the same script
// and settings, and must end the same way: the same exit status, the same
// output and the same files written, byte for byte (snapshots among them).
// The test then goes on with the native run's result and files.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/e2e.h"

class WebTwin {
 public:
  // Notes the folder's files before the native run, when a twin is wanted.
  explicit WebTwin(const std::string& folder);

  // Plays the same run on the web reader and reports every difference from
  // the native run as a test failure.
  void expect_same_run(const std::vector<std::string>& argv, const Environment& env,
                       const ProcessResult& native) const;

 private:
  using Files = std::map<std::string, std::string>;  // path in the folder: bytes
  static Files files_in(const std::string& folder);
  void put_back(const Files& wanted, const Files& present) const;

  std::string folder_;
  std::string site_;  // empty: no twin
  Files before_;
};
