#include "pictures/palette.h"

#include <cstring>

#include "pictures/row_writer.h"
#include "platform/video.h"

namespace {

// The base palette. 16..31 repeat the page colours in another order, and
// entry 3 is olive (168, 168, 0), not cyan: a picture's (0, 168, 168) only
// matches entry 22 and so is drawn as 15 in the page.
constexpr PaletteEntry kBasePalette[kFirstPictureSlot] = {
    {0, 0, 0},       {0, 0, 168},     {0, 168, 0},     {168, 168, 0},
    {168, 0, 0},     {168, 0, 168},   {168, 84, 0},    {168, 168, 168},
    {84, 84, 84},    {84, 84, 252},   {84, 252, 84},   {84, 252, 252},
    {252, 84, 84},   {252, 84, 252},  {252, 252, 84},  {252, 252, 252},
    {0, 0, 0},       {168, 0, 0},     {0, 168, 0},     {168, 168, 0},
    {0, 0, 168},     {168, 0, 168},   {0, 168, 168},   {168, 168, 168},
    {84, 84, 84},    {252, 84, 84},   {84, 252, 84},   {252, 252, 84},
    {84, 84, 252},   {252, 84, 252},  {84, 252, 252},  {252, 252, 252},
};

constexpr PaletteTable start_palette() {
  PaletteTable table{};
  for (int i = 0; i < kFirstPictureSlot; ++i) table.entries[i] = kBasePalette[i];
  return table;
}

// The colour registers take 6 bits per component.
void build_register_table() {
  for (int i = 0; i < kPaletteSize; ++i) {
    const PaletteEntry& e = palette_table.entries[i];
    register_table[3 * i] = static_cast<uint8_t>(e.red >> 2);
    register_table[3 * i + 1] = static_cast<uint8_t>(e.green >> 2);
    register_table[3 * i + 2] = static_cast<uint8_t>(e.blue >> 2);
  }
}

bool same_colour(const PaletteEntry& e, const uint8_t* rgb) {
  return e.red == rgb[0] && e.green == rgb[1] && e.blue == rgb[2];
}

}  // namespace

PaletteTable palette_table = start_palette();
int16_t next_free_slot = kFirstPictureSlot;
ColourMap colour_map;
uint8_t register_table[3 * kPaletteSize];

void reset_palette() {
  for (int i = kFirstPictureSlot; i < kPaletteSize; ++i) palette_table.entries[i] = PaletteEntry{};
  next_free_slot = kFirstPictureSlot;
  build_register_table();
  set_colour_registers(register_table);
}

void map_picture_colours(const uint8_t* colour_table, ColourMap* map) {
  for (int j = 0; j < kPaletteSize; ++j) {
    const uint8_t* rgb = colour_table + 3 * j;
    int k = 0;
    while (k < next_free_slot && !same_colour(palette_table.entries[k], rgb)) ++k;
    if (k == next_free_slot) {
      if (next_free_slot < kPaletteSize) {
        palette_table.entries[k] = PaletteEntry{rgb[0], rgb[1], rgb[2]};
        ++next_free_slot;
      } else {
        k = 0;  // the palette is full
      }
    }
    map->index[j] = static_cast<uint16_t>(k);
  }
  build_register_table();
  if (picture_target.mode_switch) set_colour_registers(register_table);
  next_free_slot = kFirstPictureSlot;
}

void palette_reset() {
  palette_table = start_palette();
  next_free_slot = kFirstPictureSlot;
  colour_map = ColourMap{};
  std::memset(register_table, 0, sizeof register_table);
}
