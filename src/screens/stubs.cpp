// Placeholders until the screens land.
#include "screens/activation.h"
#include "screens/buttons.h"
#include "screens/glyphs.h"
#include "screens/page_screen.h"
#include "screens/section_screen.h"

ButtonEntry button_table[kButtonTableSize];
int16_t button_count = 0;
ButtonEntry pending_clicks[4];
int16_t pending_click_count = 0;
// Adds no entry, so button_table stays empty and button_count stays 0 however often this is
// called.
void register_button(int16_t, int16_t, int16_t, int16_t, int16_t) {}
// Returns at once without waiting. A loop that polls here until a key arrives therefore spins, and
// has to make its own kbhit test on each pass.
int16_t poll_pointer() { return 0; }
void buttons_reset() {}

int16_t section_button_count = 0;
void draw_section_screen() {}

int16_t current_page[kMaxSections] = {};
int16_t page_button_count = 0;
int16_t item_button_count = 0;
int16_t item_button_number[kMaxItems] = {};
int16_t item_button_item[kMaxItems] = {};
// Writes entry 0 and draws nothing. The page is stored as given, so the range test belongs to the
// caller: run_key_command compares it with page_count first.
void select_page(int16_t page) { current_page[0] = page; }
void draw_page_screen() {}
void page_screen_reset() {}

int16_t viewer_mode = 0;
int16_t viewer_done = 0;
int32_t text_page_count = 0;
int32_t text_page = 0;
void activate_button(int16_t) {}
void activation_reset() {}

int16_t glyph_colour(char) { return 16; }
void draw_glyph(Glyph, int16_t, int16_t) {}
void draw_section_tab(int16_t, const char*) {}
void draw_page_tab(int16_t, char) {}
int16_t draw_photo_button(int16_t, int16_t, int16_t, int16_t, int16_t) { return 1; }
