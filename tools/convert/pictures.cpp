#include "convert/pictures.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "convert/gif_file.h"
#include "convert/photo_palette.h"
#include "convert/reader_scaling.h"
#include "convert/screen_colours.h"

namespace convert {

namespace {

constexpr int kScreenWidth = 320, kScreenHeight = 200;

// Page pictures up to the size of the page screen are written whole, as an
// author would expect to find them; larger ones (items reaching far off the
// screen) only as far as the reader paints them, which bounds the work and
// the file by the screen rather than by the item's 16-bit size.
constexpr int64_t kWrittenWhole = int64_t{640} * 480;

// The wanted picture at the painted size: cut when it is of the logical
// size (or already painted-sized), scaled otherwise.
RgbImage fit(const RgbImage& image, int painted_w, int painted_h, int logical_w, int logical_h) {
  if ((image.width == logical_w && image.height == logical_h) ||
      (image.width == painted_w && image.height == painted_h)) {
    RgbImage out(painted_w, painted_h);
    for (int y = 0; y < painted_h; ++y)
      for (int x = 0; x < painted_w; ++x) out.set(x, y, image.at(x, y));
    return out;
  }
  return resize_image(image, painted_w, painted_h);
}

RgbImage shown_image(int w, int h, const std::vector<uint8_t>& indexes, const std::vector<Rgb>& shown) {
  RgbImage out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.set(x, y, shown[indexes[static_cast<size_t>(y) * w + x]]);
  return out;
}

std::string colour_text(Rgb c) {
  char text[32];
  std::snprintf(text, sizeof text, "(%d, %d, %d)", c[0], c[1], c[2]);
  return text;
}

// Colours the GIF's pixels use.
std::set<Rgb> used_colours(const GifPicture& p) {
  std::set<int> indexes(p.indexes.begin(), p.indexes.end());
  std::set<Rgb> used;
  for (int i : indexes)
    if (i < static_cast<int>(p.colour_table.size())) used.insert(p.colour_table[static_cast<size_t>(i)]);
  return used;
}

void check_layout(const GifPicture& p, const std::string& name, std::vector<std::string>* warnings) {
  if (p.colour_table.empty())
    warnings->push_back(name + ": no colour table; its colours are whatever the picture before it left");
  if (p.image_count > 1)
    warnings->push_back(name + ": " + std::to_string(p.image_count) +
                        " images; the reader draws each over the last from the top");
  if (p.image_width < p.logical_width)
    warnings->push_back(name + ": image narrower than its logical screen; the columns beyond it show "
                               "nothing meaningful");
}

}  // namespace

RgbImage painted_by_reader(const GifPicture& gif, const ReaderTarget& target) {
  // The colour each table entry shows.
  std::vector<Rgb> shows;
  std::vector<Rgb> own;
  for (const Rgb& c : gif.colour_table) {
    if (target.planar) {
      shows.push_back(page_shows(c));
      continue;
    }
    bool base = std::find(kBasePalette.begin(), kBasePalette.end(), c) != kBasePalette.end();
    bool known = std::find(own.begin(), own.end(), c) != own.end();
    if (!base && !known && own.size() < static_cast<size_t>(kPhotoOwnColours)) own.push_back(c), known = true;
    shows.push_back(base || known ? shown_through_register(c) : shown_through_register(kBasePalette[0]));
  }
  Placement p = place_picture(target, gif.logical_width, gif.logical_height);
  RgbImage out(static_cast<int>(p.source_column.size()), static_cast<int>(p.source_row.size()));
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      int column = p.source_column[static_cast<size_t>(x)], row = p.source_row[static_cast<size_t>(y)];
      if (column >= gif.image_width || row >= gif.image_height) continue;
      size_t index = gif.indexes[static_cast<size_t>(row) * gif.image_width + column];
      if (index < shows.size()) out.set(x, y, shows[index]);
    }
  return out;
}

void painted_page_size(int x, int y, int width, int height, int* painted_width, int* painted_height) {
  Placement p = place_picture(page_target(x, y, width, height), width, height);
  *painted_width = static_cast<int>(p.source_column.size());
  *painted_height = static_cast<int>(p.source_row.size());
}

ConvertedPicture convert_page_picture(const RgbImage& image, int x, int y, int width, int height,
                                      Dither dither) {
  Placement placement = place_picture(page_target(x, y, width, height), width, height);
  const int painted_w = static_cast<int>(placement.source_column.size());
  const int painted_h = static_cast<int>(placement.source_row.size());
  std::vector<Rgb> shown(kPageShown.begin(), kPageShown.end());
  std::vector<uint8_t> indexes;
  if (painted_w > 0 && painted_h > 0)
    indexes = dither_to_palette(fit(image, painted_w, painted_h, width, height), shown, dither);
  ConvertedPicture out;
  out.shown = shown_image(painted_w, painted_h, indexes, shown);
  // Index i is written as base entry i: the reader looks its value up, finds
  // entry i first, and draws index i, which shows kPageShown[i].
  std::vector<Rgb> table(kBasePalette.begin(), kBasePalette.begin() + kPageColours);
  int image_w = width, image_h = height;
  if (int64_t{width} * height > kWrittenWhole) {
    // The reader scales by the logical screen, takes the image's rows as
    // they come and never shows a source column or row beyond the last one
    // it paints: only that much of the image is written.
    image_w = placement.source_column.empty() ? 1 : placement.source_column.back() + 1;
    image_h = placement.source_row.empty() ? 1 : placement.source_row.back() + 1;
  }
  out.gif = write_gif(width, height, image_w, image_h, predistort(indexes, 1, placement, image_w, image_h), table);
  return out;
}

ConvertedPicture convert_photo(const RgbImage& image, PhotoScaling scaling, Dither dither) {
  ConvertedPicture out;
  Placement placement = place_picture(photo_target(), kScreenWidth, kScreenHeight);
  const int painted_w = static_cast<int>(placement.source_column.size());
  const int painted_h = static_cast<int>(placement.source_row.size());
  bool laid_out = scaling == PhotoScaling::kFitScreen ||
                  (image.width == kScreenWidth && image.height == kScreenHeight);
  RgbImage wanted = laid_out ? fit(image, painted_w, painted_h, kScreenWidth, kScreenHeight) : image;

  // Dithering palette: the photo's own colours first, then the base colours.
  std::vector<Rgb> own = choose_photo_colours(wanted, kPhotoOwnColours);
  std::vector<Rgb> shown = own;
  std::vector<Rgb> table = own;
  for (const Rgb& c : photo_base_colours()) {
    shown.push_back(c);
    // The base entry's own stored value, so the reader matches it and
    // spends no register on it.
    for (const Rgb& base : kBasePalette)
      if (shown_through_register(base) == c) {
        table.push_back(base);
        break;
      }
  }
  std::vector<uint8_t> indexes = dither_to_palette(wanted, shown, dither);
  out.shown = shown_image(wanted.width, wanted.height, indexes, shown);
  // A full table: entries beyond a short table would keep colours of an
  // earlier picture, and the reader maps them all.
  table.resize(256, Rgb{0, 0, 0});
  if (laid_out)
    out.gif = write_gif(kScreenWidth, kScreenHeight,
                        predistort(indexes, 1, placement, kScreenWidth, kScreenHeight), table);
  else
    out.gif = write_gif(wanted.width, wanted.height, indexes, table);
  return out;
}

std::vector<std::string> check_page_gif(const std::vector<uint8_t>& gif, const std::string& name) {
  GifPicture p = read_gif(gif, name);
  std::vector<std::string> warnings;
  check_layout(p, name, &warnings);
  // A colour without a base entry below 16 is drawn as colour 15, white.
  // (Base values that show differently, such as entry 3, are how a page
  // picture asks for its colours, so they pass.)
  std::vector<std::string> wrong;
  for (const Rgb& c : used_colours(p)) {
    bool white = c[0] >= 248 && c[1] >= 248 && c[2] >= 248;
    bool listed = std::find(kBasePalette.begin(), kBasePalette.begin() + kPageColours, c) !=
                  kBasePalette.begin() + kPageColours;
    if (!listed && !white) wrong.push_back(colour_text(c));
  }
  if (!wrong.empty()) {
    std::string list;
    for (size_t i = 0; i < wrong.size() && i < 6; ++i) list += (i ? ", " : "") + wrong[i];
    if (wrong.size() > 6) list += " and " + std::to_string(wrong.size() - 6) + " more";
    warnings.push_back(name + ": " + std::to_string(wrong.size()) +
                       (wrong.size() == 1 ? " colour" : " colours") +
                       " a page cannot show, drawn as colour 15 (white): " + list);
  }
  return warnings;
}

std::vector<std::string> check_photo_gif(const std::vector<uint8_t>& gif, const std::string& name) {
  GifPicture p = read_gif(gif, name);
  std::vector<std::string> warnings;
  check_layout(p, name, &warnings);
  // The reader gives a register to every colour of the table the base
  // palette lacks, used or not, in table order.
  std::set<Rgb> own;
  for (const Rgb& c : p.colour_table)
    if (std::find(kBasePalette.begin(), kBasePalette.end(), c) == kBasePalette.end()) own.insert(c);
  if (own.size() > kPhotoOwnColours)
    warnings.push_back(name + ": " + std::to_string(own.size()) +
                       " colours beyond the base palette; only the first 224 get a colour "
                       "register, the rest show black");
  return warnings;
}

}  // namespace convert
