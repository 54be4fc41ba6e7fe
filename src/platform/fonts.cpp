// Placeholder until the .FON reader lands: no fonts, no text drawn.
#include "platform/fonts.h"

int register_fonts(const char*) { return kFontErrorOpen; }
void unregister_fonts() {}
int set_font(const char*) { return -1; }
void get_font_info(FontInfo* info) { *info = FontInfo{}; }
void out_text(const char*) {}
int text_width(const char*) { return 0; }
void fonts_reset() {}
