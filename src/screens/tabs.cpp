// The tab shapes and the photo strip, built from the glyphs and rectangles.
#include "screens/glyphs.h"

#include <cstring>

#include "devices/mouse.h"
#include "platform/fonts.h"
#include "platform/graphics.h"

namespace {

// The photo strip's label; the letter after "Alt-" is that of the item
// button.
constexpr char kPhotoLabel[] = "Alt-A=Photo";
constexpr int kPhotoLabelLetter = 4;

constexpr int kBottomBarTop = 463;
constexpr int kRightBarLeft = 623;

}  // namespace

void draw_section_tab(int16_t x, const char* label) {
  draw_glyph(kGlyphSectionLeft, static_cast<int16_t>(x - 8), kBottomBarTop);
  draw_glyph(kGlyphSectionRight, static_cast<int16_t>(x + 72), kBottomBarTop);
  set_color(15);
  draw_rectangle(kRectFill, x, kBottomBarTop, x + 71, 476);
  set_color(0);
  draw_rectangle(kRectFill, x, 477, x + 71, 478);
  move_to(x, 465);
  out_text(label);
}

void draw_page_tab(int16_t y, char letter) {
  draw_glyph(kGlyphPageTop, kRightBarLeft, static_cast<int16_t>(y - 18));
  draw_glyph(kGlyphPageBottom, kRightBarLeft, static_cast<int16_t>(y + 1));
  set_color(15);
  draw_rectangle(kRectFill, kRightBarLeft, y - 10, 637, y);
  set_color(0);
  draw_rectangle(kRectFill, 637, y - 10, 638, y);
  move_to(625, y - 11);
  const char text[2] = {letter, '\0'};
  out_text(text);
}

int16_t draw_photo_button(int16_t x, int16_t y, int16_t w, int16_t h, int16_t index) {
  hide_cursor();
  // From here on coordinates are relative to the item's rectangle.
  set_viewport(x, y, x + w, y + h);
  set_color(8);
  draw_rectangle(kRectOutline, 0, h - 14, w, h);
  set_color(7);
  draw_rectangle(kRectFill, 1, h - 13, w - 1, h - 1);
  set_color(0);
  move_to(3, h - 12);
  char label[sizeof kPhotoLabel];
  std::memcpy(label, kPhotoLabel, sizeof label);
  label[kPhotoLabelLetter] = static_cast<char>('A' + index);
  out_text(label);
  show_cursor();
  return 1;
}
