/*
 * Gives tests real folders, pipes and program files, with the folders and pipes released by the
 * destructors of the objects that made them. TestProgramFile holds its whole contents in memory
 * and writes them out again after each addition, then sets the global program_path so that code
 * opening the program file finds them. ScopedTmpdir changes TMPDIR for the whole process, so its
 * restoring destructor matters to whatever runs next.
 */
#include "support/program_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

#include "container/issue_data.h"

std::string bytes(std::string_view notation) {
  std::string out;
  for (size_t i = 0; i < notation.size(); ++i) {
    if (notation[i] != '{') {
      out += notation[i];
      continue;
    }
    const size_t end = notation.find('}', i);
    if (end == std::string_view::npos) throw std::invalid_argument("unclosed {");
    // In "ab{FE 01}c" the brace is at 2 and its end at 8, so five characters, "FE 01", are parsed.
    std::istringstream group{std::string(notation.substr(i + 1, end - i - 1))};
    unsigned value;
    while (group >> std::hex >> value) out += static_cast<char>(value);
    // The loop's ++i then steps past the closing brace.
    i = end;
  }
  return out;
}

std::string read_whole_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

// Test folders go to the temporary folder the process started with, never
// into a ScopedTmpdir of an earlier fixture.
const std::filesystem::path& base_folder() {
  // Set once, by the first TempFolder. Even if that is the member of a ScopedTmpdir, it is built
  // before the constructor body changes TMPDIR.
  static const std::filesystem::path base = std::filesystem::temp_directory_path();
  return base;
}

TempFolder::TempFolder() {
  std::string pattern = (base_folder() / "quire-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so the path is only final after this call.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // The error_code overload keeps a failed removal from throwing out of a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempFolder::entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> TempFolder::files() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_))
    if (!entry.is_directory()) names.push_back(std::filesystem::relative(entry.path(), path_).string());
  std::sort(names.begin(), names.end());
  return names;
}

ScopedTmpdir::ScopedTmpdir() {
  if (const char* old = std::getenv("TMPDIR")) {
    saved_ = old;
    had_saved_ = true;
  }
  setenv("TMPDIR", folder_.path().c_str(), 1);
}

ScopedTmpdir::~ScopedTmpdir() {
  // A TMPDIR that was not set is removed again rather than left as an empty string.
  if (had_saved_)
    setenv("TMPDIR", saved_.c_str(), 1);
  else
    unsetenv("TMPDIR");
}

UnseekableFile::UnseekableFile() {
  if (pipe(fds_) != 0) throw std::runtime_error("pipe failed");
  path_ = "/proc/self/fd/" + std::to_string(fds_[0]);
}

UnseekableFile::~UnseekableFile() {
  close(fds_[0]);
  close(fds_[1]);
}

TestProgramFile::TestProgramFile() : path_(folder_.path() + "/reader.exe"), contents_("MZ program image\n") {
  write();
}

uint32_t TestProgramFile::add(std::string_view object) {
  // The marker goes in before the offset is taken, so the offset names the object itself: after
  // the 17 leading bytes the marker is at 17 and the first object at 18.
  contents_ += '\xFF';
  const uint32_t offset = size();
  contents_ += object;
  write();
  return offset;
}

uint32_t TestProgramFile::add_file(const std::string& path) { return add(read_whole_file(path)); }

void TestProgramFile::write() const {
  std::ofstream out(path_, std::ios::binary | std::ios::trunc);
  out.write(contents_.data(), static_cast<std::streamsize>(contents_.size()));
  if (!out) throw std::runtime_error("cannot write " + path_);
  program_path = path_;
}
