/*
 * Produces and reads GIF data held in byte vectors. A picture can go through giflib, whose output
 * and input callbacks reach the vectors through UserData, or be assembled by hand: the bit packer
 * turns codes into bytes, the image block wraps those bytes in sub-blocks, and the caller appends
 * the result to a header. The hand-made route does not check its values, so streams that break the
 * format can be built too. Files are read whole into memory before giflib decodes them.
 */
#include "pictures/gif_bytes.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>


std::vector<Rgb> page_colours() {
  return {{0, 0, 0},     {0, 0, 168},    {0, 168, 0},    {168, 168, 0},
          {168, 0, 0},   {168, 0, 168},  {168, 84, 0},   {168, 168, 168},
          {84, 84, 84},  {84, 84, 252},  {84, 252, 84},  {84, 252, 252},
          {252, 84, 84}, {252, 84, 252}, {252, 252, 84}, {252, 252, 252}};
}

namespace {

// giflib takes a count below length as a write error, so the full length is returned.
int append_output(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

struct MemoryInput {
  const Bytes* data;
  size_t at = 0;
};

int read_input(GifFileType* gif, GifByteType* data, int length) {
  auto* in = static_cast<MemoryInput*>(gif->UserData);
  // The cursor never passes the end, so the subtraction cannot wrap. At the end of the data the
  // count falls short, down to 0, which giflib sees as a failed read.
  const size_t n = std::min(static_cast<size_t>(length), in->data->size() - in->at);
  std::memcpy(data, in->data->data() + in->at, n);
  in->at += n;
  return static_cast<int>(n);
}

}  // namespace

Bytes encode_gif(const Picture& picture) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, append_output, &error);
  EXPECT_NE(gif, nullptr);
  std::vector<GifColorType> colours;
  for (const Rgb& c : picture.colours) colours.push_back({c[0], c[1], c[2]});
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
  EXPECT_NE(map, nullptr);
  // Must come before the screen descriptor, which writes the signature with the version.
  EGifSetGifVersion(gif, true);
  EXPECT_EQ(EGifPutScreenDesc(gif, picture.width, picture.height, 8, 0, map), GIF_OK);
  EXPECT_EQ(EGifPutImageDesc(gif, 0, 0, picture.width, picture.height, false, nullptr), GIF_OK);
  std::vector<GifPixelType> line(static_cast<size_t>(picture.width));
  for (int y = 0; y < picture.height; ++y) {
    // EGifPutLine takes a pointer to mutable pixels, so each row is copied out of the const
    // picture.
    std::copy_n(&picture.pixels[static_cast<size_t>(y * picture.width)], picture.width, line.begin());
    EXPECT_EQ(EGifPutLine(gif, line.data(), picture.width), GIF_OK);
  }
  // Closing writes the trailer through append_output and frees the handle, so out is complete only
  // after this call.
  EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
  GifFreeMapObject(map);
  return out;
}

// At most 7 bits are left over between calls, so widths up to 25 fit the 32-bit buffer. The code
// must fit its width, or its high bits mix into the next one. Codes 4, 1 and 2 at 3 bits each give
// 4 + 8 + 128 = 0x8C as the first byte and leave one zero bit pending.
CodeWriter& CodeWriter::put(unsigned code, int width) {
  pending_ |= code << pending_bits_;
  pending_bits_ += width;
  while (pending_bits_ >= 8) {
    bytes_.push_back(static_cast<uint8_t>(pending_));
    pending_ >>= 8;
    pending_bits_ -= 8;
  }
  return *this;
}

Bytes CodeWriter::bytes() const {
  // Works on a copy, so more codes can be put afterwards without the padding getting between them.
  Bytes out = bytes_;
  if (pending_bits_ > 0) out.push_back(static_cast<uint8_t>(pending_));
  return out;
}

// The block size must be 1 to 255, as the length takes one byte and a step of 0 would never end.
// With 255, 300 bytes become blocks of 255 and 45 and then the 0; empty data gives the 0 alone.
Bytes sub_blocks(const Bytes& data, size_t block) {
  Bytes out;
  for (size_t at = 0; at < data.size(); at += block) {
    const size_t n = std::min(block, data.size() - at);
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + n));
  }
  out.push_back(0);
  return out;
}

Bytes gif_header_bytes(int width, int height, int n, const std::vector<Rgb>& colours) {
  Bytes out = {'G', 'I', 'F', '8', '9', 'a',
               static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
               static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8),
               static_cast<uint8_t>(n >= 0 ? 0x80 | n : 0), 0, 0};
  if (n >= 0) {
    // Entries past the given colours are black and surplus colours are ignored. For n = 3 the
    // table has 16 entries, 48 bytes, so the first block starts at offset 13 + 48 = 61.
    for (int i = 0; i < (2 << n); ++i) {
      const Rgb c = i < static_cast<int>(colours.size()) ? colours[static_cast<size_t>(i)] : Rgb{};
      out.insert(out.end(), c.begin(), c.end());
    }
  }
  return out;
}

Bytes image_block(int width, int height, int min_code_size, const Bytes& lzw_data) {
  Bytes out = {0x2C, 0, 0, 0, 0,
               static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
               static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8), 0,
               static_cast<uint8_t>(min_code_size)};
  const Bytes blocks = sub_blocks(lzw_data);
  out.insert(out.end(), blocks.begin(), blocks.end());
  return out;
}

bool giflib_first_image(const std::string& path, Rows* rows, int* images, bool* interlaced) {
  const Bytes data = read_file(path);
  MemoryInput input{&data};
  int error = 0;
  GifFileType* gif = DGifOpen(&input, read_input, &error);
  if (!gif) return false;
  // Slurping decodes the whole file, so damage in a later image also makes the result false. The
  // output arguments are then left as they were.
  const bool ok = DGifSlurp(gif) == GIF_OK && gif->ImageCount >= 1;
  if (ok) {
    const SavedImage& image = gif->SavedImages[0];
    const int width = image.ImageDesc.Width, height = image.ImageDesc.Height;
    *images = gif->ImageCount;
    *interlaced = image.ImageDesc.Interlace;
    rows->clear();
    for (int y = 0; y < height; ++y) {
      const GifByteType* line = image.RasterBits + static_cast<size_t>(y) * static_cast<size_t>(width);
      // Copied because closing the file frees the raster.
      rows->emplace_back(line, line + width);
    }
  }
  DGifCloseFile(gif, &error);
  return ok;
}

// A file that cannot be opened gives an empty result.
Bytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> testdata_gifs() {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(QUIRE_TESTDATA_DIR "/gif"))
    if (entry.is_regular_file() && entry.path().extension() == ".gif") paths.push_back(entry.path());
  // Directory iteration has no fixed order; sorting makes runs repeatable.
  std::sort(paths.begin(), paths.end());
  return paths;
}
