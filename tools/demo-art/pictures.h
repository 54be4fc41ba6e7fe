// The demo issue's pictures, each drawn from scratch by a function here.
#pragma once

#include <string>

#include "canvas.h"

namespace art {

// Photos: 320x200, for the screen whose pixels are 1.2 times as high as
// wide, so circles are drawn as circles there.
RgbImage mandelbrot_photo();
RgbImage julia_photo();
RgbImage newton_photo();
RgbImage plasma_photo();
RgbImage ridges_photo();
RgbImage startup_photo(int variant);  // 0 or 1
RgbImage farewell_photo();
// A photo darkened round a band across its middle, with a title in large
// letters and a line under it: a start-up picture.
RgbImage titled_photo(RgbImage photo, const std::string& title, const std::string& line);

// Pictures for pages, at the size of their item.
RgbImage cover_picture(int width, int height);
RgbImage banner_picture(int width, int height, int section);
RgbImage gradient_picture(int width, int height);

// Diagrams, drawn in the page screen's own colours.
RgbImage screen_diagram(int width, int height);
RgbImage file_diagram(int width, int height);
RgbImage stamp_diagram(int width, int height);
RgbImage item_record_diagram(int width, int height);
RgbImage palette_diagram(int width, int height);
RgbImage scaling_diagram(int width, int height);
RgbImage keys_diagram(int width, int height);
RgbImage reader_diagram(int width, int height);
RgbImage text_bytes_diagram(int width, int height);

}  // namespace art
