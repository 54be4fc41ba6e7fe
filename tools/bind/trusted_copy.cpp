#include "trusted_copy.h"

#include <filesystem>
#include <system_error>

#include "binding.h"
#include "bound_report.h"
#include "objects.h"
#include "recovery.h"
#include "stamp_patch.h"

namespace {

// A path that names something other than a regular file is refused before
// it is read: a folder reads as nothing, and a pipe or a device may never
// end. Paths are UTF-8 on every system.
OpenFailure check_is_regular_file(const std::string& path, std::string* error) {
  namespace fs = std::filesystem;
  const fs::path file(std::u8string(reinterpret_cast<const char8_t*>(path.data()), path.size()));
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (status.type() == fs::file_type::not_found) {
    *error = "no such file";
    return OpenFailure::kNotAFile;
  }
  if (ec) {
    *error = ec.message();
    return OpenFailure::kNotAFile;
  }
  if (fs::is_directory(status)) {
    *error = "a folder, not an issue";
    return OpenFailure::kNotAFile;
  }
  if (!fs::is_regular_file(status)) {
    *error = "not a regular file";
    return OpenFailure::kNotAFile;
  }
  if (fs::file_size(file, ec) >= kLargestIssueBytes && !ec) {
    *error = "too large to be an issue";
    return OpenFailure::kNoIssue;
  }
  return OpenFailure::kNone;
}

}  // namespace

OpenFailure bind_onto_trusted_reader(const std::string& path, const std::string& reader_path,
                                     std::vector<uint8_t>* bound, std::string* error) {
  if (OpenFailure failure = check_is_regular_file(path, error); failure != OpenFailure::kNone)
    return failure;
  std::vector<uint8_t> sent;
  if (!read_whole_file(path, &sent, error)) return OpenFailure::kNotAFile;
  return bind_sent_issue(sent, reader_path, bound, error);
}

OpenFailure bind_sent_issue(const std::vector<uint8_t>& sent, const std::string& reader_path,
                            std::vector<uint8_t>* bound, std::string* error) {
  // Without a stamp block, or with one that names no issue, the file is no
  // issue at all; with one, whatever is wrong has damaged an issue.
  size_t stamp_at = 0;
  if (!find_stamp_block(sent, &stamp_at, error)) {
    *error = "not a quire issue: " + *error;
    return OpenFailure::kNoIssue;
  }
  const Inspection inspection = inspect_bound_reader(sent);
  if (!inspection.problems.empty()) {
    const bool attached = read_stamped_block(sent, stamp_at).stamp_crc != 0;
    *error = (attached ? "a damaged issue: " : "not a quire issue: ") + inspection.problems.front();
    return OpenFailure::kNoIssue;
  }
  IssueOutline outline;
  std::vector<uint8_t> senders_program;
  if (!recover_issue(sent, &outline, &senders_program, error)) {
    *error = "a damaged issue: " + *error;
    return OpenFailure::kNoIssue;
  }

  std::vector<uint8_t> reader;
  if (!read_whole_file(reader_path, &reader, error)) return OpenFailure::kLocal;
  if (!bind_issue(reader, outline, *outline.stamp, bound, error)) {
    *error = "the reader " + reader_path + " cannot take the issue: " + *error;
    return OpenFailure::kLocal;
  }
  return OpenFailure::kNone;
}
