// libFuzzer harness for the .FON reader: every font it accepts from the
// input, raster or vector, is checked again, loaded, measured and drawn with
// every character code, as set_font and out_text would. How to build and run it is written
// in this folder's CMakeLists.txt.
#include <cstddef>
#include <cstdint>

#include "platform/fon_file.h"
#include "platform/font_raster.h"
#include "platform/font_vector.h"
#include "platform/graphics.h"
#include "platform/video.h"

namespace {

constexpr int kMaxFonts = 8;

const char* all_codes() {
  static char codes[256];
  for (int c = 1; c < 256; ++c) codes[c - 1] = static_cast<char>(c);
  return codes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool screen_ready = [] {
    set_video_mode(kMode640x480);
    return true;
  }();
  (void)screen_ready;
  static const char* codes = all_codes();

  FntFont fonts[kMaxFonts];
  const int found = fon_find_fonts(data, size, fonts, kMaxFonts);
  for (int i = 0; i < found && i < kMaxFonts; ++i) {
    FntFont font = fonts[i];
    // What the library walk accepted must pass the check set_font repeats.
    if (uint64_t{font.resource_offset} + font.resource_length > size) __builtin_trap();
    if (fnt_read_header(data + font.resource_offset, font.resource_length, &font) != kFonOk)
      __builtin_trap();
    move_to(-7, -3);
    if (font.is_vector()) {
      // Twice the design size in y and half in x: scaled both ways.
      VectorScale scale;
      scale.y_numerator = 2;
      scale.x_denominator = 2;
      vector_font_load(data + font.resource_offset, font, scale);
      vector_font_width(codes);
      vector_font_draw(codes);
    } else {
      raster_font_load(data + font.resource_offset, font);
      raster_font_width(codes);
      raster_font_draw(codes);
    }
  }
  return 0;
}
