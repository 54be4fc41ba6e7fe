// Placeholders until font extraction lands.
#include "fonts/font_files.h"

char temp_font_names[kMaxFonts][kTempNameCapacity] = {};
void extract_font(int16_t) {}
void remove_fonts() {}
