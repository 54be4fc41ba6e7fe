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

#include "pictures/picture_state.h"

// The palette's state is in picture_state.h: palette_table (the entries
// pictures bring), colour_map, register_table (the palette in the registers'
// own form: each value shifted right by 2, 0..63, red, green, blue in
// register order).
inline constexpr PaletteTable& palette_table = pictures.palette_table;
inline constexpr ColourMap& colour_map = pictures.colour_map;
inline constexpr auto& register_table = pictures.register_table;

// Entry k of the palette: the base palette's below kFirstPictureSlot.
PaletteEntry palette_entry(int k);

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
