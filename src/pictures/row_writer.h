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

// Output mode that selects the planar writer; any other selects the pixel
// writer. Never used as a video mode.
constexpr int16_t kOutputPlanar = 64;

// Where and how the next picture is drawn; filled by show_picture.
struct PictureTarget {
  int16_t right_limit = 0;   // 319 for a photo, 640 in a page
  int16_t bottom_limit = 0;  // 199 for a photo, 400 in a page
  int16_t output_mode = 0;   // 19 for a photo, kOutputPlanar in a page
  bool mode_switch = false;  // switch to output_mode before the first row
  int16_t x = 0, y = 0;
  int16_t width_less_one = 0;
  int16_t height_less_one = 0;
  // The picture's logical screen height, which the row rule scales from;
  // the loader sets it from the GIF header.
  int16_t logical_height = 0;
};

extern PictureTarget picture_target;

constexpr int kColumnMapSize = 1024;

// Entry x: the source column shown in target column x. Entries a picture
// does not fill keep what an earlier picture put there. Written only by
// build_column_map (the row writers keep what they work out from it).
extern uint16_t column_map[kColumnMapSize];

// Fills the column map for picture_target from the logical screen width.
// A negative width fills nothing.
void build_column_map(int16_t logical_width);

// Which target row is next and which source row is being placed; the screen
// row of the last row drawn.
struct RowPlacement {
  // Counted exactly: as a float it would stop growing at 2^24 and hold the
  // row rule in an endless loop.
  int64_t target_row = 0;
  // A 32-bit float holding whole numbers; past 2^24 rows it no longer
  // grows, and no further row is drawn.
  float source_row = 0;
  int16_t screen_row = 0;
};

extern RowPlacement row_placement;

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

// Target, column map and placement as at program start (tests).
void row_writer_reset();
