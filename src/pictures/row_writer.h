// Decoded rows onto the screen: where a picture goes, how its columns and
// rows are scaled into the target, and the two row writers (planar image
// rows for the 640x480 16-colour page, pixels for the 320x200 256-colour
// photo). Both put each row into video memory whole.
//
// Scaling keeps no more than one decoded row. The column map, built once per
// picture from the logical screen width, names the source column of every
// target column; the row rule decides, row by row, which target rows show the
// row just decoded (none, one or several).
#pragma once

#include <cstdint>

#include "pictures/picture_state.h"

// The target is `picture_target` (picture_state.h), filled by show_picture.
inline constexpr PictureTarget& picture_target = pictures.picture_target;

// Entry x of column_map (picture_state.h): the source column shown in target
// column x. Entries a picture does not fill keep what an earlier picture put
// there. Written only by build_column_map (the row writers keep what they
// work out from it).
inline constexpr auto& column_map = pictures.column_map;

// Fills the column map for picture_target from the logical screen width.
// A negative width fills nothing.
void build_column_map(int16_t logical_width);

// Which target row is next and which source row is being placed (picture_state.h).
inline constexpr RowPlacement& row_placement = pictures.row_placement;

// Back to the first source and target row, for the next image.
void row_placement_reset();

// The colour on the screen of each of the 256 colour indexes of the
// picture, through colour_map, as the writer of picture_target's output
// mode draws it.
void picture_screen_colours(uint8_t* colours);

// The decoder's row sink: scales a row of the picture's colour indexes into
// picture_target and draws it with the writer the target's output mode
// selects. Always returns 1.
int16_t write_picture_row(const uint8_t* row, int16_t width);

// The same for a row whose pixels are screen colours already (as
// picture_screen_colours gives them): what the loader has the decoder
// deliver, so no pixel is looked up twice.
int16_t write_screen_row(const uint8_t* row, int16_t width);
