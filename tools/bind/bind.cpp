#include "bind.h"

#include <unistd.h>

#include <filesystem>

#include "layout.h"
#include "manifest.h"
#include "objects.h"
#include "stamp_patch.h"

bool bind_issue(const std::vector<uint8_t>& reader, const IssueOutline& outline,
                const StampBytes& stamp, std::vector<uint8_t>* bound, std::string* error) {
  size_t at = 0;
  if (!find_stamp_block(reader, &at, error)) return false;
  if (read_stamped_block(reader, at).stamp_crc != 0) {
    *error = "the reader already carries an issue; bind onto an unbound reader";
    return false;
  }
  IssueLayout layout;
  if (!lay_out_issue(outline, reader.size(), &layout, error)) return false;
  *bound = reader;
  bound->insert(bound->end(), layout.data.begin(), layout.data.end());
  write_stamp(bound, at, stamp, layout.header_offset);
  return true;
}

std::string default_reader_path() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "quire";
  return (self.parent_path() / "quire").string();
}

bool build_command(const std::string& manifest, const std::string& out,
                   const std::string& reader_override, std::string* error,
                   std::vector<std::string>* warnings) {
  IssueOutline outline;
  if (!read_manifest(manifest, &outline, error, warnings)) return false;
  std::string reader_path = reader_override;
  if (reader_path.empty() && !outline.reader.empty()) {
    const std::filesystem::path named(outline.reader);
    reader_path = named.is_absolute() ? outline.reader
                                      : (std::filesystem::path(manifest).parent_path() / named)
                                            .string();
  }
  if (reader_path.empty()) reader_path = default_reader_path();
  std::vector<uint8_t> reader, bound;
  if (!read_whole_file(reader_path, &reader, error)) return false;
  if (!bind_issue(reader, outline, outline.stamp.value_or(build_date_stamp()), &bound, error)) {
    *error = reader_path + ": " + *error;
    return false;
  }
  return write_file_atomically(out, bound, true, error);
}
