// Whole rows into video memory: put_row against set_pixel pixel by pixel,
// and the row writers against a plain model that draws every pixel with
// set_color and set_pixel (the photo) or builds the bit planes bit by bit
// for put_image (the page), on random targets, column maps, viewports,
// colours and rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "pictures/palette.h"
#include "pictures/row_writer.h"
#include "platform/graphics.h"
#include "platform/video.h"
#include "support/machine.h"

namespace {

class RowWritingTest : public MachineTest {};

// What drawing leaves behind, to compare two ways of drawing.
struct Screen {
  std::vector<uint8_t> pixels;
  int colour;
  bool operator==(const Screen&) const = default;
};
Screen screen() { return {std::vector<uint8_t>(video.pixels, video.pixels + sizeof video.pixels), graphics.colour}; }
void restore(const Screen& s) {
  std::memcpy(video.pixels, s.pixels.data(), s.pixels.size());
  graphics.colour = s.colour;
}

int16_t word(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF)); }

// The row writers drawn pixel by pixel, as the reader first drew them.
class ModelWriter {
 public:
  void write(const uint8_t* row, int width) {
    const PictureTarget& t = picture_target;
    const int64_t height = t.height_less_one, logical = t.logical_height;
    if (height > 0 && logical > 0) {
      const auto source = static_cast<int64_t>(source_row_);
      const int64_t end = (source * height + logical - 1) / logical;
      // Rows outside the viewport are not drawn at all (the colour stays).
      for (int64_t r = target_row_; r < end; ++r) {
        const int16_t y = word(t.y + r);
        if (graphics.top + y >= graphics.clip_y1 && graphics.top + y <= graphics.clip_y2) draw(row, width, y);
      }
      target_row_ = std::max(target_row_, end);
    }
    source_row_ += 1.0f;
  }

 private:
  void draw(const uint8_t* row, int width, int16_t y) {
    const PictureTarget& t = picture_target;
    const int16_t room = word(t.right_limit - t.x - (t.output_mode == kOutputPlanar ? 1 : 0));
    int n = std::min<int>({room, word(t.width_less_one - 1), kColumnMapSize});
    for (int i = 0; i < n; ++i)
      if (column_map[i] >= width) n = i;
    if (n < 1) return;
    if (t.output_mode != kOutputPlanar) {
      for (int i = 0; i < n; ++i) {
        set_color(colour_map.index[row[column_map[i]]]);
        set_pixel(word(t.x + i), y);
      }
      return;
    }
    image_[0] = static_cast<uint8_t>(n), image_[1] = static_cast<uint8_t>(n >> 8), image_[2] = 1;
    const int plane_bytes = (n + 7) / 8;
    for (int i = 0; i < n; ++i) {
      const unsigned c = std::min<unsigned>(colour_map.index[row[column_map[i]]], 15);
      for (int plane = 0; plane < 4; ++plane) {
        uint8_t& byte = image_[4 + plane * plane_bytes + i / 8];
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (i % 8));
        byte = static_cast<uint8_t>((c >> plane) & 1 ? byte | bit : byte & ~bit);
      }
    }
    put_image(t.x, y, image_, kPutCopy);
  }

  int64_t target_row_ = 0;
  float source_row_ = 0;
  uint8_t image_[4 + kColumnMapSize] = {};
};

TEST_F(RowWritingTest, PutRowSetsWhatSetPixelSets) {
  std::mt19937 random(3);
  for (int trial = 0; trial < 400; ++trial) {
    SCOPED_TRACE(trial);
    set_video_mode(trial % 2 ? kMode640x480 : kMode320x200);
    const int vx = static_cast<int>(random() % 700) - 30, vy = static_cast<int>(random() % 500) - 10;
    set_viewport(vx, vy, vx + static_cast<int>(random() % 400), vy + static_cast<int>(random() % 300));
    const int x = trial % 10 == 0 ? 32700 + static_cast<int>(random() % 100) : static_cast<int>(random() % 800) - 100;
    const int y = static_cast<int>(random() % 520) - 20;
    std::vector<uint8_t> colours(random() % 700);
    for (uint8_t& c : colours) c = static_cast<uint8_t>(random());
    set_color(5);
    const Screen before = screen();
    for (size_t i = 0; i < colours.size(); ++i) {
      set_color(colours[i]);
      set_pixel(x + static_cast<int>(i), y);
    }
    Screen want = screen();
    want.colour = 5;  // put_row leaves the colour alone
    restore(before);
    put_row(x, y, colours.data(), static_cast<int>(colours.size()));
    ASSERT_TRUE(screen() == want);
  }
}

TEST_F(RowWritingTest, WritersDrawWhatThePixelByPixelModelDraws) {
  std::mt19937 random(11);
  auto between = [&](int low, int high) { return low + static_cast<int>(random() % static_cast<unsigned>(high - low + 1)); };
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(trial);
    pictures = {};
    // The page in 640x480; the photo in 320x200, now and then in the other
    // mode, and a page now and then on the photo screen.
    const bool planar = trial % 2 == 0;
    const bool odd_screen = trial % 7 == 0;
    set_video_mode(planar != odd_screen ? kMode640x480 : kMode320x200);
    const int vx = between(-20, 400), vy = between(-20, 300);
    set_viewport(vx, vy, vx + between(0, 640), vy + between(0, 480));
    picture_target = PictureTarget{static_cast<int16_t>(between(0, 700)),
                                   static_cast<int16_t>(between(0, 500)),
                                   static_cast<int16_t>(planar ? kOutputPlanar : kMode320x200),
                                   false,
                                   static_cast<int16_t>(trial % 11 == 0 ? between(32600, 32767) : between(-40, 500)),
                                   static_cast<int16_t>(between(-40, 400)),
                                   static_cast<int16_t>(between(-2, 700)),
                                   static_cast<int16_t>(between(-2, 500)),
                                   static_cast<int16_t>(between(-1, 300))};
    const int width = between(1, 900);
    // Logical widths about the target's (runs of consecutive columns) and
    // far from it (columns repeated or skipped).
    build_column_map(static_cast<int16_t>(trial % 3 == 0 ? between(-5, 900) : picture_target.width_less_one + between(-3, 3)));
    for (uint16_t& index : colour_map.index) index = static_cast<uint16_t>(random() % 256);
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(between(1, 30)));
    for (auto& row : rows) {
      row.resize(static_cast<size_t>(width));
      for (uint8_t& v : row) v = static_cast<uint8_t>(random());
    }
    set_color(between(0, 255));

    const Screen before = screen();
    ModelWriter model;
    for (const auto& row : rows) model.write(row.data(), width);
    const Screen want = screen();

    restore(before);
    for (const auto& row : rows) write_picture_row(row.data(), static_cast<int16_t>(width));
    EXPECT_TRUE(screen() == want) << "picture colours";

    // The same rows in screen colours, as the decoder gives them.
    restore(before);
    row_placement_reset();
    uint8_t colours[256];
    picture_screen_colours(colours);
    for (auto row : rows) {
      for (uint8_t& v : row) v = colours[v];
      write_screen_row(row.data(), static_cast<int16_t>(width));
    }
    EXPECT_TRUE(screen() == want) << "screen colours";
  }
}

}  // namespace
