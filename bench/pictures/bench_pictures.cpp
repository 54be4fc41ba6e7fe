/*
 * Supplies whole GIF files as byte vectors, either read from a folder or drawn in code and
 * compressed in memory by giflib. Each generator fills a colour table and an array of one index
 * per pixel, then encode turns the pair into a single-image file. The noise comes from a fixed
 * seed, so repeated runs work on the same pictures.
 */
#include "bench_pictures.h"

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace {

// giflib calls this for each piece of output, with UserData holding the vector given to EGifOpen.
// Returning the full length reports success; giflib takes a shorter count as a write error.
int write_memory(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

// The number of colours must be a power of two, since GifMakeMapObject returns null for other
// counts; the callers pass 16 or 256. The pixels must hold width x height indexes, row by row.
std::vector<uint8_t> encode(int width, int height, const std::vector<GifColorType>& colours,
                            const std::vector<uint8_t>& pixels) {
  std::vector<uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, write_memory, &error);
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
  EGifPutScreenDesc(gif, width, height, 8, 0, map);
  EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
  std::vector<GifPixelType> line(static_cast<size_t>(width));
  for (int y = 0; y < height; ++y) {
    // EGifPutLine wants a mutable line and the pixels are const, so each row goes through this
    // buffer.
    std::memcpy(line.data(), &pixels[static_cast<size_t>(y) * static_cast<size_t>(width)], line.size());
    EGifPutLine(gif, line.data(), width);
  }
  // Closing writes the GIF trailer, so the bytes are complete only after this call. The screen
  // descriptor took its own copy of the map, which leaves ours to be freed here.
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

// A smooth field with grain, quantised to 256 levels of a colour ramp: runs
// of a few pixels at most, as in a scanned photograph reduced to 256 colours.
BenchGif photo_like(int width, int height) {
  std::vector<GifColorType> colours(256);
  for (int i = 0; i < 256; ++i)
    colours[static_cast<size_t>(i)] = {static_cast<GifByteType>(i), static_cast<GifByteType>(255 - i / 2),
                                       static_cast<GifByteType>((i * 7) & 255)};
  std::mt19937 random(7);
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  // Maps any size onto the same 320x200 field: at 640x400 a step of one pixel moves u by 0.5, so
  // bigger pictures show the same shapes with gentler slopes.
  const double sx = 320.0 / width, sy = 200.0 / height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const double u = x * sx, v = y * sy;
      double level = 128 + 70 * std::sin(u / 29.0) * std::cos(v / 17.0) + 40 * std::sin((u + 2 * v) / 53.0);
      // The cast comes before the subtraction, so the grain is a signed -4 to 4 and not an
      // unsigned wrap. The waves and grain together stay within 14 to 242, inside the clamp's
      // limits.
      level += static_cast<int>(random() % 9) - 4;
      pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          static_cast<uint8_t>(std::clamp(level, 0.0, 255.0));
    }
  return BenchGif{"generated-photo-" + std::to_string(width) + "x" + std::to_string(height),
                encode(width, height, colours, pixels)};
}

// A diagonal gradient in 16 colours through a 4x4 ordered dither.
BenchGif dithered16(int width, int height) {
  static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  std::vector<GifColorType> colours(16);
  for (int i = 0; i < 16; ++i)
    colours[static_cast<size_t>(i)] = {static_cast<GifByteType>(i * 17), static_cast<GifByteType>(i * 17), 128};
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Sixteen steps lie between neighbouring colours, and the matrix decides which pixels round
      // up. At level 24 a cell of 7 gives 31 / 16 = 1 and a cell of 8 gives 32 / 16 = 2, so half
      // the cells take each colour.
      const int level = (x + y) * 15 * 16 / (width + height);  // 0 .. 15*16
      const int index = std::min(15, (level + kBayer[y & 3][x & 3]) / 16);
      pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = static_cast<uint8_t>(index);
    }
  return BenchGif{"generated-dither16-" + std::to_string(width) + "x" + std::to_string(height),
                encode(width, height, colours, pixels)};
}

// One index throughout gives the longest repeats LZW can have, the opposite extreme to the grainy
// photo.
BenchGif flat(int width, int height) {
  std::vector<GifColorType> colours(16, GifColorType{0, 0, 168});
  const std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 9);
  return BenchGif{"generated-flat-" + std::to_string(width) + "x" + std::to_string(height),
                encode(width, height, colours, pixels)};
}

}  // namespace

std::vector<BenchGif> corpus_gifs(const std::string& folder) {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().extension() == ".gif") paths.push_back(entry.path());
  // Directory iteration has no specified order, so sorting keeps the list the same between runs.
  std::sort(paths.begin(), paths.end());
  std::vector<BenchGif> out;
  for (const std::string& path : paths) {
    std::ifstream in(path, std::ios::binary);
    out.push_back({std::filesystem::path(path).stem(),
                   {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}});
  }
  return out;
}

std::vector<BenchGif> generated_gifs() {
  return {photo_like(320, 200), photo_like(640, 400), photo_like(4000, 3000), dithered16(640, 400),
          flat(640, 480)};
}
