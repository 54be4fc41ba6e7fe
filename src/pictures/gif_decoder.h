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

#include "pictures/picture_state.h"


// gif_decoder_start results.
constexpr int16_t kGifDecoderReady = 1;
constexpr int16_t kGifBadCodeSize = -20;  // minimum code size outside 2..9
constexpr int16_t kGifBadRowWidth = -21;  // row width 0 or above kGifMaxRowWidth

// gif_decoder_feed results.
constexpr int16_t kGifFeedMore = 1;   // the sub-block is used up; send the next
constexpr int16_t kGifFeedEnded = 0;  // the image data has ended


// The decoder's state is `gif_decoder` (picture_state.h).
inline constexpr GifDecoder& gif_decoder = pictures.decoder;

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
