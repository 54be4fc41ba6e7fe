#include "bench_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace {

int write_memory(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

// The first image's data sub-blocks, walking the blocks as GIF89a lays them out.
bool split_first_image(BenchPicture* p) {
  const std::vector<uint8_t>& g = p->gif;
  size_t at = 13;
  if (g.size() < at) return false;
  if (g[10] & 0x80) at += 3u * (2u << (g[10] & 7));
  while (at < g.size()) {
    const uint8_t introducer = g[at++];
    if (introducer == 0x21) {
      ++at;  // label
      while (at < g.size() && g[at] != 0) at += 1u + g[at];
      ++at;
    } else if (introducer == 0x2C) {
      if (at + 10 > g.size()) return false;
      p->width = g[at + 4] | g[at + 5] << 8;
      const uint8_t flags = g[at + 8];
      at += 9;
      if (flags & 0x80) at += 3u * (2u << (flags & 7));
      if (at >= g.size()) return false;
      p->min_code_size = g[at++];
      while (at < g.size() && g[at] != 0) {
        const size_t n = g[at++];
        if (at + n > g.size()) return false;
        p->sub_blocks.emplace_back(g.begin() + static_cast<long>(at), g.begin() + static_cast<long>(at + n));
        at += n;
      }
      return true;
    } else {
      return false;
    }
  }
  return false;
}

// Fills in the pixel counts from giflib; false when giflib refuses the file.
bool count_pixels(BenchPicture* p) {
  GifMemoryInput in{&p->gif};
  int error = 0;
  GifFileType* gif = DGifOpen(&in, read_gif_memory, &error);
  if (!gif) return false;
  bool ok = DGifSlurp(gif) == GIF_OK && gif->ImageCount >= 1;
  if (ok) {
    for (int i = 0; i < gif->ImageCount; ++i) {
      const GifImageDesc& d = gif->SavedImages[i].ImageDesc;
      const int64_t pixels = int64_t{d.Width} * d.Height;
      if (i == 0) p->first_image_pixels = pixels;
      p->all_pixels += pixels;
    }
    ok = gif->ImageCount == 1;
  }
  DGifCloseFile(gif, &error);
  return ok;
}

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
    std::memcpy(line.data(), &pixels[static_cast<size_t>(y) * static_cast<size_t>(width)], line.size());
    EGifPutLine(gif, line.data(), width);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

BenchPicture finish(std::string name, std::vector<uint8_t> gif) {
  BenchPicture p;
  p.name = std::move(name);
  p.gif = std::move(gif);
  count_pixels(&p);
  split_first_image(&p);
  return p;
}

// A smooth field with grain, quantised to 256 levels of a colour ramp: runs
// of a few pixels at most, as in a scanned photograph reduced to 256 colours.
BenchPicture photo_like(int width, int height) {
  std::vector<GifColorType> colours(256);
  for (int i = 0; i < 256; ++i)
    colours[static_cast<size_t>(i)] = {static_cast<GifByteType>(i), static_cast<GifByteType>(255 - i / 2),
                                       static_cast<GifByteType>((i * 7) & 255)};
  std::mt19937 random(7);
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  const double sx = 320.0 / width, sy = 200.0 / height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const double u = x * sx, v = y * sy;
      double level = 128 + 70 * std::sin(u / 29.0) * std::cos(v / 17.0) + 40 * std::sin((u + 2 * v) / 53.0);
      level += static_cast<int>(random() % 9) - 4;
      pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          static_cast<uint8_t>(std::clamp(level, 0.0, 255.0));
    }
  return finish("photo " + std::to_string(width) + "x" + std::to_string(height),
                encode(width, height, colours, pixels));
}

// A diagonal gradient in 16 colours through a 4x4 ordered dither.
BenchPicture dithered16(int width, int height) {
  static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  std::vector<GifColorType> colours(16);
  for (int i = 0; i < 16; ++i)
    colours[static_cast<size_t>(i)] = {static_cast<GifByteType>(i * 17), static_cast<GifByteType>(i * 17), 128};
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int level = (x + y) * 15 * 16 / (width + height);  // 0 .. 15*16
      const int index = std::min(15, (level + kBayer[y & 3][x & 3]) / 16);
      pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = static_cast<uint8_t>(index);
    }
  return finish("dithered16 " + std::to_string(width) + "x" + std::to_string(height),
                encode(width, height, colours, pixels));
}

BenchPicture flat(int width, int height) {
  std::vector<GifColorType> colours(16, GifColorType{0, 0, 168});
  const std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 9);
  return finish("flat " + std::to_string(width) + "x" + std::to_string(height),
                encode(width, height, colours, pixels));
}

}  // namespace

int read_gif_memory(GifFileType* gif, GifByteType* out, int length) {
  auto* in = static_cast<GifMemoryInput*>(gif->UserData);
  const size_t n = std::min(static_cast<size_t>(length), in->data->size() - in->at);
  std::memcpy(out, in->data->data() + in->at, n);
  in->at += n;
  return static_cast<int>(n);
}

std::vector<BenchPicture> testdata_pictures(int64_t min_pixels) {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(QUIRE_TESTDATA_DIR "/gif"))
    if (entry.is_regular_file() && entry.path().extension() == ".gif") paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  std::vector<BenchPicture> out;
  const size_t root = std::string(QUIRE_TESTDATA_DIR "/gif/").size();
  for (const std::string& path : paths) {
    std::ifstream in(path, std::ios::binary);
    BenchPicture p;
    p.name = path.substr(root);
    p.gif.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!count_pixels(&p) || p.first_image_pixels < min_pixels || !split_first_image(&p)) continue;
    if (p.min_code_size < 2 || p.min_code_size > 9 || p.width < 1 || p.width > 4096) continue;
    out.push_back(std::move(p));
  }
  return out;
}

std::vector<BenchPicture> generated_pictures() {
  std::vector<BenchPicture> out;
  out.push_back(photo_like(320, 200));
  out.push_back(photo_like(640, 400));
  out.push_back(photo_like(4000, 3000));
  out.push_back(dithered16(640, 400));
  out.push_back(flat(640, 480));
  return out;
}
