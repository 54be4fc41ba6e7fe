// libFuzzer harness for quire-bind's manifest: any text either reads into
// an outline that lays out as issue data, or is refused with one message
// naming the manifest. The manifest's folder holds one object of each kind
// (fuzz_objects.h), so fuzzed manifests reach the conversions too. How to build and run it is written in this folder's
// CMakeLists.txt.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_objects.h"
#include "issue_outline.h"
#include "layout.h"
#include "manifest.h"

namespace {

// A folder of small objects in TMPDIR, made once per process and removed
// when it ends.
struct ObjectFolder {
  ObjectFolder() {
    path = (std::filesystem::temp_directory_path() / "quire-manifest-fuzz-XXXXXX").string();
    if (!mkdtemp(path.data())) std::abort();
    fuzz_objects::write_object_folder(path);
  }
  ~ObjectFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ObjectFolder folder;
  static const std::string manifest = folder.path + "/issue.toml";
  const std::string text(reinterpret_cast<const char*>(data), size);
  IssueOutline outline;
  std::string error;
  std::vector<std::string> warnings;
  if (!parse_manifest(text, manifest, &outline, &error, &warnings)) {
    if (error.rfind(manifest, 0) != 0) __builtin_trap();  // the message names the manifest
    return 0;
  }
  IssueLayout layout;
  if (!lay_out_issue(outline, 64, &layout, &error) && error.empty()) __builtin_trap();
  return 0;
}
