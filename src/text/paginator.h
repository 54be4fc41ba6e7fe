// Indexes a text into the spill file of page starts for the text reader.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/runtime.h"

extern char spill_name[kTempNameCapacity];
extern int32_t text_end;
extern int16_t text_font;
extern int16_t text_pitch;

// Returns the page count, at least 1.
int32_t paginate_text(uint32_t offset, uint32_t size);
