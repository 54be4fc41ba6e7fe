// The two modal viewers that activation opens, and the text reader's page
// steps shared by its keys and its buttons.
#pragma once

#include <cstdint>

#include "container/records.h"

// Full screen in 320x200 until a click or a key; then the normal screen is
// drawn again from scratch.
void run_photo_viewer(const ItemRecord& item);

// Paginates the text and reads it page by page until Esc or the leave
// button; the spill file is deleted on the way out.
void run_text_reader(const ItemRecord& item);

// The text reader on top: its six buttons registered from button_count on
// (the whole screen, then the keys), viewer_mode 1, the reader screen and the
// text's first page drawn. What open_text_reader returns.
int16_t open_text_viewer(uint32_t offset, uint32_t size);

// Numbered as the reader's buttons above its whole-screen one.
enum TextPageStep {
  kFirstPage = 1,
  kPreviousPage = 2,
  kNextPage = 3,
  kLastPage = 4,
};
void step_text_page(TextPageStep step);
