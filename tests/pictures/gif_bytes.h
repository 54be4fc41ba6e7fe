// Building GIF test data: pictures encoded by giflib, hand-packed LZW code
// streams and GIF byte strings; the shared test data's GIFs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;
using Rgb = std::array<uint8_t, 3>;
using Rows = std::vector<std::vector<uint8_t>>;

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // colour indexes, row after row
  std::vector<Rgb> colours;     // the global colour table (2..256 entries, a power of 2)
  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

// A picture whose pixel (x, y) is fn(x, y).
template <typename Fn>
Picture make_picture(int width, int height, std::vector<Rgb> colours, Fn fn) {
  Picture p{width, height, {}, std::move(colours)};
  p.pixels.reserve(static_cast<size_t>(width * height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p.pixels.push_back(static_cast<uint8_t>(fn(x, y)));
  return p;
}

// The base palette's first 16 colours: mapped onto a page, index i is drawn
// as colour i.
std::vector<Rgb> page_colours();

// One image with a global colour table, encoded by giflib (GIF89a).
Bytes encode_gif(const Picture& picture);

// LZW codes packed least significant bit first, each with its own width.
class CodeWriter {
 public:
  CodeWriter& put(unsigned code, int width);
  // The bytes so far, the last one padded with zero bits.
  Bytes bytes() const;

 private:
  Bytes bytes_;
  uint32_t pending_ = 0;
  int pending_bits_ = 0;
};

// Image data as sub-blocks of at most `block` bytes, with the terminator.
Bytes sub_blocks(const Bytes& data, size_t block = 255);

// A GIF: header with a global table of 2^(n+1) colours (none when n < 0),
// then `body` (blocks, each written out by the caller), no trailer added.
Bytes gif_header_bytes(int width, int height, int n, const std::vector<Rgb>& colours = {});
// An image block: separator, descriptor (no local table), code size, data.
Bytes image_block(int width, int height, int min_code_size, const Bytes& lzw_data);

// The indexes of the first image of a GIF file as giflib decodes it; false
// when giflib refuses the file. `images` and `interlaced` describe the file.
bool giflib_first_image(const std::string& path, Rows* rows, int* images, bool* interlaced);

// Reads a whole file.
Bytes read_file(const std::string& path);

// Every .gif under the shared test data, sorted.
std::vector<std::string> testdata_gifs();
