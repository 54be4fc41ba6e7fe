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
#include "pictures/picture_state.h"


// The loader's buffers, kept between pictures (picture_state.h). A colour
// table fills the buffer from the start; entries beyond its size keep what
// an earlier picture left there (zero at program start), and all 256 are
// mapped.
inline constexpr GifHeader& gif_header = pictures.gif_header;
inline constexpr ImageDescriptor& image_descriptor = pictures.image_descriptor;
inline constexpr auto& colour_table = pictures.colour_table;

// 0 after printing "Missing string 'gif'" when the signature is not "gif" in
// any mix of case; else the global colour table's size from the flags,
// 2^(N+1), whether or not the table is present.
int16_t check_gif_signature(const GifHeader& header);

// Reads the GIF picture at `offset` of the program file and draws it. `size`
// only appears in a diagnostic.
void load_gif_picture(uint32_t offset, uint32_t size);

// Has the loader hand the picture's colour indexes to `sink` (a test's or a
// benchmark's) instead of rows in screen colours to the screen; nullptr: the
// screen again. Kept in picture_target, so show_picture, which fills the
// target afresh, sends rows to the screen again.
void set_picture_row_sink(GifRowSink sink);
