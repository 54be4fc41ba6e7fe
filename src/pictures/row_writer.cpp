#include "pictures/row_writer.h"

#include <algorithm>
#include <cstring>

#include "pictures/palette.h"
#include "platform/graphics.h"

PictureTarget picture_target;
uint16_t column_map[kColumnMapSize];
RowPlacement row_placement;

namespace {

// One planar row for put_image: word n, word 1, then four planes of
// ceil(n / 8) bytes, plane 0 first, leftmost pixel in bit 7. Large enough
// for the widest row the column map allows, and for put_image reading a
// byte per pixel should the screen not be planar.
uint8_t row_image[4 + kColumnMapSize];

// Drawing coordinates are 16-bit words.
int16_t word(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF)); }

// How many target columns a row fills: up to the right limit (the planar
// writer stops one column short of it) and one less than the target width,
// so the rectangle's last two columns stay untouched. Never more than the
// column map holds, and the row ends at the first column that the map
// sends beyond the decoded row (a map built for the picture only grows from
// left to right, so no column within the row is lost that way).
int columns_to_draw(int width) {
  const PictureTarget& t = picture_target;
  const int16_t room = word(t.right_limit - t.x - (t.output_mode == kOutputPlanar ? 1 : 0));
  int n = std::min<int>(room, word(t.width_less_one - 1));
  n = std::min(n, kColumnMapSize);
  for (int i = 0; i < n; ++i)
    if (column_map[i] >= width) return i;
  return n;
}

void fill_row_image(const uint8_t* row, int n) {
  row_image[0] = static_cast<uint8_t>(n & 0xFF);
  row_image[1] = static_cast<uint8_t>(n >> 8);
  row_image[2] = 1;
  row_image[3] = 0;
  const int plane_bytes = (n + 7) / 8;
  uint8_t* planes = row_image + 4;
  for (int byte = 0; byte < plane_bytes; ++byte) {
    unsigned p0 = 0, p1 = 0, p2 = 0, p3 = 0;
    const int last = std::min(n, byte * 8 + 8);
    for (int i = byte * 8; i < last; ++i) {
      // Everything beyond the 16 page colours shows as colour 15.
      const unsigned c = std::min<unsigned>(colour_map.index[row[column_map[i]]], 15);
      const unsigned bit = 0x80u >> (i & 7);
      p0 |= (c & 1) ? bit : 0;
      p1 |= (c & 2) ? bit : 0;
      p2 |= (c & 4) ? bit : 0;
      p3 |= (c & 8) ? bit : 0;
    }
    planes[byte] = static_cast<uint8_t>(p0);
    planes[plane_bytes + byte] = static_cast<uint8_t>(p1);
    planes[2 * plane_bytes + byte] = static_cast<uint8_t>(p2);
    planes[3 * plane_bytes + byte] = static_cast<uint8_t>(p3);
  }
}

void draw_pixels(const uint8_t* row, int n, int16_t screen_row) {
  const int16_t x = picture_target.x;
  for (int i = 0; i < n; ++i) {
    set_color(colour_map.index[row[column_map[i]]]);
    set_pixel(word(x + i), screen_row);
  }
}

// Draws the decoded row at `count` consecutive target rows from the one at
// screen row first_row. The screen row is a 16-bit word, so a long run
// wraps around from 32767 to -32768; only the rows that land inside the
// viewport are drawn, every other row would be clipped away anyway.
void draw_target_rows(const uint8_t* row, int width, int64_t first_row, int64_t count) {
  const int lowest = graphics.clip_y1 - graphics.top;
  const int highest = graphics.clip_y2 - graphics.top;
  int64_t spans[2][2] = {{0, 0}, {0, 0}};
  if (count >= 0x10000) {
    spans[0][0] = -0x8000, spans[0][1] = 0x8000;
  } else {
    const int64_t start = word(first_row), stop = start + count;
    spans[0][0] = start, spans[0][1] = std::min<int64_t>(stop, 0x8000);
    if (stop > 0x8000) spans[1][0] = -0x8000, spans[1][1] = stop - 0x10000;
  }
  int n = -1;  // columns, worked out with the first row that is drawn
  for (const auto& span : spans) {
    const int64_t from = std::max<int64_t>(span[0], lowest);
    const int64_t to = std::min<int64_t>(span[1], int64_t{highest} + 1);
    for (int64_t r = from; r < to; ++r) {
      if (n < 0) {
        n = columns_to_draw(width);
        if (n < 1) return;
        // The planar row is built once, however often it repeats.
        if (picture_target.output_mode == kOutputPlanar) fill_row_image(row, n);
      }
      if (picture_target.output_mode == kOutputPlanar)
        put_image(picture_target.x, word(r), row_image, kPutCopy);
      else
        draw_pixels(row, n, word(r));
    }
  }
}

}  // namespace

void build_column_map(int16_t logical_width) {
  if (logical_width < 0) return;
  // The ratio is held as a 32-bit float; i x ratio is then taken exactly.
  const float ratio = logical_width == 0 ? 1.0f
                                         : static_cast<float>(picture_target.width_less_one) /
                                               static_cast<float>(logical_width);
  int64_t next = 0;  // first target column not yet assigned
  for (int i = 0; i <= logical_width && next < kColumnMapSize; ++i) {
    const auto reach = static_cast<int64_t>(static_cast<double>(i) * static_cast<double>(ratio));
    if (reach < next) continue;
    const int64_t stop = std::min<int64_t>(reach, kColumnMapSize - 1);
    for (int64_t x = next; x <= stop; ++x) column_map[x] = static_cast<uint16_t>(i);
    next = reach + 1;
  }
}

void row_placement_reset() { row_placement = RowPlacement{}; }

int16_t write_picture_row(const uint8_t* row, int16_t width) {
  const PictureTarget& t = picture_target;
  RowPlacement& p = row_placement;
  p.screen_row = word(t.y + p.target_row);
  // Target row T shows the first source row S with T / height_less_one <
  // S / logical height, i.e. T x logical < S x height_less_one. Without a
  // positive height on both sides that rule divides by zero or never ends
  // (or never holds), and no row is drawn.
  const int64_t height = t.height_less_one;
  const int64_t logical = t.logical_height;
  if (height > 0 && logical > 0) {
    const auto source = static_cast<int64_t>(p.source_row);
    const int64_t end = (source * height + logical - 1) / logical;
    if (end > p.target_row) {
      draw_target_rows(row, width, t.y + p.target_row, end - p.target_row);
      p.target_row = end;
      p.screen_row = word(t.y + end);
    }
  }
  p.source_row += 1.0f;
  return 1;
}

void row_writer_reset() {
  picture_target = PictureTarget{};
  std::memset(column_map, 0, sizeof column_map);
  std::memset(row_image, 0, sizeof row_image);
  row_placement_reset();
}
