// LZW decoding of GIF image data (the variable-length-code LZW of GIF89a),
// one row at a time.
//
// The loader starts the decoder once per image with the row width and the
// LZW minimum code size, then hands it the data sub-blocks in file order.
// Codes are packed least significant bit first and may straddle sub-blocks.
// Every completed row goes to the row sink that the feeder installed; only
// one row is held at a time.
//
// Bad data is absorbed, never reported:
//   - a first code after a Clear code that is not a root code counts as 0;
//   - a code above NextFree is decoded as NextFree would be (the previous
//     string followed by its first pixel) and remembered as OldCode;
//   - with a full table codes go on being decoded, no entry is added, until
//     a Clear code comes;
//   - the prefix and suffix tables are never cleared, so a chain may run
//     through what an earlier picture left there, or in a circle. A chain
//     that would push more than kGifPixelStackSize pixels ends the picture's
//     decoding;
//   - data that ends in the middle of a row leaves that row unwritten.
//
// Speed: the decoded pixels are kept in a window, and a string the current
// table assigned is known by where it was last written there: a new string
// is the previous code's pixels and the one after them, so every string of
// the table lies in the window in one piece, and a code is decoded by
// copying its pixels sixteen at a time from an earlier part of the output.
// The pixel-by-pixel walk through prefix and suffix remains for the strings
// that damaged data leads through slots this table did not assign; both
// give the same rows.
#pragma once

#include <cstdint>

constexpr int kGifMaxCodeSize = 12;
constexpr int kGifTableSize = 1 << kGifMaxCodeSize;  // 4096 string slots
constexpr int kGifPixelStackSize = 4096;
constexpr int kGifMaxRowWidth = 4096;
constexpr int kGifMaxSubBlock = 255;
// Pixels decoded before the window moves what is still needed to its start.
constexpr int kGifWindowSize = 1 << 19;

// gif_decoder_start results.
constexpr int16_t kGifDecoderReady = 1;
constexpr int16_t kGifBadCodeSize = -20;  // minimum code size outside 2..9
constexpr int16_t kGifBadRowWidth = -21;  // row width 0 or above kGifMaxRowWidth

// gif_decoder_feed results.
constexpr int16_t kGifFeedMore = 1;   // the sub-block is used up; send the next
constexpr int16_t kGifFeedEnded = 0;  // the image data has ended

// Receives each completed row; returns nonzero to go on, 0 to stop decoding.
using GifRowSink = int16_t (*)(const uint8_t* row, int16_t width);

struct GifDecoder {
  // Data not used yet: the bytes still holding bits of the next code (at most
  // 2 between sub-blocks) followed by the sub-block being consumed, then 8
  // zero bytes so a code can always be read as one 64-bit word. Bits are
  // taken least significant first; bit_position counts from the start of
  // the buffer, bit_limit is where the data ends.
  uint8_t input[2 + kGifMaxSubBlock + 8] = {};
  uint32_t bit_position = 0;
  uint32_t bit_limit = 0;

  int16_t min_code_size = 0;  // m, 2..9
  int16_t clear_code = 0;     // 2^m
  int16_t end_code = 0;       // clear_code + 1
  int16_t first_free = 0;     // clear_code + 2, the first string code
  int16_t next_free = 0;      // the slot the next new string takes
  int16_t code_size = 0;      // width of the next code, m + 1 .. 12
  int16_t max_code = 0;       // 2^code_size; reaching it widens the codes
  int16_t old_code = 0;       // the previous code, prefix of the next entry
  uint8_t fin_char = 0;       // first pixel of the previous code's string
  bool after_clear = false;   // the next code is the first after a Clear
  // Where the string of old_code lies in the window (as in string_offset
  // and string_length; length 0: not known that way).
  uint32_t previous_offset = 0;
  uint16_t previous_length = 0;

  // For a string code: the code of the string without its last pixel, and
  // that last pixel. Kept across pictures (zero at program start).
  uint16_t prefix[kGifTableSize] = {};
  uint8_t suffix[kGifTableSize] = {};
  // The first pixel of each string the table knows by its place.
  uint8_t first_pixel[kGifTableSize] = {};

  // Where each string lies in the window: the offset of its first pixel,
  // and its length; length 0 when the string is not known this way (its
  // chain runs through slots the current table did not assign, or it was
  // dropped when the window moved). Root codes point into the 256 pixel
  // values at the window's start and are set up anew for every picture,
  // the other slots as they are assigned. Every slot from next_free on has
  // length 0, so a length alone tells a string the current table knows.
  uint32_t string_offset[kGifTableSize] = {};
  uint16_t string_length[kGifTableSize] = {};

  // One code's string on its way into the row, for codes whose string is
  // only known through the prefix chain.
  uint8_t pixel_stack[kGifPixelStackSize] = {};
  int16_t stack_top = 0;  // empty between codes

  int16_t row_width = 0;
  int16_t row_position = 0;  // pixels of the current row decoded so far
  int16_t pixels_left = 0;
  // The pixel values 0..255 as rows show them (what root codes copy from,
  // see gif_decoder_translate), then the pixels
  // decoded since the window last moved: rows are handed on from here, and
  // known strings copied. A code's string is copied in whole even when it
  // runs past the end of the row, 16 bytes at a time, so the window has
  // room for two rows and a string beyond kGifWindowSize, where it moves.
  uint32_t window_position = 0;  // where the next pixel goes
  uint32_t row_start = 0;        // where the current row starts
  uint8_t window[kGifWindowSize + kGifMaxRowWidth + 2 * kGifPixelStackSize + 64] = {};

  bool ready = false;  // started and not ended: feeding goes on
};

extern GifDecoder gif_decoder;

// Sets up the decoder for one image: kGifDecoderReady, or kGifBadCodeSize /
// kGifBadRowWidth, after which the image must not be fed.
int16_t gif_decoder_start(int row_width, int min_code_size);

// Consumes one data sub-block of 1 to 255 bytes: kGifFeedMore when all of it
// is used, kGifFeedEnded when the image data has ended (an End code, the row
// sink's stop, or a runaway prefix chain). After kGifFeedEnded the decoder
// is not fed again until the next start.
int16_t gif_decoder_feed(int count, const uint8_t* bytes);

// Rows show every pixel value v as values[v] (256 entries) in this picture:
// for a caller that wants the pixels in colours of its own. Called after
// gif_decoder_start and before the first feed; every start shows the values
// as they are. Tables and strings keep the pixel values themselves.
void gif_decoder_translate(const uint8_t* values);

// Where completed rows go, from the next row on. The decoder has no sink of
// its own: whoever feeds it installs one (the picture loader, a test, a
// benchmark). Without a sink, rows are decoded and dropped.
void set_gif_row_sink(GifRowSink sink);

// The state at program start: zeroed tables, no sink.
void gif_decoder_reset();
