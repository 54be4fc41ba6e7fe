#include "conversions.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "convert/bdf.h"
#include "convert/stroke_font.h"
#include "convert/error.h"
#include "convert/image.h"
#include "convert/pictures.h"

namespace {

using convert::PictureFormat;

// A picture shown more than this much wider or narrower than it is gets a
// warning: below it, scaling to an item's size is what an author expects.
constexpr double kTolerableDistortion = 1.10;
// The photo screen shows 320 x 200 pixels at 4:3, each 1.2 times as high as
// wide; a picture of exactly that size is taken to be drawn for it.
constexpr double kPhotoScreenAspect = 4.0 / 3.0;
constexpr int kPhotoWidth = 320, kPhotoHeight = 200;
// The reader's column map has this many entries: a page picture paints at
// most this many columns.
constexpr int kPaintedColumnsAtMost = 1024;

std::string lower_extension(const std::string& path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return "";
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return ext;
}

bool one_of(const std::string& ext, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (ext == n) return true;
  return false;
}

// Why a file in no format quire-bind converts cannot be stored as it is
// either, or "" when it may (a damaged issue made for a test, say): a file
// named as a PNG or JPEG that is none is a damaged picture, and other
// picture formats are not taken.
std::string unconverted_picture_problem(const std::string& path) {
  const std::string ext = lower_extension(path);
  if (one_of(ext, {"png", "jpg", "jpeg", "jpe", "jfif"}))
    return path + ": cannot read the picture (it is named ." + ext + " but is no PNG or JPEG: damaged?)";
  if (one_of(ext, {"bmp", "psd", "pnm", "ppm", "pgm", "pbm", "tga", "hdr", "pic", "webp", "tif", "tiff"}))
    return path + ": quire-bind converts PNG and JPEG pictures and keeps GIFs; save the ." + ext + " picture as PNG";
  return "";
}

// A warning when a picture of source_w x source_h is shown at the aspect
// ratio shown_aspect (width over height, as it looks), "" when it is close.
std::string distortion_warning(const std::string& name, int source_w, int source_h, double shown_aspect,
                               const char* into) {
  if (source_w <= 0 || source_h <= 0 || shown_aspect <= 0) return "";
  const double factor = shown_aspect / (static_cast<double>(source_w) / source_h);
  if (factor <= kTolerableDistortion && factor >= 1 / kTolerableDistortion) return "";
  const int percent = static_cast<int>(std::lround(std::abs(factor - 1) * 100));
  return name + ": the picture (" + std::to_string(source_w) + " x " + std::to_string(source_h) + ") is shown " +
         std::to_string(percent) + (factor > 1 ? " % wider" : " % narrower") + " than it is, to fill " + into +
         "; give it the shape of what it fills";
}

// How a photo of w x h is shown on the full screen.
std::string photo_distortion(const std::string& name, int w, int h) {
  if (w == kPhotoWidth && h == kPhotoHeight) return "";
  return distortion_warning(name, w, h, kPhotoScreenAspect, "the 4:3 photo screen");
}

// How a GIF kept as it is is shown: the reader scales its logical screen to
// width - 1 by height - 1 of the item (pages) or to the full screen (photos).
std::string kept_gif_distortion(const std::vector<uint8_t>& gif, const std::string& name, PictureUse use,
                                const PictureArea& area) {
  if (gif.size() < 10) return "";
  const int w = gif[6] | gif[7] << 8, h = gif[8] | gif[9] << 8;
  if (use == PictureUse::kPhoto) return photo_distortion(name, w, h);
  if (area.width < 3 || area.height < 3) return "";
  return distortion_warning(name, w, h, static_cast<double>(area.width - 1) / (area.height - 1), "its item");
}

bool ends_with(const std::string& text, const char* tail) {
  const size_t n = std::strlen(tail);
  return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

void add(std::vector<std::string>* warnings, const std::string& warning) {
  if (!warning.empty()) warnings->push_back(warning);
}

}  // namespace

bool prepare_picture(ObjectFile* object, PictureUse use, const PictureSettings& settings,
                     const PictureArea& area, std::vector<std::string>* warnings, std::string* error) {
  try {
    const PictureFormat format = convert::picture_format(object->bytes);
    if (use == PictureUse::kPage && area.width - 2 > kPaintedColumnsAtMost)
      warnings->push_back(object->path + ": the reader paints at most " + std::to_string(kPaintedColumnsAtMost) +
                          " columns of a picture; the item is " + std::to_string(area.width) + " wide");
    if (format == PictureFormat::kGif && !settings.dither) {
      // Kept as it is, damaged or not: an issue may carry a broken picture
      // on purpose, to see what the reader makes of it.
      try {
        std::vector<std::string> found = use == PictureUse::kPage ? convert::check_page_gif(object->bytes, object->path)
                                                                  : convert::check_photo_gif(object->bytes, object->path);
        warnings->insert(warnings->end(), found.begin(), found.end());
        if (!settings.stretch) add(warnings, kept_gif_distortion(object->bytes, object->path, use, area));
      } catch (const convert::ConvertError& e) {
        warnings->push_back(std::string(e.what()) + "; stored as it is");
      }
      return true;
    }
    if (format == PictureFormat::kNone) {
      *error = unconverted_picture_problem(object->path);
      return error->empty();  // stored as it is, with the warning that it is no GIF
    }
    convert::RgbImage image = convert::decode_image(object->bytes, object->path);
    const convert::Dither dither = settings.dither.value_or(convert::Dither::kDiffusion);
    if (use == PictureUse::kPage) {
      if (area.width < 3 || area.height < 3) {
        *error = object->path + ": the item is too small for a picture (" + std::to_string(area.width) + "x" +
                 std::to_string(area.height) + ")";
        return false;
      }
      int painted_w = 0, painted_h = 0;
      convert::painted_page_size(area.x, area.y, area.width, area.height, &painted_w, &painted_h);
      const bool pixel_for_pixel = (image.width == painted_w && image.height == painted_h) ||
                                   (image.width == area.width && image.height == area.height);
      if (!pixel_for_pixel && !settings.stretch && painted_h > 0)
        add(warnings, distortion_warning(object->path, image.width, image.height,
                                         static_cast<double>(painted_w) / painted_h, "its item"));
      object->bytes = convert::convert_page_picture(image, area.x, area.y, area.width, area.height, dither).gif;
    } else {
      if (settings.scale && !settings.stretch) add(warnings, photo_distortion(object->path, image.width, image.height));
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
bool is_markdown_file(const std::string& path) { return ends_with(path, ".md"); }

bool prepare_markdown(ObjectFile* object, const convert::MarkdownOptions& options, std::vector<std::string>* warnings,
                      std::string* error) {
  try {
    object->bytes =
        convert::convert_markdown(std::string(object->bytes.begin(), object->bytes.end()), object->path, options, warnings);
    return true;
  } catch (const convert::ConvertError& e) {
    *error = e.what();
    return false;
  }
}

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
