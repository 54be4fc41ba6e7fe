// End-to-end runs of the real programs. A case writes a manifest and its
// objects into a temporary folder, binds them with quire-bind, runs the bound
// quire headless with an input script (in that folder, so the script's
// snapshots land there), and looks at what it printed, its exit status and
// its snapshots. BoundReaderFile patches a bound reader byte by byte and
// stamps it again, for damaged issues that a manifest cannot describe.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "container/records.h"
#include "support/png_image.h"

struct ProcessResult {
  int status = -1;  // exit status, or 128 + signal number
  std::string out, err;
};

// Environment changes for a run: name and value ("" value: removed).
using Environment = std::vector<std::pair<std::string, std::string>>;

// Runs argv[0] with the arguments in `cwd`, with this process's environment
// minus every QUIRE_* variable, plus `env`. A run that has not ended after a
// minute is killed (a hang must not hold up the whole suite).
ProcessResult run_process(const std::vector<std::string>& argv, const Environment& env = {},
                          const std::string& cwd = "");

std::string quire_path();       // the unbound reader of this build
std::string quire_bind_path();  // quire-bind of this build
// A file of the project's shared test data, e.g. "gif/giflib/pic/treescap.gif".
std::string testdata_path(const std::string& relative);

class E2eFolder {
 public:
  E2eFolder();  // a fresh temporary folder, removed with everything in it
  ~E2eFolder();
  E2eFolder(const E2eFolder&) = delete;
  E2eFolder& operator=(const E2eFolder&) = delete;

  // `name` inside the folder (the folder itself for "").
  std::string path(const std::string& name = "") const;
  // Writes a file, making its folders.
  void write(const std::string& name, const std::string& bytes) const;
  void copy(const std::string& source, const std::string& name) const;

  // Writes the manifest as issue.toml and runs quire-bind build on it; the
  // bound reader is `reader` in the folder. The result is quire-bind's.
  ProcessResult bind(const std::string& manifest, const std::string& reader = "issue") const;
  // bind(), failing the test unless quire-bind succeeded; returns the path.
  std::string bind_or_fail(const std::string& manifest, const std::string& reader = "issue") const;

  // Runs a reader headless (QUIRE_VIDEO=headless) in the folder, playing
  // `script` (written as script.txt) when it is not empty.
  ProcessResult run_reader(const std::string& reader, const std::string& script,
                           const std::vector<std::string>& args = {},
                           const Environment& env = {}) const;

  // A snapshot the script wrote; fails the test when it cannot be read.
  PngImage snapshot(const std::string& name) const;

 private:
  std::string root_;
};

// A bound reader opened for patching. Offsets are file positions.
class BoundReaderFile {
 public:
  explicit BoundReaderFile(const std::string& path);

  uint64_t size() const { return bytes_.size(); }
  size_t stamp_at() const { return stamp_at_; }
  uint32_t header_offset() const;
  IssueHeader header() const;
  // Where field `field_offset` of section s's record lies, and page (s, p)'s.
  uint64_t section_at(int s, size_t field_offset = 0) const;
  uint64_t page_at(int s, int p, size_t field_offset = 0) const;

  uint8_t byte_at(uint64_t at) const { return bytes_.at(at); }
  void put_byte(uint64_t at, uint8_t value);
  void put_word(uint64_t at, int16_t value);
  void put_dword(uint64_t at, uint32_t value);
  void put_header_word(size_t field_offset, int16_t value);
  void put_header_dword(size_t field_offset, uint32_t value);
  // Writes the file back; with `restamp`, stamp_crc first made to match.
  void save(bool restamp = true);

 private:
  std::string path_;
  std::vector<uint8_t> bytes_;
  size_t stamp_at_ = 0;
};
