// Colour mapping against a plain model of it: exact matches only, the first
// matching entry wins, new colours take slots from 32 on until the palette is
// full, and every mapping starts again from the base palette.
#include "pictures/palette.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "pictures/row_writer.h"
#include "platform/video.h"
#include "support/machine.h"

namespace {

class PaletteTest : public MachineTest {};

struct Model {
  std::vector<PaletteEntry> entries;
  int next_free = 32;

  void map(const uint8_t* table, uint16_t* out) {
    for (int j = 0; j < 256; ++j) {
      const uint8_t* c = table + 3 * j;
      int k = 0;
      while (k < next_free &&
             !(entries[k].red == c[0] && entries[k].green == c[1] && entries[k].blue == c[2]))
        ++k;
      if (k == next_free) {
        if (next_free < 256)
          entries[next_free++] = PaletteEntry{c[0], c[1], c[2]};
        else
          k = 0;
      }
      out[j] = static_cast<uint16_t>(k);
    }
    next_free = 32;
  }
};

TEST_F(PaletteTest, MappingMatchesThePlainSearch) {
  std::mt19937 random(5);
  Model model;
  for (int k = 0; k < 256; ++k) model.entries.push_back(palette_entry(k));
  // Components from a small set, so that tables repeat colours, meet the
  // base palette, and sometimes bring more than 224 new colours.
  const uint8_t levels[] = {0, 1, 84, 168, 200, 252, 255};
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    uint8_t table[768];
    const int spread = 2 + static_cast<int>(random() % 6);
    for (uint8_t& v : table) v = levels[random() % spread];
    if (round % 3 == 0)
      for (int i = 0; i < 768; ++i) table[i] = static_cast<uint8_t>(random());
    const RegisterUpdate update = round % 2 == 0 ? kProgramRegisters : kKeepRegisters;
    uint16_t expected[256];
    model.map(table, expected);
    map_picture_colours(table, &colour_map, update);
    for (int j = 0; j < 256; ++j) ASSERT_EQ(colour_map.index[j], expected[j]) << j;
    for (int k = 0; k < 256; ++k) {
      ASSERT_EQ(palette_entry(k).red, model.entries[k].red) << k;
      ASSERT_EQ(palette_entry(k).green, model.entries[k].green) << k;
      ASSERT_EQ(palette_entry(k).blue, model.entries[k].blue) << k;
      ASSERT_EQ(register_table[3 * k], model.entries[k].red >> 2) << k;
    }
    if (round % 7 == 0) {
      reset_palette();
      for (int k = 32; k < 256; ++k) model.entries[k] = PaletteEntry{};
    }
  }
}

}  // namespace
