// Real files for in-process runs of the readers that open the program file:
// a program file holding objects at known offsets, a private TMPDIR, and a
// notation for byte strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Bytes written as text with hex groups in braces: "ab{FE 01 00}c" is
// 'a', 'b', 0xFE, 0x01, 0x00, 'c'.
std::string bytes(std::string_view notation);

// The whole contents of a file ("" when it cannot be read).
std::string read_whole_file(const std::string& path);

// A folder of its own under the system's temporary folder, removed with
// everything in it at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  // Names of the files and folders in it, sorted.
  std::vector<std::string> entries() const;
  // Paths (relative to it) of the files anywhere below it, sorted: a run's
  // temporary files lie in a folder of their own.
  std::vector<std::string> files() const;

 private:
  std::string path_;
};

// While it lives, TMPDIR names a fresh empty folder, so the temporary files
// of the run can be counted there.
class ScopedTmpdir {
 public:
  ScopedTmpdir();
  ~ScopedTmpdir();
  ScopedTmpdir(const ScopedTmpdir&) = delete;
  ScopedTmpdir& operator=(const ScopedTmpdir&) = delete;

  const std::string& path() const { return folder_.path(); }
  std::vector<std::string> entries() const { return folder_.entries(); }
  std::vector<std::string> files() const { return folder_.files(); }

 private:
  TempFolder folder_;
  std::string saved_;
  bool had_saved_ = false;
};

// A path that opens but cannot seek: the read end of a pipe, reopened
// through /proc. The write end stays open, so opening does not block.
class UnseekableFile {
 public:
  UnseekableFile();
  ~UnseekableFile();
  UnseekableFile(const UnseekableFile&) = delete;
  UnseekableFile& operator=(const UnseekableFile&) = delete;

  const std::string& path() const { return path_; }

 private:
  int fds_[2] = {-1, -1};
  std::string path_;
};

// A stand-in for the reader's own executable: some leading bytes, then each
// added object after a 0xFF marker, as the issue data lays them out. Every
// change rewrites the file and points program_path at it.
class TestProgramFile {
 public:
  TestProgramFile();

  // Appends an object and returns its absolute offset.
  uint32_t add(std::string_view object);
  // Appends the contents of a file and returns its offset.
  uint32_t add_file(const std::string& path);
  uint32_t size() const { return static_cast<uint32_t>(contents_.size()); }
  const std::string& path() const { return path_; }

 private:
  void write() const;

  TempFolder folder_;
  std::string path_;
  std::string contents_;
};
