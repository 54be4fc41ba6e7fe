/*
 * Writes and reads GIFs in memory by giving giflib callbacks in place of files. The callbacks find
 * their vector or read position through the UserData pointer passed at opening, so those objects
 * must outlive the giflib handle. Writing follows a fixed order of screen, image descriptor, rows
 * and close; a failed step skips the later ones but not the cleanup, and the exception is thrown
 * last. Reading copies what it needs into a GifPicture before the handle is closed.
 */
#include "convert/gif_file.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "convert/error.h"

namespace convert {

namespace {

int append_bytes(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

struct Input {
  const std::vector<uint8_t>* bytes;
  size_t at = 0;
};

int take_bytes(GifFileType* gif, GifByteType* data, int length) {
  auto* in = static_cast<Input*>(gif->UserData);
  // `at` never passes the size, so the subtraction cannot wrap. Near the end fewer bytes than
  // asked for are returned, which giflib treats as a failed read.
  size_t n = std::min(static_cast<size_t>(length), in->bytes->size() - in->at);
  if (n == 0) return 0;  // an empty vector's data() may be null, which memcpy must not get
  std::memcpy(data, in->bytes->data() + in->at, n);
  in->at += n;
  return static_cast<int>(n);
}

std::string gif_error(int code) {
  const char* text = GifErrorString(code);
  return text ? text : "unknown GIF error";
}

}  // namespace

std::vector<uint8_t> write_gif(int width, int height, const std::vector<uint8_t>& indexes,
                               const std::vector<Rgb>& colour_table) {
  return write_gif(width, height, width, height, indexes, colour_table);
}

std::vector<uint8_t> write_gif(int logical_width, int logical_height, int width, int height,
                               const std::vector<uint8_t>& indexes, const std::vector<Rgb>& colour_table) {
  std::vector<uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, append_bytes, &error);
  if (!gif) throw ConvertError("cannot start a GIF: " + gif_error(error));
  // giflib makes colour maps only in power-of-two sizes: 5 colours get a table of 8, and a single
  // colour still gets 2.
  int size = 2;
  while (size < static_cast<int>(colour_table.size())) size *= 2;
  std::vector<GifColorType> colours(static_cast<size_t>(size), GifColorType{0, 0, 0});
  for (size_t i = 0; i < colour_table.size(); ++i)
    colours[i] = GifColorType{colour_table[i][0], colour_table[i][1], colour_table[i][2]};
  ColorMapObject* map = GifMakeMapObject(size, colours.data());
  bool ok = map && EGifPutScreenDesc(gif, logical_width, logical_height, 8, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
  std::vector<GifPixelType> row(static_cast<size_t>(width));
  for (int y = 0; ok && y < height; ++y) {
    // `indexes` must hold width * height entries. Each row is copied because EGifPutLine takes a
    // non-const pointer.
    std::copy_n(indexes.begin() + static_cast<long>(y) * width, width, row.begin());
    ok = EGifPutLine(gif, row.data(), width) == GIF_OK;
  }
  int close_error = 0;
  // The code has to be fetched before the close, which frees the handle. An error from closing is
  // reported only when nothing failed earlier.
  if (!ok) error = gif->Error;
  if (EGifCloseFile(gif, &close_error) != GIF_OK && ok) ok = false, error = close_error;
  GifFreeMapObject(map);
  if (!ok) throw ConvertError("cannot write a GIF: " + gif_error(error));
  return out;
}

GifPicture read_gif(const std::vector<uint8_t>& bytes, const std::string& name) {
  Input input{&bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&input, take_bytes, &error);
  if (!gif) throw ConvertError(name + ": not a GIF picture (" + gif_error(error) + ")");
  if (DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1) {
    // The message is built first because it reads gif->Error, which is gone after the close.
    std::string message = name + ": damaged GIF picture (" + gif_error(gif->Error) + ")";
    DGifCloseFile(gif, &error);
    throw ConvertError(message);
  }
  GifPicture p;
  p.logical_width = gif->SWidth;
  p.logical_height = gif->SHeight;
  p.image_count = gif->ImageCount;
  p.has_global_table = gif->SColorMap != nullptr;
  const SavedImage& image = gif->SavedImages[0];
  p.image_width = image.ImageDesc.Width;
  p.image_height = image.ImageDesc.Height;
  const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
  if (map)
    for (int i = 0; i < map->ColorCount; ++i)
      p.colour_table.push_back({map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue});
  // One byte per pixel, copied before DGifCloseFile frees the raster.
  p.indexes.assign(image.RasterBits, image.RasterBits + static_cast<size_t>(p.image_width) * p.image_height);
  DGifCloseFile(gif, &error);
  return p;
}

}  // namespace convert
