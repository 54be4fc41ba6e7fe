// The host pointer, in window points, and what it was last mapped with to
// the pixel the reader sees: the mode's size and the driver's ranges. When
// those change (a mode switch, a driver reset, new ranges) the pointer is
// due to be mapped again, from where the host pointer is.
#pragma once

struct PointerBasis {
  int width = 0, height = 0, min_x = 0, max_x = 0, min_y = 0, max_y = 0;
  bool operator==(const PointerBasis&) const = default;
};

class PointerTrack {
 public:
  // The host pointer is at (x, y) in the window.
  void at(int x, int y) {
    known_ = true;
    x_ = x, y_ = y;
  }
  // The window is gone: where the pointer is is not known.
  void forget() { known_ = false; }
  int x() const { return x_; }
  int y() const { return y_; }

  // The position was mapped with `basis`.
  void mapped(const PointerBasis& basis) { mapped_ = basis; }
  // Whether the position is due to be mapped again, the basis being `now`.
  bool remap_due(const PointerBasis& now) const { return known_ && !(now == mapped_); }

 private:
  bool known_ = false;
  int x_ = 0, y_ = 0;
  PointerBasis mapped_;
};
