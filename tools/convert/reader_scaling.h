// Where the reader puts a picture's pixels. It scales every picture into its
// target rectangle by a column map and a row rule of its own, which drop and
// repeat source pixels in a fixed pattern and never paint the whole
// rectangle: a picture whose logical size equals a W x H page item paints
// W - 2 columns and H - 1 rows, target column 1 shows source column 2 and
// source row 0 never shows. Converters use this model to lay out a source
// picture so that what the reader paints is exactly the picture wanted.
#pragma once

#include <vector>

namespace convert {

struct ReaderTarget {
  int x = 0, y = 0;           // top-left screen pixel
  int width_less_one = 0;     // the reader's own field: item width - 1
  int height_less_one = 0;
  int right_limit = 640;      // 640 for pages, 319 for photos
  int screen_height = 480;
  bool planar = true;         // page writer (one column fewer) or photo writer
};

ReaderTarget page_target(int x, int y, int width, int height);
ReaderTarget photo_target();  // full screen, 320x200

// For every screen column the reader paints, left to right, the source
// column shown there; for every screen row it paints, top down, the source
// row. Both lists are non-decreasing. Rows beyond the screen are left out.
struct Placement {
  std::vector<int> source_column;
  std::vector<int> source_row;
};

Placement place_picture(const ReaderTarget& target, int logical_width, int logical_height);

// Lays out a wanted picture of exactly the painted size (columns x rows of
// the placement) as a source picture of the logical size (or of its top-left
// part, as far as the placement shows it): each source pixel
// that shows gets the wanted pixel shown at its place, every other source
// pixel repeats its left or upper neighbour. `pixel_size` bytes per pixel.
std::vector<unsigned char> predistort(const std::vector<unsigned char>& wanted, int pixel_size,
                                      const Placement& placement, int logical_width,
                                      int logical_height);

}  // namespace convert
