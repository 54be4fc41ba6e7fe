/*
 * Decodes a whole GIF from memory through wuffs, frame after frame into the same caller-owned
 * buffer. Each call sets up the one shared decoder afresh, reads the image's size, binds the
 * buffer and the shared palette together, then loops until the library reports the end of the
 * data. Any status that is not ok ends the call with -1.
 */
#include "wuffs_peer.h"

#include <cstdlib>
#include <memory>

// The declarations only; the implementation is compiled as C on its own.
#define WUFFS_CONFIG__MODULES
#define WUFFS_CONFIG__MODULE__BASE
#define WUFFS_CONFIG__MODULE__GIF
#define WUFFS_CONFIG__MODULE__LZW
#include QUIRE_WUFFS_SOURCE

namespace {

// The decoder is large; it is made once and initialised for every file.
struct Peer {
  // The decoder's size comes from a function call at run time, so the memory is taken with malloc,
  // and free has to be its deleter.
  std::unique_ptr<uint8_t, decltype(&std::free)> memory{
      static_cast<uint8_t*>(std::malloc(sizeof__wuffs_gif__decoder())), &std::free};
  wuffs_gif__decoder* decoder() { return reinterpret_cast<wuffs_gif__decoder*>(memory.get()); }
  uint8_t palette[WUFFS_BASE__PIXEL_FORMAT__INDEXED__PALETTE_BYTE_LENGTH];
};

// Built on the first call and kept until exit. Decoder and palette are shared by all calls, so two
// decodes must not run at once.
Peer& peer() {
  static Peer p;
  return p;
}

}  // namespace

int64_t decode_gif_with_wuffs(const std::vector<uint8_t>& gif, uint8_t* out, int64_t capacity) {
  wuffs_gif__decoder* decoder = peer().decoder();
  wuffs_base__status status =
      wuffs_gif__decoder__initialize(decoder, sizeof__wuffs_gif__decoder(), WUFFS_VERSION,
                                     WUFFS_INITIALIZE__LEAVE_INTERNAL_BUFFERS_UNINITIALIZED);
  if (!wuffs_base__status__is_ok(&status)) return -1;
  wuffs_base__io_buffer source =
      wuffs_base__ptr_u8__reader(const_cast<uint8_t*>(gif.data()), gif.size(), true);
  wuffs_base__image_config config;
  status = wuffs_gif__decoder__decode_image_config(decoder, &config, &source);
  if (!wuffs_base__status__is_ok(&status)) return -1;
  const uint32_t width = wuffs_base__pixel_config__width(&config.pixcfg);
  const uint32_t height = wuffs_base__pixel_config__height(&config.pixcfg);
  const int64_t bytes = int64_t{width} * height;
  // Checked before the buffer is bound: a 320x200 screen needs 64000 bytes, and nothing is written
  // when `capacity` is less.
  if (bytes > capacity) return -1;
  wuffs_base__pixel_config__set(&config.pixcfg, WUFFS_BASE__PIXEL_FORMAT__INDEXED__BGRA_BINARY,
                                WUFFS_BASE__PIXEL_SUBSAMPLING__NONE, width, height);
  // The pixel buffer takes a palette and then the pixels: both are given
  // apart, so the indexes land in `out` itself.
  wuffs_base__pixel_buffer buffer;
  wuffs_base__table_u8 pixels = wuffs_base__make_table_u8(out, width, height, width);
  status = wuffs_base__pixel_buffer__set_interleaved(
      &buffer, &config.pixcfg, pixels,
      wuffs_base__make_slice_u8(peer().palette, sizeof peer().palette));
  if (!wuffs_base__status__is_ok(&status)) return -1;
  for (;;) {
    wuffs_base__frame_config frame;
    status = wuffs_gif__decoder__decode_frame_config(decoder, &frame, &source);
    // The end of the data arrives as a note, which is not an ok status, so it must be tested
    // before the error check.
    if (status.repr == wuffs_base__note__end_of_data) break;
    if (!wuffs_base__status__is_ok(&status)) return -1;
    status = wuffs_gif__decoder__decode_frame(decoder, &buffer, &source, WUFFS_BASE__PIXEL_BLEND__SRC,
                                              wuffs_base__empty_slice_u8(), nullptr);
    if (!wuffs_base__status__is_ok(&status)) return -1;
  }
  return bytes;
}
