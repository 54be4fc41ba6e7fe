// Pictures for the two screens of the reader.
//
// A page picture (an Image item) is reduced to the 16 colours the page
// screen shows and each pixel written with the base-palette value whose
// index shows that colour. It is laid out for the item's rectangle so that,
// after the reader's own scaling, the painted part of the rectangle shows
// the picture pixel for pixel.
//
// A photo (full-screen pictures: photo items, start-up and farewell
// pictures) keeps the base colours and at most 224 colours of its own,
// chosen among the colours a 6-bit register can show. Scaled to the screen,
// it too is laid out so the reader shows it pixel for pixel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "convert/dither.h"
#include "convert/gif_file.h"
#include "convert/image.h"
#include "convert/reader_scaling.h"

namespace convert {

struct ConvertedPicture {
  std::vector<uint8_t> gif;
  // What the reader paints: the painted part of the target, top-left at
  // the target's position, in the colours the screen shows.
  RgbImage shown;
};

// The size the reader paints for a page item (width - 2 by height - 1 away
// from the right edge of the screen).
void painted_page_size(int x, int y, int width, int height, int* painted_width, int* painted_height);

// A picture of the painted size or of the item's size is taken pixel for
// pixel (what cannot be shown is cut off); any other size is scaled to the
// painted size.
ConvertedPicture convert_page_picture(const RgbImage& image, int x, int y, int width, int height,
                                      Dither dither);

enum class PhotoScaling {
  kFitScreen,  // scaled to the full screen and laid out pixel for pixel
  kAsItIs,     // left at its own size; the reader scales it as it does
};

ConvertedPicture convert_photo(const RgbImage& image, PhotoScaling scaling, Dither dither);

// What the reader paints from a GIF (its first image) into a target: the
// painted part only, in the colours the screen shows. Photos get the
// reader's register rule: base colours keep their registers, the first 224
// others get their own, any further ones show as register 0.
RgbImage painted_by_reader(const GifPicture& gif, const ReaderTarget& target);

// Warnings for a GIF used as it is: colours a page cannot show (drawn white),
// a missing colour table, several images, an image smaller than its screen.
std::vector<std::string> check_page_gif(const std::vector<uint8_t>& gif, const std::string& name);
// Warnings for a GIF used as it is as a photo: more own colours than there
// are registers for, a missing colour table.
std::vector<std::string> check_photo_gif(const std::vector<uint8_t>& gif, const std::string& name);

}  // namespace convert
