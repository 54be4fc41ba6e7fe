#include "bind.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "layout.h"
#include "manifest.h"
#include "objects.h"
#include "pe_signature.h"
#include "stamp_patch.h"

namespace {

// What a reader carries before anything is bound onto it.
bool is_unbound(const StampedBlock& b) {
  static const uint8_t kNoStamp[sizeof b.block.stamp] = {};
  return b.stamp_crc == 0 && b.block.header_offset == 0 &&
         std::equal(std::begin(b.block.stamp), std::end(b.block.stamp), kNoStamp);
}

}  // namespace

bool bind_issue(const std::vector<uint8_t>& reader, const IssueOutline& outline,
                const StampBytes& stamp, std::vector<uint8_t>* bound, std::string* error,
                bool* signature_removed) {
  size_t at = 0;
  if (!find_stamp_block(reader, &at, error)) {
    *error = "not a reader quire-bind can bind onto: " + *error;
    return false;
  }
  const StampedBlock block = read_stamped_block(reader, at);
  if (block.stamp_crc != 0) {
    *error = "the reader already carries an issue; bind onto an unbound reader";
    return false;
  }
  if (!is_unbound(block)) {
    *error = "the reader's stamp block is not in the unbound state (its stamp or header_offset is set); "
             "bind onto a reader as it is built";
    return false;
  }
  std::vector<uint8_t> program = reader;
  bool was_signed = false;
  if (!remove_signature(&program, &was_signed, error)) {
    *error = "a signed reader quire-bind cannot bind onto: " + *error;
    return false;
  }
  if (signature_removed) *signature_removed = was_signed;
  IssueLayout layout;
  if (!lay_out_issue(outline, program.size(), &layout, error)) return false;
  *bound = std::move(program);
  bound->insert(bound->end(), layout.data.begin(), layout.data.end());
  write_stamp(bound, at, stamp, layout.header_offset);
  return true;
}

std::string signature_removed_note(const std::string& reader_path) {
  return reader_path +
         " is signed: the signature is taken off the bound copy, since binding changes the program "
         "it covers; sign the bound issue itself (docs/signing.md)";
}

bool build_issue(const BuildRequest& request, std::vector<uint8_t>* bound, std::vector<FileIdentity>* inputs,
                 std::string* error, std::vector<std::string>* warnings,
                 std::vector<std::string>* notes) {
  IssueOutline outline;
  if (!read_manifest(request.manifest, &outline, error, warnings)) return false;
  std::string reader_path = request.reader_override;
  if (reader_path.empty() && !outline.reader.empty()) {
    const std::filesystem::path named(outline.reader);
    reader_path = named.is_absolute()
                      ? outline.reader
                      : (std::filesystem::path(request.manifest).parent_path() / named).string();
  }
  if (reader_path.empty() && !find_reader(request.target.value_or(Target::kLinux), &reader_path, error))
    return false;
  std::vector<uint8_t> reader;
  FileIdentity reader_identity;
  if (!read_whole_file(reader_path, &reader, error, &reader_identity)) return false;
  if (request.target && !reader_fits_target(reader, *request.target, reader_path, error)) return false;
  *inputs = outline.files_read;
  inputs->push_back(reader_identity);
  bool signature_removed = false;
  if (!bind_issue(reader, outline, outline.stamp.value_or(build_date_stamp()), bound, error,
                  &signature_removed)) {
    *error = reader_path + ": " + *error;
    return false;
  }
  if (signature_removed && notes) notes->push_back(signature_removed_note(reader_path));
  if (request.strict && !warnings->empty()) {
    *error = std::to_string(warnings->size()) + (warnings->size() == 1 ? " warning" : " warnings") +
             ", and --strict makes them errors";
    return false;
  }
  return true;
}

bool build_command(const BuildRequest& request, const std::string& out, std::string* error,
                   std::vector<std::string>* warnings, std::vector<std::string>* notes) {
  std::vector<uint8_t> bound;
  std::vector<FileIdentity> inputs;
  if (!build_issue(request, &bound, &inputs, error, warnings, notes)) return false;
  return write_file_atomically(out, bound, true, error, inputs);
}
