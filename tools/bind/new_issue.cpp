#include "new_issue.h"

#include <functional>
#include <utility>
#include <vector>

#include "convert/error.h"
#include "convert/image.h"
#include "embedded_files.h"
#include "output_folder.h"
#include "pictures.h"

namespace {

// The template's pictures, each drawn at the size its item paints (an item
// paints 2 columns and 1 row less than its size), or as a 320 x 200 photo.
const std::vector<std::pair<const char*, std::function<convert::RgbImage()>>>& template_pictures() {
  static const std::vector<std::pair<const char*, std::function<convert::RgbImage()>>> pictures = {
      {"art/start.png", [] { return art::titled_photo(art::plasma_photo(), "new issue", "a key or a click opens it"); }},
      {"art/cover.png", [] { return art::cover_picture(290, 330); }},
      {"art/photo.png", art::julia_photo},
      {"art/ridges.png", art::ridges_photo},
  };
  return pictures;
}

bool write_text(OutputFolder& folder, const EmbeddedFile& file, std::string* error) {
  return folder.write(std::string(file.path), std::vector<uint8_t>(file.bytes.begin(), file.bytes.end()),
                      /*executable=*/false, error);
}

}  // namespace

bool new_issue_command(const std::string& dir, std::string* error) {
  OutputFolder folder;
  if (!folder.open(dir, error)) return false;
  for (const std::vector<EmbeddedFile>* files : {&issue_template_files(), &issue_schema_files()})
    for (const EmbeddedFile& file : *files)
      if (!write_text(folder, file, error)) return false;
  try {
    for (const auto& [name, draw] : template_pictures())
      if (!folder.write(name, convert::png_bytes(draw()), /*executable=*/false, error)) return false;
  } catch (const convert::ConvertError& e) {
    *error = e.what();
    return false;
  }
  return folder.commit(error);
}
