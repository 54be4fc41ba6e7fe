// The embedded fonts. The font list can only take fonts from named
// files and set_font rereads a font's file whenever it selects the font, so
// each embedded .FON is copied out of the program file into a temporary file
// that stays for the whole run, and registered from there.
#pragma once

#include <cstdint>

#include "container/records.h"
#include "platform/runtime.h"

// Slot n: the temporary file of font slot n, empty for a slot without a file.
extern char temp_font_names[kMaxFonts][kTempNameCapacity];

// Copies font slot n's file to a fresh temporary file and registers it; a
// slot whose size is 0 has only an option string and is skipped. Fonts are
// extracted from the highest slot down, and each file's fonts go to the head
// of the font list, so the list ends up in slot order. Every failure ends the
// run; the temporary files go with it.
void extract_font(int16_t n);

// Unregisters every font and deletes the temporary font files.
void remove_fonts();

// All slots empty (tests).
void font_files_reset();
