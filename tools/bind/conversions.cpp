#include "conversions.h"

#include <cstring>

#include "convert/bdf.h"
#include "convert/stroke_font.h"
#include "convert/error.h"
#include "convert/image.h"
#include "convert/pictures.h"

namespace {

bool is_gif(const std::vector<uint8_t>& bytes) {
  return bytes.size() >= 6 && (std::memcmp(bytes.data(), "GIF87a", 6) == 0 || std::memcmp(bytes.data(), "GIF89a", 6) == 0);
}

// Pictures in a format that can be converted. Anything else is stored as it
// is (with a warning that it is no GIF), so that damaged issues can be made
// for tests.
bool is_convertible_picture(const std::vector<uint8_t>& b) {
  auto starts = [&](const char* magic, size_t n) { return b.size() >= n && std::memcmp(b.data(), magic, n) == 0; };
  return starts("\x89PNG\r\n\x1a\n", 8) || starts("\xFF\xD8\xFF", 3) || starts("BM", 2) || starts("8BPS", 4) ||
         (b.size() >= 2 && b[0] == 'P' && b[1] >= '2' && b[1] <= '6');
}

bool ends_with(const std::string& text, const char* tail) {
  const size_t n = std::strlen(tail);
  return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

}  // namespace

bool prepare_picture(ObjectFile* object, PictureUse use, const PictureSettings& settings,
                     const PictureArea& area, std::vector<std::string>* warnings, std::string* error) {
  try {
    if (is_gif(object->bytes) && !settings.dither) {
      // Kept as it is, damaged or not: an issue may carry a broken picture
      // on purpose, to see what the reader makes of it.
      try {
        std::vector<std::string> found = use == PictureUse::kPage ? convert::check_page_gif(object->bytes, object->path)
                                                                  : convert::check_photo_gif(object->bytes, object->path);
        warnings->insert(warnings->end(), found.begin(), found.end());
      } catch (const convert::ConvertError& e) {
        warnings->push_back(std::string(e.what()) + "; stored as it is");
      }
      return true;
    }
    if (!is_gif(object->bytes) && !is_convertible_picture(object->bytes)) return true;
    convert::RgbImage image = convert::decode_image(object->bytes, object->path);
    const convert::Dither dither = settings.dither.value_or(convert::Dither::kDiffusion);
    if (use == PictureUse::kPage) {
      if (area.width < 3 || area.height < 3) {
        *error = object->path + ": the item is too small for a picture (" + std::to_string(area.width) + "x" +
                 std::to_string(area.height) + ")";
        return false;
      }
      object->bytes = convert::convert_page_picture(image, area.x, area.y, area.width, area.height, dither).gif;
    } else {
      object->bytes = convert::convert_photo(
                          image, settings.scale ? convert::PhotoScaling::kFitScreen : convert::PhotoScaling::kAsItIs, dither)
                          .gif;
    }
    return true;
  } catch (const convert::ConvertError& e) {
    *error = e.what();
    return false;
  }
}

bool is_markup_file(const std::string& path) { return ends_with(path, ".txt"); }

bool prepare_text(ObjectFile* object, const convert::MarkupOptions& options, std::string* error) {
  try {
    object->bytes = convert::convert_markup(std::string(object->bytes.begin(), object->bytes.end()), object->path, options);
    return true;
  } catch (const convert::ConvertError& e) {
    *error = e.what();
    return false;
  }
}

bool is_bdf_font(const std::vector<uint8_t>& bytes) {
  static const char kStart[] = "STARTFONT";
  return bytes.size() >= sizeof kStart - 1 && std::memcmp(bytes.data(), kStart, sizeof kStart - 1) == 0;
}

bool prepare_font(ObjectFile* object, const std::string& face, std::string* error) {
  try {
    if (std::optional<std::vector<uint8_t>> strokes = convert::compile_stroke_font(object->bytes, object->path, face)) {
      object->bytes = std::move(*strokes);
      return true;
    }
  } catch (const convert::ConvertError& e) {
    *error = e.what();
    return false;
  }
  if (!is_bdf_font(object->bytes)) {
    if (!face.empty()) {
      *error = object->path + ": face renames compiled fonts only; a .FON keeps its own names";
      return false;
    }
    return true;
  }
  try {
    object->bytes = convert::compile_bdf(std::string(object->bytes.begin(), object->bytes.end()), object->path, face);
    return true;
  } catch (const convert::ConvertError& e) {
    *error = e.what();
    return false;
  }
}
