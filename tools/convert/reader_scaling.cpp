/*
 * Models how the reader scales a picture and runs that model backwards to build a source picture
 * that suits it. place_picture turns a target from page_target or photo_target into lists of
 * source positions, one entry per painted column and row. predistort needs that placement together
 * with the same logical size it was made for.
 */
#include "convert/reader_scaling.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace convert {

ReaderTarget page_target(int x, int y, int width, int height) {
  return ReaderTarget{x, y, width - 1, height - 1, 640, 480, true};
}

ReaderTarget photo_target() { return ReaderTarget{0, 0, 318, 198, 319, 200, false}; }

Placement place_picture(const ReaderTarget& t, int logical_width, int logical_height) {
  Placement p;
  // Columns: the reader's ratio is a 32-bit float; a source column i reaches
  // target columns up to the integer part of i * ratio.
  float ratio = logical_width == 0 ? 1.0f
                                   : static_cast<float>(t.width_less_one) / static_cast<float>(logical_width);
  // Painting stops at the screen's right limit or one column short of width_less_one, whichever
  // comes first. A page item 10 wide at x = 0 has width_less_one 9 and so paints 8 columns.
  int painted = t.planar ? std::min(t.right_limit - 1 - t.x, t.width_less_one - 1)
                         : std::min(t.right_limit - t.x, t.width_less_one - 1);
  painted = std::min(painted, 1024);
  int next = 0;
  // One step past the last column lets an enlarged picture fill its tail: 2 columns with
  // width_less_one 9 give ratio 4.5, column 1 reaches target 4, and step 2, clamped back to column
  // 1, fills the rest.
  for (int i = 0; i <= logical_width && next < painted; ++i) {
    auto reach = static_cast<long>(std::trunc(static_cast<double>(i) * static_cast<double>(ratio)));
    while (next <= reach && next < painted) {
      p.source_column.push_back(std::min(i, logical_width - 1));
      ++next;
    }
  }
  // Rows: target row T belongs to source row S while T * L' < S * (h - 1).
  if (logical_height > 0 && t.height_less_one > 1) {
    long target_row = 0;
    for (int s = 0; s < logical_height; ++s)
      while (target_row * logical_height < static_cast<long>(s) * t.height_less_one) {
        // Rows below the screen are counted but not listed.
        if (t.y + target_row < t.screen_height) p.source_row.push_back(s);
        ++target_row;
      }
  }
  return p;
}

namespace {

// For each source position, the painted position whose pixel it carries.
std::vector<int> carrier(const std::vector<int>& shown_from, int source_size) {
  // Takes the last painted position whose source is not beyond s, so shown_from 0, 2, 3 gives 0,
  // 0, 1, 2. It never steps back, so shown_from must be non-decreasing.
  std::vector<int> out(static_cast<size_t>(source_size), 0);
  size_t t = 0;
  for (int s = 0; s < source_size; ++s) {
    while (t + 1 < shown_from.size() && shown_from[t + 1] <= s) ++t;
    out[static_cast<size_t>(s)] = static_cast<int>(t);
  }
  return out;
}

}  // namespace

std::vector<unsigned char> predistort(const std::vector<unsigned char>& wanted, int pixel_size,
                                      const Placement& placement, int logical_width,
                                      int logical_height) {
  const int painted_w = static_cast<int>(placement.source_column.size());
  std::vector<unsigned char> out(static_cast<size_t>(logical_width) * logical_height * pixel_size, 0);
  if (painted_w == 0 || placement.source_row.empty()) return out;
  std::vector<int> column = carrier(placement.source_column, logical_width);
  std::vector<int> row = carrier(placement.source_row, logical_height);
  for (int y = 0; y < logical_height; ++y)
    for (int x = 0; x < logical_width; ++x)
      std::memcpy(&out[(static_cast<size_t>(y) * logical_width + x) * pixel_size],
                  &wanted[(static_cast<size_t>(row[y]) * painted_w + column[x]) * pixel_size],
                  static_cast<size_t>(pixel_size));
  return out;
}

}  // namespace convert
