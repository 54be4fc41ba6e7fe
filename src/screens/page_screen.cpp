/*
 * Draws the page bar, background and items of the current section's page, and rebuilds the button
 * numbers that go with them. select_page stores the page first, because draw_page_screen reads it
 * from `screens`. Tabs are registered before items, and activate_button relies on that order to
 * tell them apart. The place is published last, once the screen is complete.
 */
#include "screens/page_screen.h"

#include <algorithm>

#include "container/issue_data.h"
#include "devices/mouse.h"
#include "pictures/display.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "screens/buttons.h"
#include "screens/glyphs.h"
#include "screens/reader_place.h"
#include "screens/section_screen.h"
#include "text/text_box.h"

namespace {

constexpr int kFirstTabBottom = 38;  // last body row of page tab 0
constexpr int kTabStep = 20;         // the glyph ends of neighbours overlap by 7 rows
constexpr int16_t kDefaultLinePitch = 10;

int16_t tab_y(int page) { return static_cast<int16_t>(kFirstTabBottom + kTabStep * page); }

// Counts the button even if the table refuses it, as append_button does, so section_button_count +
// page_button_count stays the end of the page's numbers.
int16_t add_page_button(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  ++screens.page_button_count;
  return append_button(x1, y1, x2, y2);
}

// n counts item buttons and `item` is the index in the page; they differ once an item gets no
// button. With a picture first and a photo second, the photo is n 0, item 1, and answers to Alt-A.
void register_item_button(int16_t n, int16_t item, const ItemRecord& record) {
  screens.item_button_item[n] = item;
  const int16_t number = add_page_button(record.x, record.y,
                                         static_cast<int16_t>(record.x + record.width),
                                         static_cast<int16_t>(record.y + record.height));
  screens.item_button_number[n] = number;
  ++screens.item_button_count;
}

void draw_page_items(const PageRecord& page, const ItemTable& items) {
  const int count = std::clamp<int>(page.item_count, 0, kMaxItems);
  for (int i = 0; i < count; ++i) {
    const ItemRecord& item = items.items[i];
    const int16_t n = screens.item_button_count;
    switch (item.kind & 3) {
      case kItemNone:
      case kItemVoid:
        draw_photo_button(item.x, item.y, item.width, item.height, n);
        register_item_button(n, static_cast<int16_t>(i), item);
        break;
      case kItemImage:
        // An earlier photo item leaves the viewport at its own rectangle, while pictures are
        // placed in screen coordinates.
        set_viewport(0, 0, 639, 479);
        show_picture(item.offset, item.size, kPlacePage, item.x, item.y, item.width, item.height);
        break;
      case kItemText:
        // A text that fits registers nothing, so the next item takes over the same n and its
        // letter.
        if (draw_text_box(item.offset, item.size, kDefaultLinePitch, item.x, item.y, item.width,
                          item.height, n) == 1)
          register_item_button(n, static_cast<int16_t>(i), item);
        break;
    }
  }
}

}  // namespace

void select_page(int16_t page) {
  screens.current_page[current_section] = page;
  draw_page_screen();
}

void draw_page_screen() {
  const SectionRecord& section = section_table.sections[current_section];
  const int16_t page = screens.current_page[current_section];
  screens.item_button_count = 0;
  hide_cursor();
  set_viewport(0, 0, 639, 479);
  set_font("t'helv' b h11");
  screens.page_button_count = 0;
  // Page buttons from the previous drawing go; the section's stay, and numbering resumes right
  // after them.
  drop_buttons_from(screens.section_button_count);

  const int pages = std::min<int>(section.page_count, kMaxPages);
  for (int i = 0; i < pages; ++i) {
    const int16_t y = tab_y(i);
    draw_page_tab(y, static_cast<char>('A' + i));
    // The button stops at y although the tab's lower end reaches y + 8, so neighbours do not
    // overlap: page 0 takes rows 20 to 38, page 1 rows 40 to 58.
    add_page_button(623, static_cast<int16_t>(y - 18), 638, y);
  }

  // The frame line of the right bar meets that of the bottom bar; the
  // current tab goes over it, also when the section has no pages at all.
  set_color(0);
  move_to(623, 0), line_to(623, 463);
  move_to(625, 0), line_to(625, 465);
  set_color(15);
  move_to(624, 0), line_to(624, 463);
  draw_page_tab(tab_y(page), static_cast<char>('A' + page));

  const PageRecord& record = page_table.pages[current_section][page];
  // A colour of 16 or more means no background is drawn.
  if (record.colour < 16) {
    set_color(record.colour);
    draw_rectangle(kRectFill, record.x1, record.y1, record.x2, record.y2);
  }
  show_cursor();

  draw_page_items(record, item_tables[page]);
  publish_reader_place(PlaceViewer::kPages);
}

