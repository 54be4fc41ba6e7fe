/*
 * Creates a uniquely named folder and puts it on record for removal.
 */
#include "temporary_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

TemporaryFolder::~TemporaryFolder() {
  // Still empty when make failed or never ran.
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

bool TemporaryFolder::make(const std::string& prefix, std::string* error) {
  const char* root = std::getenv("TMPDIR");
  const std::string in = root && *root ? root : "/tmp";
  std::string name = in + "/" + prefix + "XXXXXX";
  // Held until record returns, so no termination signal falls between creation and record.
  HeldTerminationSignals held;
  if (!mkdtemp(name.data())) {
    *error = "cannot make a temporary folder in '" + in + "': " + std::strerror(errno);
    return false;
  }
  path_ = name;
  record_.record(path_, Leftover::kFolder);
  return true;
}
