// The emulated machine's state, in one record: video memory and the colour
// registers, the drawing state, the key buffer, the mouse driver, the font
// list and the current font, the exit routines and the console's last
// lines. Each unit's part is its own business, read and changed through the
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
};

extern Machine machine;

// The units the hosts and the reader read directly.
inline constexpr VideoState& video = machine.video;
inline constexpr GraphicsState& graphics = machine.graphics;
inline constexpr MouseDriverState& mouse_driver = machine.mouse;
