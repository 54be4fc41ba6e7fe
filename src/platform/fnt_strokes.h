// The stroke data of one vector glyph: a run of steps, each a signed pair
// (dx, dy) that moves the pen from where it is, drawing a line unless the
// step is marked pen-up. The pen starts at the top-left corner of the
// character cell; positive values go right and down.
//
// Coordinates take one byte each, or two (little-endian) in fonts whose
// height or widest glyph is above 128 pixels. A pen-up step is its pair
// preceded by the marker value, -128 (0x80) in one byte or -32768 (0x8000)
// in two; the pen is up for that one pair only. Markers in a row count as
// one. Stroke bytes that end inside a pair, or with a marker, are damaged.
#pragma once

#include <cstddef>
#include <cstdint>

struct FntStrokeStep {
  int dx = 0, dy = 0;
  bool pen_up = false;
};

class FntStrokeReader {
 public:
  // `coordinate_bytes` is 1 or 2; `bytes` holds `size` bytes.
  FntStrokeReader(const uint8_t* bytes, size_t size, int coordinate_bytes);

  // The next step; false at the end of the strokes, and also when the rest
  // of the bytes does not form a whole step (then damaged() is true).
  bool next(FntStrokeStep* step);
  bool damaged() const { return damaged_; }

 private:
  int value_at(size_t at) const;

  const uint8_t* bytes_;
  size_t size_;
  int coordinate_bytes_;
  size_t at_ = 0;
  bool damaged_ = false;
};

// How many steps the stroke bytes hold, or -1 when they are damaged.
long fnt_count_stroke_steps(const uint8_t* bytes, size_t size, int coordinate_bytes);
