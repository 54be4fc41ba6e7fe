// The text layer's state, in one record: what paginating a text leaves for
// the text reader's pages. `text_state = {}` is the state at program start.
// (The paginator's run index beside it is scratch, rebuilt for every block
// of text it reads.)
#pragma once

#include <cstdint>

#include "platform/runtime.h"

// The line pitch of a text without a font escape.
constexpr int16_t kPageDefaultPitch = 10;

struct TextState {
  // The spill file of the text being read; a fresh temporary file each time.
  char spill_name[kTempNameCapacity] = {};
  // The text's offset plus its size.
  int32_t text_end = 0;
  // The slot of the text's leading font escape; kept when it has none.
  int16_t text_font = 0;
  // The line pitch after the text's leading escapes: 10 without a font escape.
  int16_t text_pitch = kPageDefaultPitch;
};

extern TextState text_state;
