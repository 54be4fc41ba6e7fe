// Indexes a text for the text reader: the spill file holds where each page
// starts, as 32-bit signed little-endian absolute offsets in the program
// file, record k for page k, with no header; record 0 is the text's offset.
// Pages are laid out 620 wide and end once their line advances pass 420.
#pragma once

#include <cstdint>

#include "text/text_state.h"

// Writes the spill file for the text at `offset` (`size` bytes) while an
// INDEXING box with a progress bar stands in the middle of the screen, and
// returns the page count, at least 1. Leaves the cursor hidden, the INDEXING
// box's viewport and the text's font. Every failure ends the run.
int32_t paginate_text(uint32_t offset, uint32_t size);
