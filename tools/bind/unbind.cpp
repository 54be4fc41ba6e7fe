/*
 * Recovers the outline and the reader in memory before the output folder is opened, so an
 * unreadable issue never touches it. Binding the two together again and comparing with the input
 * decides the exactness reported. Objects go out first, then the program, then the manifest, all
 * through one OutputFolder that is committed last.
 */
#include "unbind.h"

#include "bind.h"
#include "manifest.h"
#include "objects.h"
#include "output_folder.h"
#include "portable_file.h"
#include "stamp_patch.h"

namespace {

constexpr const char* kManifestName = "issue.toml";

}  // namespace

bool unbind_command(const std::string& file, const std::string& dir, bool* exact, bool* portable,
                    std::string* error) {
  *exact = false;
  std::vector<uint8_t> bytes, reader;
  // When this read fails, *portable keeps the caller's value; only *exact has been set.
  if (!read_whole_file(file, &bytes, error)) return false;
  *portable = is_portable_file(bytes);
  IssueOutline outline;
  if (!recover_issue(bytes, &outline, &reader, error)) {
    *error = file + ": " + *error;
    return false;
  }
  {
    // A rebuild that fails is no error here: exact stays false and the reason is dropped.
    std::vector<uint8_t> rebuilt;
    std::string why;
    *exact = bind_issue(reader, outline, *outline.stamp, &rebuilt, &why) && rebuilt == bytes;
  }
  OutputFolder folder;
  if (!folder.open(dir, error)) return false;
  auto write_object = [&](const ObjectFile& object) { return folder.write(object.path, object.bytes, false, error); };
  for (const FontSlotOutline& slot : outline.fonts)
    if (slot.file && !write_object(*slot.file)) return false;
  for (const ObjectFile& picture : outline.startup_pictures)
    if (!write_object(picture)) return false;
  for (const ObjectFile& picture : outline.farewell_pictures)
    if (!write_object(picture)) return false;
  // Items hang both on the section itself and on its pages, so both are walked.
  for (const SectionOutline& section : outline.sections) {
    for (const ItemOutline& item : section.items)
      if (item.object && !write_object(*item.object)) return false;
    for (const PageOutline& page : section.pages)
      for (const ItemOutline& item : page.items)
        if (item.object && !write_object(*item.object)) return false;
  }
  // The sender's program is data: never executable.
  if (!*portable && !folder.write(kSendersProgramName, reader, false, error)) return false;
  const std::string manifest = write_manifest(outline);
  // A failed manifest write short-circuits, so commit is not reached.
  return folder.write(kManifestName, std::vector<uint8_t>(manifest.begin(), manifest.end()), false, error) &&
         folder.commit(error);
}
