// The emulated machine's state, in one record: video memory and the colour
// registers, the drawing state, the key buffer, the mouse driver, the font
// list and the current font, the exit routines and the console's last
// lines, and what hosts may know of the screen and the reader: the text
// layer and the reader's place. Each unit's part is its own business, read and changed through the
// unit's operations (video.h, graphics.h, keyboard.h, mouse_driver.h,
// fonts.h, runtime.h); the units that hosts and the reader read directly
// have their names below.
//
// `machine = {}` is the machine as at program start: every member starts as
// it is initialised here, so a part added to a unit is reset with it.
//
// Kept outside the record, on purpose:
//   - how the program is wired: the host (set_host) and the exit terminator
//     (set_exit_terminator), which its main function sets once;
//   - the run's temporary files (runtime_posix.cpp): the termination signal
//     handler walks them, and delete_temp_files, which every end of a run
//     calls, leaves them as at start;
//   - the large buffers whose bytes mean nothing without a count here: the
//     current raster font's rows and vector font's points, and the scratch a
//     font file is read into.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/fon_file.h"

// Mode numbers as the reader passes them to set_video_mode (graphics.h).
constexpr int kModeStartup = -1;  // the mode found at start: no graphics screen
constexpr int kMode640x480 = 18;  // 640x480, colour indexes 0..15
constexpr int kMode320x200 = 19;  // 320x200, colour indexes 0..255

constexpr int kVideoMaxWidth = 640;
constexpr int kVideoMaxHeight = 480;

// The VGA card (video.h).
struct VideoState {
  int mode = kModeStartup;
  int width = 0;   // 640 or 320 in a graphics mode, 0 in the start-up mode
  int height = 0;  // 480 or 200, or 0
  // One byte per pixel, row after row, `width` bytes a row.
  uint8_t pixels[kVideoMaxWidth * kVideoMaxHeight] = {};
  // 6-bit red, green, blue of each colour register.
  uint8_t registers[256][3] = {};
  // Bumped on every change of pixels, registers or mode; hosts compare it.
  uint64_t generation = 0;
  // Pixels set since the host was last told of a change (graphics.cpp tells
  // it in batches).
  unsigned unreported_pixels = 0;
};

// The graphics library's drawing state (graphics.h).
struct GraphicsState {
  int colour = 0;
  int x = 0, y = 0;  // current position, viewport coordinates
  // Viewport in screen coordinates: origin (left, top) and clip rectangle
  // after clamping to the screen (may be empty: clip_x2 < clip_x1).
  int left = 0, top = 0;
  int clip_x1 = 0, clip_y1 = 0, clip_x2 = -1, clip_y2 = -1;
};

// What a keyboard event is handed to (keyboard.h), and the handler the
// vector holds at start.
struct KeyEvent;
using KeyboardVector = void (*)(const KeyEvent&);
void bios_keyboard_handler(const KeyEvent& event);

// The BIOS key buffer and the keyboard vector (keyboard.h). The BIOS keeps
// 16 slots and one always stays free, so 15 keys fit.
struct KeyBuffer {
  static constexpr int kSlots = 16;
  uint8_t ascii[kSlots] = {};
  uint8_t scan[kSlots] = {};
  int head = 0, tail = 0;     // read at head, write at tail
  int pending_scan = -1;      // second code of an extended key half read
  uint64_t consumed = 0;
  bool read_waiting = false;  // inside getch, waiting for a key
  KeyboardVector vector = bios_keyboard_handler;

  bool empty() const { return head == tail; }
};

// A button change not yet reported, with where it happened.
struct ButtonChange {
  int buttons = 0, x = 0, y = 0;
  uint64_t sequence = 0;
};

// The mouse driver (mouse_driver.h).
struct MouseDriverState {
  bool installed = false;
  bool visible = false;  // cursor shown by the driver
  int x = 0, y = 0;      // pointer position, pixels of the current mode
  int buttons = 0;       // bit 0 left, bit 1 right, bit 2 middle
  int min_x = 0, max_x = 639, min_y = 0, max_y = 479;
  uint16_t screen_mask[16] = {};
  uint16_t cursor_mask[16] = {};
  int hot_x = 0, hot_y = 0;
  uint64_t reads = 0;          // function 3 calls so far
  uint64_t events_posted = 0;  // pointer events fed in by the host
  uint64_t events_seen = 0;    // of those, how many a read has reported
  // Button changes not reported yet, oldest at queue_head.
  static constexpr int kQueueSize = 64;
  ButtonChange queue[kQueueSize] = {};
  int queue_head = 0, queue_count = 0;
};

// Fonts the list holds at most. An issue has at most 16 font files, and the
// largest real font libraries hold up to 8 sizes of a face.
constexpr int kFontListCapacity = 16 * 8;

// Longest file name register_fonts keeps (with its NUL).
constexpr int kFontPathCapacity = 4096;

// The font list (fonts.h).
struct FontList {
  int count = 0;
  FntFont fonts[kFontListCapacity];  // in list order
  int file_of[kFontListCapacity] = {};
  // The registered files, in the order they came; fonts refer to them by
  // index. Every file adds at least one font, so they cannot outnumber them.
  int file_count = 0;
  char files[kFontListCapacity][kFontPathCapacity] = {};
  int current_file = -1;  // file of the current font
  bool current_is_vector = false;
};

// The current raster font (font_raster.h): each code's glyph, whose rows lie
// in the raster rows buffer from rows_at on.
struct RasterGlyph {
  uint16_t width = 0;
  uint16_t row_bytes = 0;  // ceil(width / 8)
  uint32_t rows_at = 0;
  // The box of its set pixels in the cell; none while ink_right < ink_left.
  int16_t ink_left = 0, ink_top = 0, ink_right = -1, ink_bottom = -1;
};
struct RasterFont {
  bool loaded = false;
  FntFont header;
  RasterGlyph by_code[256];
};

// The current vector font's metrics at the size it is drawn at.
struct VectorMetrics {
  int ascent = 0;
  int pixel_width = 0;  // 0 for proportional fonts
  int pixel_height = 0;
  int average_width = 0;
};

// The current vector font (font_vector.h): each code's glyph, whose pen
// positions lie in the vector points buffer from first_point on.
struct VectorGlyph {
  int width = 0;  // scaled advance
  uint32_t first_point = 0;
  uint32_t point_count = 0;
  // The cell-relative box holding every line the glyph draws.
  int left = 0, top = 0, right = -1, bottom = -1;
};
struct VectorFont {
  bool loaded = false;
  FntFont header;
  VectorMetrics metrics;
  VectorGlyph by_code[256];
};

// Spans of rows or columns, each from..to inclusive, none overlapping or
// touching another; a few are enough to add up what covers a text.
struct CoveredSpans {
  static constexpr int kCapacity = 4;
  int16_t from[kCapacity] = {}, to[kCapacity] = {};
  int count = 0;
};

// One run of text on screen (text_layer.h): what one or more out_text
// calls drew side by side in one font, colour and viewport.
struct TextRun {
  // The box of its cells, from the first to the last that is no blank (all
  // of them for a run of blanks), in screen pixels within the viewport's
  // clip rectangle.
  int16_t x = 0, y = 0, width = 0, height = 0;
  bool blank = true;        // it holds nothing but blanks
  int16_t font_height = 0;  // the font's cell height
  uint8_t ink = 0;          // the colour it was drawn in
  uint8_t paper = 0;        // the colour most of its box held before
  uint8_t charset = 0;      // the font's (charsets.h)
  // Where its first cell's top lies and where the next cell would go, in
  // screen pixels, unclipped: an out_text that goes on there continues it.
  int16_t top = 0, next_x = 0;
  // The viewport's clip rectangle it was drawn in.
  int16_t clip_x1 = 0, clip_y1 = 0, clip_x2 = 0, clip_y2 = 0;
  // The box of the pixels its glyphs set (none while ink_x2 < ink_x1),
  // and the rows of it that what was drawn since has covered from side to
  // side, and the columns covered from top to bottom.
  int16_t ink_x1 = 0, ink_y1 = 0, ink_x2 = -1, ink_y2 = -1;
  CoveredSpans covered_rows, covered_columns;
  // Its character codes: `length` bytes of TextLayer::bytes from `first`.
  uint32_t first = 0;
  uint16_t length = 0;
};

// The text now on screen (text_layer.h), in the order it was drawn.
struct TextLayer {
  static constexpr int kRunCapacity = 1024;
  static constexpr uint32_t kByteCapacity = 32768;
  TextRun runs[kRunCapacity];
  int run_count = 0;
  char bytes[kByteCapacity] = {};
  uint32_t byte_count = 0;  // of bytes, in use by runs or by runs since dropped
  bool enabled = true;
  uint64_t generation = 0;  // bumped on every change
  // Video memory as the last out_text left it (text_layer_drawn).
  uint64_t video_after_text = ~0ull;
};

// The reader's place (place.h): where it stands, as it last published it.
constexpr int kPlaceSections = 16;
constexpr int kPlaceLabelCapacity = 146;  // a section label with its NUL
enum class PlaceViewer : int16_t { kPages = 0, kTextReader = 1, kPhoto = 2 };
struct ReaderPlace {
  bool shown = false;  // published: the first screen is on display
  uint32_t issue_stamp = 0;  // the issue's stamp checksum
  int16_t section = 0, page = 0;
  PlaceViewer viewer = PlaceViewer::kPages;
  int16_t item_button = 0;  // of the page's item buttons, the one whose viewer is open
  int32_t text_page = 0, text_page_count = 0;  // the text reader's, from 0
  int16_t section_count = 0;
  int16_t page_count[kPlaceSections] = {};
  char label[kPlaceSections][kPlaceLabelCapacity] = {};  // the tabs' texts
  uint64_t generation = 0;  // bumped by every publication
};

// The run-time library (runtime.h): the exit routines, and the tail of what
// the run printed, for a window's failure box.
struct RuntimeState {
  static constexpr int kMaxExitRoutines = 32;
  void (*exit_routines[kMaxExitRoutines])() = {};
  int exit_routine_count = 0;
  bool exiting = false;
  static constexpr size_t kRecentCapacity = 4096;
  char recent[kRecentCapacity] = {};
  size_t recent_length = 0;
  // Why the last temporary file could not be made (temp_failure_note).
  char temp_failure[512] = {};
};

struct Machine {
  VideoState video;
  GraphicsState graphics;
  KeyBuffer keyboard;
  MouseDriverState mouse;
  FontList fonts;
  RasterFont raster_font;
  VectorFont vector_font;
  RuntimeState runtime;
  TextLayer text_layer;
  ReaderPlace place;
};

extern Machine machine;

// The units the hosts and the reader read directly.
inline constexpr VideoState& video = machine.video;
inline constexpr GraphicsState& graphics = machine.graphics;
inline constexpr MouseDriverState& mouse_driver = machine.mouse;
inline constexpr TextLayer& text_layer = machine.text_layer;
inline constexpr ReaderPlace& reader_place = machine.place;
