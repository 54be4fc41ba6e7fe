// The pictures' state, in one record: the loader's buffers, the decoder,
// the palette and the colour map, the target and how rows are placed in it,
// and what the row writers work out from the target. Each part is its
// unit's business (gif_loader.h, gif_decoder.h, palette.h, row_writer.h,
// which name the parts they share).
//
// `pictures = {}` is the state at program start: every member starts as it
// is initialised here, all of them zero, so the record takes no room in the
// program file. Outside it only the block buffer a picture's bytes are read
// into (picture_bytes.h), filled before every use.
#pragma once

#include <cstdint>

#include "platform/graphics.h"

constexpr int kGifMaxCodeSize = 12;
constexpr int kGifTableSize = 1 << kGifMaxCodeSize;  // 4096 string slots
constexpr int kGifPixelStackSize = 4096;
constexpr int kGifMaxRowWidth = 4096;
constexpr int kGifMaxSubBlock = 255;
// Pixels decoded before the window moves what is still needed to its start.
constexpr int kGifWindowSize = 1 << 19;

// Receives each completed row; returns nonzero to go on, 0 to stop decoding.
using GifRowSink = int16_t (*)(const uint8_t* row, int16_t width);

// Where the LZW decoder (gif_decoder.h) stopped, and so what the next code
// is.
enum class GifDecodeState : uint8_t {
  kStopped,       // not started, or the image data has ended: not fed again
  kReadingCodes,  // any code
  kAfterClear,    // the first code after a Clear code
};

// The LZW decoder.
struct GifDecoder {
  // Data not used yet: the bytes still holding bits of the next code (at most
  // 2 between sub-blocks) followed by the sub-block being consumed, then 8
  // zero bytes so a code can always be read as one 64-bit word. Bits are
  // taken least significant first; bit_position counts from the start of
  // the buffer, bit_limit is where the data ends. First in the record, as
  // the decoder is in pictures: the hot loop then reaches the input and the
  // tables from one base address.
  uint8_t input[2 + kGifMaxSubBlock + 8] = {};
  uint32_t bit_position = 0;
  uint32_t bit_limit = 0;

  GifDecodeState state = GifDecodeState::kStopped;
  uint32_t min_code_size = 0;  // m, 2..9
  uint32_t clear_code = 0;     // 2^m
  uint32_t end_code = 0;       // clear_code + 1
  uint32_t first_free = 0;     // clear_code + 2, the first string code
  uint32_t next_free = 0;      // the slot the next new string takes
  uint32_t code_size = 0;      // width of the next code, m + 1 .. 12
  // 2^code_size - 1: the bits of a code, and the last slot at this width;
  // an entry beyond it widens the codes.
  uint32_t mask = 0;
  uint32_t old_code = 0;       // the previous code, prefix of the next entry
  uint8_t fin_char = 0;        // first pixel of the previous code's string
  // Where the string of old_code lies in the window (as in string_offset
  // and string_length; length 0: not known that way).
  uint32_t previous_offset = 0;
  uint32_t previous_length = 0;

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

  // One code's string on its way into the row, last pixel first, for codes
  // whose string is only known through the prefix chain; empty between
  // codes.
  uint8_t pixel_stack[kGifPixelStackSize] = {};

  uint32_t row_width = 0;
  // The pixel values 0..255 as rows show them (what root codes copy from,
  // see gif_decoder_translate), then the pixels decoded since the window
  // last moved: rows are handed on from here, and known strings copied. A
  // code's string is copied in whole even when it runs past the end of the
  // row, 16 bytes at a time, so the window has room for two rows and a
  // string beyond kGifWindowSize, where it moves. The row being decoded
  // runs from row_start to row_end (row_start + row_width); its pixels so
  // far end at window_position.
  uint32_t window_position = 0;  // where the next pixel goes
  uint32_t row_start = 0;
  uint32_t row_end = 0;
  uint8_t window[kGifWindowSize + kGifMaxRowWidth + 2 * kGifPixelStackSize + 64] = {};

  // Where completed rows go (set_gif_row_sink); none: decoded and dropped.
  GifRowSink row_sink = nullptr;
};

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

constexpr int kPaletteSize = 256;
constexpr int16_t kFirstPictureSlot = 32;  // entries 0..31: the base palette

struct PaletteEntry {
  uint8_t red = 0, green = 0, blue = 0;  // 8 bits each, as in a GIF
};

// What the colour registers are meant to contain beyond the base palette,
// which is built in and never changes (palette_entry gives every entry):
// picture_entries[k - kFirstPictureSlot] is entry k. Zero at start.
struct PaletteTable {
  PaletteEntry picture_entries[kPaletteSize - kFirstPictureSlot];
};

// Colour index of the picture -> colour index on the screen.
struct ColourMap {
  uint16_t index[kPaletteSize] = {};
};

// Output mode that selects the planar writer; any other selects the pixel
// writer. Never used as a video mode.
constexpr int16_t kOutputPlanar = 64;

// Where the loader has the decoder send a picture's rows.
enum class PictureRows : uint8_t {
  // The reader's own way: rows in screen colours, which the decoder makes as
  // it goes (gif_decoder_translate), to write_screen_row.
  kToScreen,
  // The picture's colour indexes, as decoded, to the target's index_sink: a
  // test's or a benchmark's.
  kIndexesToSink,
};

// Where and how the next picture is drawn; filled by show_picture.
struct PictureTarget {
  int16_t right_limit = 0;   // 319 for a photo, 640 in a page
  int16_t bottom_limit = 0;  // 199 for a photo, 400 in a page
  int16_t output_mode = 0;   // 19 for a photo, kOutputPlanar in a page
  bool mode_switch = false;  // switch to output_mode before the first row
  int16_t x = 0, y = 0;
  int16_t width_less_one = 0;
  int16_t height_less_one = 0;
  // The picture's logical screen height, which the row rule scales from;
  // the loader sets it from the GIF header.
  int16_t logical_height = 0;
  PictureRows rows = PictureRows::kToScreen;
  GifRowSink index_sink = nullptr;  // with kIndexesToSink
};

constexpr int kColumnMapSize = 1024;

// Which target row is next and which source row is being placed; the screen
// row of the last row drawn.
struct RowPlacement {
  // Counted exactly: as a float it would stop growing at 2^24 and hold the
  // row rule in an endless loop.
  int64_t target_row = 0;
  // A 32-bit float holding whole numbers; past 2^24 rows it no longer
  // grows, and no further row is drawn.
  float source_row = 0;
  int16_t screen_row = 0;
};

// Where the target columns of a decoded row come from, worked out once per
// picture (and row width) rather than for every row: how many columns a
// row fills, and the runs of them that show consecutive source columns.
struct ColumnPlan {
  bool valid = false;
  // What the plan was made for: the row width, and the target's x, right
  // limit, output mode and width (target_key).
  int width = 0;
  uint64_t target = 0;
  int columns = 0;
  // Runs of target columns [start, start + length) showing source columns
  // from source on. Rows in screen colours go to the screen run by run
  // when there are few runs (a picture shown at about its own width); any
  // other row is taken apart column by column.
  int run_count = 0;
  bool in_runs = false;
  RowRun runs[kColumnMapSize] = {};
};

struct PictureState {
  // First, so that the decoder's hot loops address it from the record's own
  // start.
  GifDecoder decoder;

  // The loader (gif_loader.h): the header, the image descriptor, the colour
  // table buffer, and a sub-block that did not lie in the block read in.
  GifHeader gif_header = {};
  ImageDescriptor image_descriptor = {};
  uint8_t colour_table[3 * 256] = {};
  uint8_t sub_block[kGifMaxSubBlock] = {};

  // The palette (palette.h) and the register table, the palette in the
  // registers' own form.
  PaletteTable palette_table;
  ColourMap colour_map;
  uint8_t register_table[3 * kPaletteSize] = {};

  // The row writers (row_writer.h): the target, the column map, the row
  // placement, and what they work out from them. The row image is one
  // planar row for put_image: word n, word 1, then four planes of
  // ceil(n / 8) bytes, plane 0 first, leftmost pixel in bit 7, large enough
  // for the widest row the column map allows, and for put_image reading a
  // byte per pixel should the screen not be planar. The screen row holds
  // the target columns of the row being drawn, in screen colours, with
  // room for reading eight at a time past the end.
  PictureTarget picture_target;
  uint16_t column_map[kColumnMapSize] = {};
  RowPlacement row_placement;
  ColumnPlan plan;
  uint8_t row_image[4 + kColumnMapSize] = {};
  uint8_t screen_row[kColumnMapSize + 8] = {};
};

extern PictureState pictures;
