// The embedded fonts. The font list can only take fonts from named
// files and set_font rereads a font's file whenever it selects the font, so
// each embedded .FON is copied out of the program file into a temporary file
// that stays for the whole run, and registered from there.
#pragma once

#include <cstdint>

#include "container/records.h"
#include "platform/runtime.h"

// The fonts' state, in one record; `font_files = {}` is the state at program
// start, every slot empty.
struct FontFiles {
  // Slot n: the temporary file of font slot n, empty for a slot without a
  // file.
  char temp_font_names[kMaxFonts][kTempNameCapacity] = {};
};

extern FontFiles font_files;

inline constexpr auto& temp_font_names = font_files.temp_font_names;

// Copies font slot n's file to a fresh temporary file and registers it; a
// slot whose size is 0 has only an option string and is skipped. Fonts are
// extracted from the highest slot down, and each file's fonts go to the head
// of the font list, so the list ends up in slot order. Every failure ends the
// run; the temporary files go with it.
void extract_font(int16_t n);

// Unregisters every font and deletes the temporary font files.
void remove_fonts();
