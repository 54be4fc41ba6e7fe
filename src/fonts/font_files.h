// The embedded fonts: copied to temporary files, registered, and
// removed at the end.
#pragma once

#include <cstdint>

#include "container/records.h"
#include "platform/runtime.h"

// Slot n: the temporary file of font slot n, empty for a slot without a file.
extern char temp_font_names[kMaxFonts][kTempNameCapacity];

void extract_font(int16_t n);
void remove_fonts();
