/*
 * Turns a build request into the bytes of a bound issue, and for the command into a file. The
 * manifest is read first, since its outline may name the reader; then the reader is loaded, or the
 * portable header takes its place, and bind_issue joins the two. Each step that fails leaves its
 * reason in `error` and ends the build. The identities of the files read are gathered on the way,
 * so that the final write can be kept off them.
 */
#include "bind.h"

#include <filesystem>

#include "manifest.h"
#include "objects.h"
#include "portable_file.h"
#include "stamp_patch.h"

std::string signature_removed_note(const std::string& reader_path) {
  return reader_path +
         " is signed: the signature is taken off the bound copy, since binding changes the program "
         "it covers; sign the bound issue itself (docs/signing.md)";
}

namespace {

// The reader to bind onto: --reader's, else the manifest's, else the one
// found for the target; a named one must be built for the target given.
bool read_reader(const BuildRequest& request, const IssueOutline& outline, std::string* reader_path,
                 std::vector<uint8_t>* reader, std::vector<FileIdentity>* inputs, std::string* error) {
  *reader_path = request.reader_override;
  // The manifest's reader counts only when the request names none. A relative name is taken from
  // the manifest's folder, not the working directory: "readers/r" in "may/issue.txt" gives
  // "may/readers/r".
  if (reader_path->empty() && !outline.reader.empty()) {
    const std::filesystem::path named(outline.reader);
    *reader_path = named.is_absolute()
                       ? outline.reader
                       : (std::filesystem::path(request.manifest).parent_path() / named).string();
  }
  if (reader_path->empty() && !find_reader(request.target.value_or(Target::kLinux), reader_path, error))
    return false;
  FileIdentity reader_identity;
  if (!read_whole_file(*reader_path, reader, error, &reader_identity)) return false;
  // Without a target any reader is accepted here. With one, a reader that was looked up is checked
  // just like a named one.
  if (request.target && !reader_fits_target(*reader, *request.target, *reader_path, error)) return false;
  inputs->push_back(reader_identity);
  return true;
}

// The paths of every object file of the outline.
void add_object_paths(const IssueOutline& outline, const std::string& manifest, std::vector<std::string>* paths) {
  // Object names are resolved against the manifest's folder. An object used in several places is
  // listed each time.
  const std::string dir = std::filesystem::path(manifest).parent_path().string();
  auto add = [&](const ObjectFile& file) { paths->push_back(object_path(dir, file.path)); };
  auto add_items = [&](const std::vector<ItemOutline>& items) {
    for (const ItemOutline& item : items)
      if (item.object) add(*item.object);
  };
  for (const FontSlotOutline& slot : outline.fonts)
    if (slot.file) add(*slot.file);
  for (const auto* pictures : {&outline.startup_pictures, &outline.farewell_pictures})
    for (const ObjectFile& picture : *pictures) add(picture);
  for (const SectionOutline& section : outline.sections) {
    add_items(section.items);
    for (const PageOutline& page : section.pages) add_items(page.items);
  }
}

}  // namespace

bool build_issue(const BuildRequest& request, std::vector<uint8_t>* bound, std::vector<FileIdentity>* inputs,
                 std::string* error, std::vector<std::string>* warnings,
                 std::vector<std::string>* notes, std::vector<std::string>* input_paths) {
  IssueOutline outline;
  // The manifest's own path goes in before it is read, so the list holds it even when reading
  // fails.
  if (input_paths) input_paths->assign({request.manifest});
  if (!read_manifest(request.manifest, &outline, error, warnings, request.allow_broken_fonts)) return false;
  if (input_paths) add_object_paths(outline, request.manifest, input_paths);
  *inputs = outline.files_read;
  std::string reader_path;
  std::vector<uint8_t> reader;
  // A request without a target compares unequal here and goes on to read_reader.
  if (request.target == Target::kPortable) {
    // No reader: the portable file's own header stands in for one (a reader
    // the manifest names is for executables).
    if (!request.reader_override.empty()) {
      *error = "--target portable binds onto no reader; leave out --reader";
      return false;
    }
    reader_path = "the portable file";
    reader = portable_base();
  } else if (!read_reader(request, outline, &reader_path, &reader, inputs, error)) {
    return false;
  } else if (input_paths) {
    input_paths->push_back(reader_path);
  }
  bool signature_removed = false;
  // The manifest's stamp wins; the build date serves only when it gives none.
  if (!bind_issue(reader, outline, outline.stamp.value_or(build_date_stamp()), bound, error,
                  &signature_removed)) {
    *error = reader_path + ": " + *error;
    return false;
  }
  if (signature_removed && notes) notes->push_back(signature_removed_note(reader_path));
  // Checked last, when `bound` is already filled: the caller must go by the return value, not by
  // whether there are bytes. `warnings` has to be a real list, while `notes` and `input_paths` may
  // be null.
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
  // The whole issue is built in memory first, so a failed build never gets as far as touching
  // `out`.
  if (!build_issue(request, &bound, &inputs, error, warnings, notes)) return false;
  // A portable file is no program: it is written so.
  return write_file_atomically(out, bound, !is_portable_file(bound), error, inputs);
}
