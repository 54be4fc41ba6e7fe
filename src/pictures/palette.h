// The reader's palette and the colour registers.
//
// The palette holds what the 256 colour registers are meant to contain. Its
// first 32 entries are a fixed base palette; every picture's colour table is
// mapped onto it by exact match, and colours it lacks get slots from 32 on,
// which are free again for the next picture. There is no nearest-colour
// search: in the 16-colour page a colour is drawn with the first base entry
// that has exactly its value when that entry is below 16, and as 15
// otherwise; in a photo the registers are programmed to match, so up to 224
// new colours appear exactly and further ones are drawn with register 0.
#pragma once

#include <cstdint>

constexpr int kPaletteSize = 256;
constexpr int16_t kFirstPictureSlot = 32;  // entries 0..31: the base palette

struct PaletteEntry {
  uint8_t red = 0, green = 0, blue = 0;  // 8 bits each, as in a GIF
};

struct PaletteTable {
  PaletteEntry entries[kPaletteSize];
};

extern PaletteTable palette_table;

// The first entry the next mapping may fill; kFirstPictureSlot at start and
// after every mapping.
extern int16_t next_free_slot;

// Colour index of the picture -> colour index on the screen.
struct ColourMap {
  uint16_t index[kPaletteSize] = {};
};

extern ColourMap colour_map;

// palette_table in the registers' own form: each value shifted right by 2
// (0..63), red, green, blue in register order.
extern uint8_t register_table[3 * kPaletteSize];

// Base palette in entries 0..31, black in 32..255, registers programmed.
void reset_palette();

enum RegisterUpdate {
  kKeepRegisters,     // a picture in the page: the registers stay as they are
  kProgramRegisters,  // a photo: the registers take the mapped palette
};

// Maps the 256 entries of a GIF colour-table buffer (red, green, blue) onto
// the palette into `map`, rebuilds the register table and programs the
// colour registers from it when asked to.
void map_picture_colours(const uint8_t* colour_table, ColourMap* map, RegisterUpdate update);

// Palette, slot, map and register table as at program start (tests).
void palette_reset();
