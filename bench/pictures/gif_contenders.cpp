/*
 * Unpacks a GIF held in memory into colour indexes by two routes, and reads its dimensions with
 * giflib. The giflib functions pull bytes through a cursor over the vector. The quire route walks
 * the blocks itself, feeds the compressed data to the decoder and receives rows through a
 * callback. That callback writes through pointers shared by the whole file, so two quire decodes
 * must not overlap.
 */
#include "gif_contenders.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "pictures/gif_decoder.h"

namespace {

struct MemoryInput {
  const std::vector<uint8_t>* data;
  size_t at = 0;
};

// Near the end of the data this copies what is left and returns the short count, which giflib
// treats as a failed read.
int read_memory(GifFileType* gif, GifByteType* out, int length) {
  auto* in = static_cast<MemoryInput*>(gif->UserData);
  const size_t n = std::min(static_cast<size_t>(length), in->data->size() - in->at);
  std::memcpy(out, in->data->data() + in->at, n);
  in->at += n;
  return static_cast<int>(n);
}

// Where quire's rows go: the decoder's sink takes no context.
uint8_t* rows_at = nullptr;
uint8_t* rows_end = nullptr;

// A row that does not fit in the remaining space is not copied and returns 0, so writing stops
// short of rows_end.
int16_t collect_row(const uint8_t* row, int16_t width) {
  if (rows_end - rows_at < width) return 0;
  std::memcpy(rows_at, row, static_cast<size_t>(width));
  rows_at += width;
  return 1;
}

// Bit 7 says whether a table follows and the low three bits give its size: flags 0xF7 mean 2 << 7
// = 256 colours of 3 bytes, 768 in all.
size_t colour_table_bytes(uint8_t flags) { return flags & 0x80 ? 3u * (2u << (flags & 7)) : 0; }

}  // namespace

bool gif_shape(const std::vector<uint8_t>& gif, GifShape* shape) {
  MemoryInput in{&gif};
  int error = 0;
  GifFileType* file = DGifOpen(&in, read_memory, &error);
  if (!file) return false;
  const bool ok = DGifSlurp(file) == GIF_OK && file->ImageCount >= 1;
  if (ok) {
    *shape = GifShape{file->SWidth, file->SHeight, file->ImageCount, 0, true};
    for (int i = 0; i < file->ImageCount; ++i) {
      const GifImageDesc& d = file->SavedImages[i].ImageDesc;
      // Widening before the multiplication keeps large images from overflowing int.
      shape->pixels += int64_t{d.Width} * d.Height;
      shape->plain = shape->plain && d.Left == 0 && d.Top == 0 && d.Width == file->SWidth &&
                     d.Height == file->SHeight && !d.Interlace;
    }
  }
  DGifCloseFile(file, &error);
  return ok;
}

int64_t decode_gif_with_quire(const std::vector<uint8_t>& gif, uint8_t* out, int64_t capacity) {
  const uint8_t* g = gif.data();
  const size_t size = gif.size();
  if (size < 13) return -1;
  // The signature takes 6 bytes and the screen descriptor 7; byte 10 is the descriptor's flags,
  // which tell whether a global table must be skipped.
  size_t at = 13 + colour_table_bytes(g[10]);
  rows_at = out;
  rows_end = out + capacity;
  set_gif_row_sink(collect_row);
  while (at < size) {
    const uint8_t introducer = g[at++];
    if (introducer == 0x3B) break;
    if (introducer == 0x21) {
      ++at;  // the label
      while (at < size && g[at] != 0) at += 1u + g[at];
      // Steps over the zero length byte that ends the chain of sub-blocks.
      ++at;
    } else if (introducer == 0x2C) {
      if (at + 10 > size) return -1;
      // Width is stored low byte first: 0x40, 0x01 gives 320.
      const int width = g[at + 4] | g[at + 5] << 8;
      at += 9 + colour_table_bytes(g[at + 8]);
      if (at >= size) return -1;
      bool feeding = gif_decoder_start(width, g[at++]) == kGifDecoderReady;
      while (at < size && g[at] != 0) {
        const size_t n = g[at++];
        if (at + n > size) return -1;
        // Once the decoder reports the end, or if it never started, the remaining sub-blocks are
        // still stepped over so that the walk lands on the next block.
        if (feeding && gif_decoder_feed(static_cast<int>(n), g + at) == kGifFeedEnded) feeding = false;
        at += n;
      }
      ++at;
    } else {
      return -1;
    }
  }
  set_gif_row_sink(nullptr);
  return rows_at - out;
}

int64_t decode_gif_with_giflib(const std::vector<uint8_t>& gif, uint8_t* out, int64_t capacity) {
  MemoryInput in{&gif};
  int error = 0;
  GifFileType* file = DGifOpen(&in, read_memory, &error);
  if (!file) return -1;
  int64_t written = 0;
  GifRecordType type;
  bool ok = true;
  while (ok && DGifGetRecordType(file, &type) == GIF_OK && type != TERMINATE_RECORD_TYPE) {
    if (type == EXTENSION_RECORD_TYPE) {
      // An extension is read to its end, where giflib sets the pointer to null; only then can the
      // next record type be read.
      int code = 0;
      GifByteType* extension = nullptr;
      ok = DGifGetExtension(file, &code, &extension) == GIF_OK;
      while (ok && extension) ok = DGifGetExtensionNext(file, &extension) == GIF_OK;
    } else if (type == IMAGE_DESC_RECORD_TYPE) {
      ok = DGifGetImageDesc(file) == GIF_OK;
      const int width = file->Image.Width, height = file->Image.Height;
      // Checked before any row is read, so an image that would overrun the buffer refuses the file
      // without writing.
      if (written + int64_t{width} * height > capacity) ok = false;
      for (int y = 0; ok && y < height; ++y, written += width)
        ok = DGifGetLine(file, out + written, width) == GIF_OK;
    }
  }
  DGifCloseFile(file, &error);
  return ok ? written : -1;
}
