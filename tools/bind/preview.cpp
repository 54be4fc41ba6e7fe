/*
 * Builds an issue in memory, writes it as a program into a temporary folder and waits while it
 * runs. The build comes first, so an issue that fails to build leaves no folder to clear. The
 * folder object lives until preview_command returns, which is after the reader has ended.
 */
#include "preview.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "reader_process.h"
#include "temporary_folder.h"

namespace {

// Writes the bound file, executable for its owner only.
bool write_program(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  // The descriptor must be closed again before the program is run, as Linux refuses to execute a
  // file that is open for writing.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
  bool written = fd >= 0 && write_all(fd, bytes);
  if (fd >= 0 && close(fd) != 0) written = false;
  if (!written) *error = "cannot write '" + path + "': " + std::strerror(errno);
  return written;
}

}  // namespace

bool preview_command(const BuildRequest& request, int* reader_status, std::string* error,
                     std::vector<std::string>* warnings) {
  std::vector<uint8_t> bound;
  std::vector<FileIdentity> inputs;
  if (!build_issue(request, &bound, &inputs, error, warnings)) return false;
  TemporaryFolder folder;
  if (!folder.make("quire-preview-", error)) return false;
  // Named after the manifest, so the window's title says which issue it is.
  std::string name = std::filesystem::path(request.manifest).stem().string();
  // A manifest called ".toml" has the stem ".toml", for example, and runs as "issue".
  if (name.empty() || name[0] == '.') name = "issue";
  const std::string program = folder.path(name);
  if (!write_program(program, bound, error)) return false;
  ReaderRun run;
  RunEnd end = RunEnd::kEnded;
  if (!run_reader_process(program, run, &end, reader_status, error)) {
    *error += " (is the temporary folder on a file system mounted noexec? set TMPDIR)";
    return false;
  }
  return true;
}
