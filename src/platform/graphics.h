// Drawing into video memory: colour, position, lines, pixels, rectangles,
// planar images and the viewport. Everything is clipped to the viewport and
// never writes outside video memory, whatever the coordinates.
#pragma once

#include <cstdint>

#include "platform/machine.h"

// draw_rectangle controls.
constexpr int kRectOutline = 2;
constexpr int kRectFill = 3;

// put_image action that replaces the screen's pixels.
constexpr int kPutCopy = 3;

// Switches the video mode (video.h: 18, 19, or -1 for the mode found at
// start): clears video memory, loads the default colour registers of the
// mode, and resets the viewport to the whole screen, the position to (0, 0)
// and the colour to 0. Any other mode number is ignored.
void set_video_mode(int mode);

void set_color(int colour);
void move_to(int x, int y);
void line_to(int x, int y);
void set_pixel(int x, int y);
void draw_rectangle(int control, int x1, int y1, int x2, int y2);

// image: word n (pixels per row), word row count, then for each row four
// planes of ceil(n / 8) bytes, plane 0 first, leftmost pixel in bit 7;
// plane k holds bit k of each pixel's colour index.
void put_image(int x, int y, const uint8_t* image, int action);

// Sets `count` pixels in a row from (x, y): pixel i at (x + i, y) in the
// colour colours[i], as set_pixel would, clipped to the viewport. One call
// for a whole row of a picture.
void put_row(int x, int y, const uint8_t* colours, int count);

// A row of pixels taken from `source` in runs: each run sets the pixels
// (x + start + i, y), i below its length, to source[run's source + i], as
// put_row would. One call for a row of a picture whose columns are the
// source's with a few left out or repeated.
struct RowRun {
  int start;   // first pixel of the run, from x
  int source;  // its first colour in `source`
  int length;
};
void put_row_runs(int x, int y, const uint8_t* source, const RowRun* runs, int run_count);

// Clips later drawing to the rectangle (both corners included, clamped to
// the screen) and moves the origin to its top-left corner.
void set_viewport(int x1, int y1, int x2, int y2);

// The state the operations above keep is `graphics` (machine.h), which the
// text code and tests read.

// Whole screen viewport, position (0, 0), colour 0: what a mode switch leaves.
void graphics_reset();

// Sets one pixel at viewport coordinates if it lies inside the clip
// rectangle, in the given colour. The shared primitive of text output.
void plot_clipped(int x, int y, int colour);

// The line line_to draws, from (x0, y0) to (x1, y1) in viewport coordinates
// with both ends included, each pixel clipped; the position is left alone.
// Vector text strokes its glyphs with it.
void line_clipped(int x0, int y0, int x1, int y1, int colour);
