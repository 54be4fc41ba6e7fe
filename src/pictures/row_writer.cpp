#include "pictures/row_writer.h"

#include <algorithm>
#include <cstring>

#include "pictures/palette.h"
#include "platform/graphics.h"
#include "platform/video.h"

namespace {

constexpr auto& row_image = pictures.row_image;
constexpr auto& screen_row = pictures.screen_row;
constexpr ColumnPlan& plan = pictures.plan;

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

uint64_t target_key(const PictureTarget& t) {
  return static_cast<uint16_t>(t.x) | static_cast<uint64_t>(static_cast<uint16_t>(t.right_limit)) << 16 |
         static_cast<uint64_t>(static_cast<uint16_t>(t.output_mode)) << 32 |
         static_cast<uint64_t>(static_cast<uint16_t>(t.width_less_one)) << 48;
}

const ColumnPlan& column_plan(int width) {
  const uint64_t target = target_key(picture_target);
  if (plan.valid && plan.width == width && plan.target == target) return plan;
  plan.valid = true;
  plan.width = width;
  plan.target = target;
  plan.columns = columns_to_draw(width);
  plan.run_count = 0;
  for (int i = 0; i < plan.columns; ++i) {
    RowRun* last = plan.run_count > 0 ? &plan.runs[plan.run_count - 1] : nullptr;
    if (last && column_map[i] == last->source + last->length) ++last->length;
    else plan.runs[plan.run_count++] = {i, column_map[i], 1};
  }
  plan.in_runs = plan.run_count <= plan.columns / 8;
  return plan;
}

// The target columns of a decoded row into screen_row: the row's own
// values when `colours` is null (they are screen colours already), else
// colours[value].
void select_columns(const uint8_t* row, const ColumnPlan& p, const uint8_t* colours) {
  const int n = p.columns;
  if (colours) {
    for (int i = 0; i < n; ++i) screen_row[i] = colours[row[column_map[i]]];
  } else if (p.run_count <= n / 8) {
    for (int r = 0; r < p.run_count; ++r)
      std::memcpy(screen_row + p.runs[r].start, row + p.runs[r].source, static_cast<size_t>(p.runs[r].length));
  } else {
    for (int i = 0; i < n; ++i) screen_row[i] = row[column_map[i]];
  }
  std::memset(screen_row + n, 0, 8);
}

// Bit `plane` of eight colours (one a byte, the leftmost lowest in memory)
// as one plane byte, the leftmost in bit 7: the multiplication moves bit 0
// of byte j to bit 63 - j, and no two of its terms meet.
uint8_t plane_byte(uint64_t eight, int plane) {
  const uint64_t bits = (eight >> plane) & 0x0101010101010101ull;
  return static_cast<uint8_t>((bits * 0x8040201008040201ull) >> 56);
}

// The planar row image of screen_row's first n colours (each 0..15).
void fill_row_image(int n) {
  row_image[0] = static_cast<uint8_t>(n & 0xFF);
  row_image[1] = static_cast<uint8_t>(n >> 8);
  row_image[2] = 1;
  row_image[3] = 0;
  const int plane_bytes = (n + 7) / 8;
  uint8_t* planes = row_image + 4;
  for (int byte = 0; byte < plane_bytes; ++byte) {
    uint64_t eight;
    std::memcpy(&eight, screen_row + 8 * byte, 8);
    for (int plane = 0; plane < 4; ++plane) planes[plane * plane_bytes + byte] = plane_byte(eight, plane);
  }
}

// Whether the target rows are drawn from the row image (a planar target on
// a screen that is not planar), and whether the pixel writer draws them.
bool row_image_screen() { return picture_target.output_mode == kOutputPlanar && video.mode != kMode640x480; }
bool pixel_writer() { return picture_target.output_mode != kOutputPlanar; }

// What a decoded row needs once, however many target rows show it: its
// columns' plan, and the columns taken apart where they do not go to the
// screen in runs. Null when the row fills no column.
const ColumnPlan* prepare_row(const uint8_t* row, int width, const uint8_t* colours) {
  const ColumnPlan& p = column_plan(width);
  if (p.columns < 1) return nullptr;
  const bool image = row_image_screen();
  if (colours || image || !p.in_runs) select_columns(row, p, colours);
  // A planar screen shows the planes' colours as they are; any other takes
  // the row image's bytes for pixels.
  if (image) fill_row_image(p.columns);
  return &p;
}

// The prepared row at screen row y (a word).
void put_target_row(const uint8_t* row, const ColumnPlan& p, int16_t y, bool in_screen_colours) {
  if (row_image_screen()) {
    put_image(picture_target.x, y, row_image, kPutCopy);
    return;
  }
  const bool in_runs = in_screen_colours && p.in_runs;
  if (in_runs) {
    put_row_runs(picture_target.x, y, row, p.runs, p.run_count);
  } else {
    put_row(picture_target.x, y, screen_row, p.columns);
  }
  // The pixel writer set each pixel's colour in turn.
  if (pixel_writer()) set_color(in_runs ? row[column_map[p.columns - 1]] : screen_row[p.columns - 1]);
}

// Draws the decoded row at `count` consecutive target rows from the one at
// screen row first_row. The screen row is a 16-bit word, so a long run
// wraps around from 32767 to -32768; only the rows that land inside the
// viewport are drawn, every other row would be clipped away anyway.
void draw_target_rows(const uint8_t* row, int width, int64_t first_row, int64_t count,
                      const uint8_t* colours) {
  const int lowest = graphics.clip_y1 - graphics.top;
  const int highest = graphics.clip_y2 - graphics.top;
  if (count == 1) {
    // The common case: one target row for each decoded row.
    const int16_t y = word(first_row);
    if (y < lowest || y > highest) return;
    if (const ColumnPlan* p = prepare_row(row, width, colours)) put_target_row(row, *p, y, !colours);
    return;
  }
  int64_t spans[2][2] = {{0, 0}, {0, 0}};
  if (count >= 0x10000) {
    spans[0][0] = -0x8000, spans[0][1] = 0x8000;
  } else {
    const int64_t start = word(first_row), stop = start + count;
    spans[0][0] = start, spans[0][1] = std::min<int64_t>(stop, 0x8000);
    if (stop > 0x8000) spans[1][0] = -0x8000, spans[1][1] = stop - 0x10000;
  }
  const ColumnPlan* p = nullptr;  // prepared with the first row that is drawn
  for (const auto& span : spans) {
    const int64_t from = std::max<int64_t>(span[0], lowest);
    const int64_t to = std::min<int64_t>(span[1], int64_t{highest} + 1);
    for (int64_t r = from; r < to; ++r) {
      if (!p && !(p = prepare_row(row, width, colours))) return;
      put_target_row(row, *p, word(r), !colours);
    }
  }
}

// The placement rule for one decoded row, in screen colours (`colours`
// null) or in picture colours to map through `colours`.
int16_t place_row(const uint8_t* row, int16_t width, const uint8_t* colours) {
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
      draw_target_rows(row, width, t.y + p.target_row, end - p.target_row, colours);
      p.target_row = end;
      p.screen_row = word(t.y + end);
    }
  }
  p.source_row += 1.0f;
  return 1;
}

}  // namespace

void build_column_map(int16_t logical_width) {
  if (logical_width < 0) return;
  plan.valid = false;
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

void picture_screen_colours(uint8_t* colours) {
  const bool planar = picture_target.output_mode == kOutputPlanar;
  for (int v = 0; v < 256; ++v) {
    const unsigned index = colour_map.index[v];
    // Everything beyond the 16 page colours shows as colour 15.
    colours[v] = static_cast<uint8_t>(planar ? std::min(index, 15u) : index & 0xFF);
  }
}

int16_t write_picture_row(const uint8_t* row, int16_t width) {
  uint8_t colours[256];
  picture_screen_colours(colours);
  return place_row(row, width, colours);
}

int16_t write_screen_row(const uint8_t* row, int16_t width) { return place_row(row, width, nullptr); }
