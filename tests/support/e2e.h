// End-to-end runs of the real programs. A case writes a manifest and its
// objects into a temporary folder, binds them with quire-bind, runs the bound
// quire headless with an input script (in that folder, so the script's
// snapshots land there), and looks at what it printed, its exit status and
// its snapshots. BoundReaderFile patches a bound reader byte by byte and
// stamps it again, for damaged issues that a manifest cannot describe.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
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

struct RunOptions {
  std::string cwd;  // "" for this process's
  // Standard output is a pipe whose reading end is already closed, as for a
  // reader whose output goes to a `head` that has ended.
  bool output_closed = false;
  // Called with the child's pid as soon as it runs.
  std::function<void(pid_t)> started;
  // A run that has not ended by then is killed, and the test fails.
  int time_limit_ms = 60000;
  // When this process runs as root, the child runs as the user nobody, for
  // whom a file's permissions hold (root reads any file).
  bool unprivileged = false;
};

// Runs argv[0] with the arguments, with this process's environment minus
// every QUIRE_* variable, plus `env`. A run that has not ended after its time
// limit (a minute) is killed: a hang must not hold up the whole suite.
//
// Children of a sanitizer build report a memory error or undefined behaviour
// with exit status 86 (kSanitizerExitStatus), never the reader's own 1 or 2,
// and stop at the first; any sanitizer line on their standard error, or that
// status, fails the calling test.
constexpr int kSanitizerExitStatus = 86;
ProcessResult run_process(const std::vector<std::string>& argv, const Environment& env = {},
                          const RunOptions& options = {});
ProcessResult run_process(const std::vector<std::string>& argv, const Environment& env,
                          const std::string& cwd);

// Starts argv[0] with the environment run_process gives, every signal at
// its default, in a process group of its own (as a shell starts a job) and
// its output thrown away, and returns at once: its pid, for the caller to
// signal (the whole group as -pid) and to wait for; -1 and a test failure
// when it cannot be started.
pid_t start_job(const std::vector<std::string>& argv, const Environment& env = {});

// The first line of `err` that a sanitizer wrote, or "".
std::string sanitizer_line(const std::string& err);

std::string quire_path();       // the unbound reader of this build
std::string stripped_quire_path();  // the same stripped: what issues are bound onto by default
std::string quire_bind_path();  // quire-bind of this build
// The bytes of a file; an empty vector and a test failure when it cannot be
// read.
std::vector<uint8_t> file_bytes(const std::string& path);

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
  // Writes a picture of our own making as a GIF: 40x40 pixels in 16 colours
  // (diagonal stripes), one image with a global table.
  void write_gif(const std::string& name) const;

  // Writes the manifest as issue.toml and runs quire-bind build on it, with
  // `options` besides; the bound reader is `reader` in the folder. The
  // result is quire-bind's.
  ProcessResult bind(const std::string& manifest, const std::string& reader = "issue",
                     const std::vector<std::string>& options = {}) const;
  // bind(), failing the test unless quire-bind succeeded; returns the path.
  std::string bind_or_fail(const std::string& manifest, const std::string& reader = "issue",
                           const std::vector<std::string>& options = {}) const;

  // Runs a reader headless (QUIRE_VIDEO=headless) in the folder, playing
  // `script` (written as script.txt) when it is not empty.
  ProcessResult run_reader(const std::string& reader, const std::string& script,
                           const std::vector<std::string>& args = {},
                           const Environment& env = {}) const;

  // A snapshot the script wrote; fails the test when it cannot be read.
  PngImage snapshot(const std::string& name) const;

  // The environment and arguments run_reader gives a reader.
  Environment reader_environment(const std::string& script, const Environment& env) const;

 private:
  std::string root_;
};

// A reader run headless in the background whose script holds it at one
// point, so a test can act while it runs: "hold" in the script stands for two
// snapshots into FIFOs. Once the first has been written the reader is past
// everything before the hold, and it cannot go past the second until the
// test releases it.
class HeldRun {
 public:
  HeldRun(const E2eFolder& folder, const std::string& reader, const std::string& script,
          const Environment& env = {});
  ~HeldRun();  // releases the reader and waits for its end
  HeldRun(const HeldRun&) = delete;
  HeldRun& operator=(const HeldRun&) = delete;

  // Waits until the reader stands at the hold; false (and a test failure)
  // when it ended before it.
  bool wait_at_hold();
  pid_t pid() const { return pid_.load(); }
  // Lets the reader go on, waits for the end of its run and removes the
  // FIFOs.
  ProcessResult finish();

 private:
  bool drain(const std::string& fifo);

  std::string first_, second_;
  std::atomic<pid_t> pid_{0};
  std::atomic<bool> ended_{false};
  ProcessResult result_;
  std::thread runner_;
  bool held_ = false;
  bool finished_ = false;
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
  // Puts bytes at the end of the file; returns where they start.
  uint32_t append(const std::vector<uint8_t>& bytes);
  // Cuts the file short at `size` bytes (never into the stamp block).
  void cut(uint64_t size);
  // Writes the file back; with `restamp`, stamp_crc first made to match.
  void save(bool restamp = true) { save_as(path_, restamp); }
  void save_as(const std::string& path, bool restamp = true);

 private:
  std::string path_;
  std::vector<uint8_t> bytes_;
  size_t stamp_at_ = 0;
};
