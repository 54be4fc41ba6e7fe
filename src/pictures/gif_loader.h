// Reading one GIF picture out of the program file and drawing it.
//
// The loader opens the program file afresh for every picture, seeks to the
// picture's offset, checks the header, reads the colour tables and walks the
// blocks up to the trailer. Image data goes through the decoder to the row
// writer, at the place and in the mode that picture_target says. Extensions
// are skipped unread. Malformed data is reported on the console and loading
// goes on where it can; only a failed seek ends the run.
#pragma once

#include <cstdint>

#include "pictures/gif_decoder.h"

#pragma pack(push, 1)

// The 13 bytes at the start of a GIF, read as one record. Words are
// little-endian.
struct GifHeader {
  uint8_t signature[3];       // "GIF", compared ignoring case
  uint8_t version[3];         // "87a" or "89a", not checked
  uint8_t logical_width[2];   // scales the columns
  uint8_t logical_height[2];  // scales the rows
  uint8_t flags;              // bit 7: a global colour table follows;
                              // bits 0..2: N, the table has 2^(N+1) entries
  uint8_t background;         // ignored
  uint8_t aspect_ratio;       // ignored
};

// The 9 bytes after an image separator (0x2C).
struct ImageDescriptor {
  uint8_t left[2], top[2];  // ignored: every image is drawn from the target's top left
  uint8_t width[2];         // the decoder's row width
  uint8_t height[2];        // not used; the decoder counts the rows
  uint8_t flags;            // bit 7: a local colour table follows; bits 0..2:
                            // its N; bit 6 (interlace) ignored
};

#pragma pack(pop)

static_assert(sizeof(GifHeader) == 13);
static_assert(sizeof(ImageDescriptor) == 9);

constexpr uint8_t kColourTableFlag = 0x80;
constexpr uint8_t kColourTableBits = 0x07;

// The loader's buffers, kept between pictures. A colour table fills the
// buffer from the start; entries beyond its size keep what an earlier picture
// left there (zero at program start), and all 256 are mapped.
extern GifHeader gif_header;
extern ImageDescriptor image_descriptor;
extern uint8_t colour_table[3 * 256];

// 0 after printing "Missing string 'gif'" when the signature is not "gif" in
// any mix of case; else the global colour table's size from the flags,
// 2^(N+1), whether or not the table is present.
int16_t check_gif_signature(const GifHeader& header);

// Reads the GIF picture at `offset` of the program file and draws it. `size`
// only appears in a diagnostic.
void load_gif_picture(uint32_t offset, uint32_t size);

// Where the loader has the decoder send its rows: write_picture_row unless a
// test or a benchmark installs another; nullptr restores write_picture_row.
void set_picture_row_sink(GifRowSink sink);

// Buffers and row sink as at program start (tests).
void gif_loader_reset();
