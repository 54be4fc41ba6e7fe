// Indexes a text for the text reader: the spill file holds where each page
// starts, as 32-bit signed little-endian absolute offsets in the program
// file, record k for page k, with no header; record 0 is the text's offset.
// Pages are laid out 620 wide and end once their line advances pass 420.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/runtime.h"

// The spill file of the text being read; a fresh temporary file each time.
extern char spill_name[kTempNameCapacity];
// The text's offset plus its size.
extern int32_t text_end;
// The slot of the text's leading font escape; kept when it has none.
extern int16_t text_font;
// The line pitch after the text's leading escapes: 10 without a font escape.
extern int16_t text_pitch;

// Writes the spill file for the text at `offset` (`size` bytes) while an
// INDEXING box with a progress bar stands in the middle of the screen, and
// returns the page count, at least 1. Leaves the cursor hidden, the INDEXING
// box's viewport and the text's font. Every failure ends the run.
int32_t paginate_text(uint32_t offset, uint32_t size);

// The shared text state as at program start (tests).
void paginator_reset();
