#include "screens/section_screen.h"

#include <algorithm>
#include <cstring>

#include "container/issue_data.h"
#include "devices/mouse.h"
#include "pictures/display.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "screens/buttons.h"
#include "screens/glyphs.h"
#include "text/text_box.h"

namespace {

constexpr int kFirstTabX = 28;  // body of section tab 0
constexpr int kTabStep = 84;    // tabs are 88 wide, so neighbours overlap by 4
constexpr int16_t kDefaultLinePitch = 10;

int16_t tab_x(int section) { return static_cast<int16_t>(kFirstTabX + kTabStep * section); }

// A label as text, even when the stored one fills its field to the end.
struct Label {
  char text[kLabelLength + 1];
  explicit Label(const SectionRecord& s) {
    std::memcpy(text, s.label, kLabelLength);
    text[kLabelLength] = '\0';
  }
};

void add_section_button(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  append_button(x1, y1, x2, y2);
  ++screens.section_button_count;
}

void draw_section_items(const SectionRecord& section) {
  bool first_picture = true;
  const int count = std::clamp<int>(section.item_count, 0, kMaxItems);
  for (int i = 0; i < count; ++i) {
    const ItemRecord& item = section.items[i];
    switch (item.kind & 3) {
      case kItemImage:
        set_viewport(0, 0, 639, 479);
        show_picture(item.offset, item.size, first_picture ? kPlacePageFirst : kPlacePage, item.x,
                     item.y, item.width, item.height);
        first_picture = false;
        break;
      case kItemText:
        // No letter: a section text has no more strip and its button does
        // nothing, it only takes its number.
        if (draw_text_box(item.offset, item.size, kDefaultLinePitch, item.x, item.y, item.width,
                          item.height, -1) == 1)
          add_section_button(item.x, item.y, static_cast<int16_t>(item.x + item.width),
                             static_cast<int16_t>(item.y + item.height));
        break;
      default:  // photo items belong to pages
        break;
    }
  }
}

}  // namespace

void draw_section_screen() {
  const SectionRecord& section = section_table.sections[current_section];
  hide_cursor();
  set_viewport(0, 0, 639, 479);
  set_color(7);
  set_font("t'helv' b h11");
  draw_rectangle(kRectFill, 0, 463, 622, 479);
  draw_rectangle(kRectFill, 623, 0, 639, 479);
  if (section.colour < 16) {
    set_color(section.colour);
    draw_rectangle(kRectFill, section.x1, section.y1, section.x2, section.y2);
  }
  set_viewport(0, 0, 639, 479);

  drop_buttons_from(0);
  screens.section_button_count = 0;
  const int sections = std::min<int>(issue_header.section_count, kMaxSections);
  for (int i = 0; i < sections; ++i) {
    const int16_t x = tab_x(i);
    draw_section_tab(x, Label(section_table.sections[i]).text);
    add_section_button(static_cast<int16_t>(x - 8), 463, static_cast<int16_t>(x + 79), 478);
  }

  // The frame line runs across every tab; the current tab is drawn again
  // over it so that it looks joined to the content area.
  set_color(0);
  move_to(0, 463), line_to(622, 463);
  move_to(0, 465), line_to(622, 465);
  set_color(15);
  move_to(0, 464), line_to(622, 464);
  draw_section_tab(tab_x(current_section), Label(section).text);
  show_cursor();

  draw_section_items(section);
}
