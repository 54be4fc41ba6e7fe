// Three decoders of a whole GIF file held in memory, each writing the colour
// indexes of every image into one buffer, image after image, rows in the
// order they are stored: quire's own decoder (its block walk done here, as
// the loader does it from the program file), giflib, and (when the build
// has it) wuffs as a peer. Allocations a decoder needs once are made before
// the first call; what it allocates per file counts.
#pragma once

#include <cstdint>
#include <vector>

// The facts of a file the contenders need up front, from giflib.
struct GifShape {
  int screen_width = 0, screen_height = 0;
  int images = 0;
  int64_t pixels = 0;  // every image's width x height
  // Every image covers the logical screen exactly, uninterlaced: then all
  // three decoders give the same bytes.
  bool plain = false;
};
bool gif_shape(const std::vector<uint8_t>& gif, GifShape* shape);

// Each returns the number of indexes written to `out` (sized for
// GifShape::pixels, or screen width x height for wuffs), or -1 when it
// refuses the file. Named apart so that callgrind can count each alone
// (--toggle-collect=decode_gif_with_quire).
int64_t decode_gif_with_quire(const std::vector<uint8_t>& gif, uint8_t* out, int64_t capacity);
int64_t decode_gif_with_giflib(const std::vector<uint8_t>& gif, uint8_t* out, int64_t capacity);
